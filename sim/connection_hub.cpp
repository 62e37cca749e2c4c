/*
 * Serves many client sockets with one hub thread and a pool of workers. The hub thread waits on
 * epoll, reads and sends, and moves each connection from Waiting to Serving while a worker has the
 * request, then back to Waiting or on to Closing and Draining. Exchange::Send does not touch the
 * socket: it appends to the connection's unsent bytes and posts a note, and an eventfd wakes the
 * hub to act on it. The connection's mutex and the note mutex are never held together.
 */
#include "sim/connection_hub.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadPiece = 4096;
// A worker that has this much of a reply unsent waits for the client to take some.
constexpr std::size_t kMaxUnsent = 256 * 1024;
// After a refusal, what the client still sends is read and dropped for this long, so that the reply
// reaches it instead of being lost to a reset.
constexpr auto kLinger = std::chrono::milliseconds(1000);
constexpr auto kSweepEvery = std::chrono::milliseconds(50);

const char* StatusText(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

std::string RefusalReply(int status, const std::string& reason)
{
    const std::string body = reason + "\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + StatusText(status) +
           "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void ReadAddress(const sockaddr_storage& address, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
        port = ntohs(in.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
        port = ntohs(in6.sin6_port);
    }
    ip = text;
}

}  // namespace

// One client socket with its buffers. It has no destructor that closes the descriptor; Close or
// Stop does that. Shared pointers keep the object alive for a worker or a queued note after it has
// left the hub's table.
class Connection {
public:
    Connection(ConnectionHub& hub, int fd) : hub(hub), fd(fd)
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ReadAddress(address, peerAddress, peerPort);
        length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            ReadAddress(address, localAddress, localPort);
    }

    ConnectionHub& hub;
    const int fd;
    std::string peerAddress, localAddress;
    int peerPort = 0, localPort = 0;

    // The hub thread's; `input` is read by the worker while it serves the request.
    enum class Phase { Waiting, Serving, Closing, Draining } phase = Phase::Waiting;
    std::string input;
    std::size_t requestSize = 0;
    int served = 0;
    // What runs out here depends on the phase: the idle or request timeout while Waiting, the
    // linger time while Draining. Sweep ignores it while bytes are unsent.
    Clock::time_point deadline;
    std::uint32_t watched = 0;
    bool registered = false;
    bool closed = false;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable taken;  // unsent bytes went out, or the connection was lost
    std::string unsent;
    Clock::time_point lastProgress;
    // Means that no more output is taken, while closed means the descriptor is gone. A connection
    // lost in mid-request stays open until its worker returns.
    bool lost = false;
};

Exchange::Exchange(std::shared_ptr<Connection> connection, bool last) : connection_(std::move(connection)), last_(last)
{
}

// The view points into the input buffer, which the hub leaves alone while the phase is Serving. It
// goes stale after the handler returns, because Answered erases these bytes.
std::string_view Exchange::Request() const
{
    return std::string_view(connection_->input).substr(0, connection_->requestSize);
}

// Queues a piece of the reply; true does not mean that it was sent, and false means the connection
// was lost. The limit is tested before the append, so a piece can overshoot it: with 200 KiB
// unsent, a piece of 100 KiB is taken at once, and the next call waits until the 300 KiB have
// shrunk below 256.
bool Exchange::Send(const char* data, std::size_t size)
{
    Connection& c = *connection_;
    std::unique_lock lock(c.mutex);
    c.taken.wait(lock, [&] { return c.lost || c.unsent.size() < kMaxUnsent; });
    if (c.lost) return false;
    // Only the step from empty to non-empty needs a note. If bytes were already waiting, either a
    // note is still queued or the hub is watching the socket for room.
    const bool first = c.unsent.empty();
    if (first) c.lastProgress = Clock::now();
    c.unsent.append(data, size);
    lock.unlock();
    if (first) c.hub.NoteOutput(connection_);
    return true;
}

bool Exchange::Open() const
{
    std::lock_guard lock(connection_->mutex);
    return !connection_->lost;
}

const std::string& Exchange::PeerAddress() const { return connection_->peerAddress; }
int Exchange::PeerPort() const { return connection_->peerPort; }
const std::string& Exchange::LocalAddress() const { return connection_->localAddress; }
int Exchange::LocalPort() const { return connection_->localPort; }
int Exchange::Socket() const { return connection_->fd; }

ConnectionHub::ConnectionHub(ServerLimits limits, Serve serve)
    : limits_(limits),
      serve_(std::move(serve)),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      workers_(limits.workers)
{
    if (epoll_ < 0 || wake_ < 0) throw std::runtime_error("cannot watch connections");
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    thread_ = std::thread([this] { Run(); });
}

ConnectionHub::~ConnectionHub()
{
    Stop();
    close(wake_);
    close(epoll_);
}

// Takes over the descriptor. Setting fd to -1 marks it as handed to the hub thread; once stopping
// has begun, it is closed here instead.
void ConnectionHub::Adopt(int fd)
{
    {
        std::lock_guard lock(notesMutex_);
        if (!stopping_) {
            arrivals_.push_back(fd);
            fd = -1;
        }
    }
    if (fd >= 0) close(fd);
    Wake();
}

// The order matters. With the hub thread joined, the connection table can be used here without a
// lock. Marking the connections lost frees workers blocked in Send, and the sockets are closed
// after the pool's shutdown because a handler may still be using one.
void ConnectionHub::Stop()
{
    if (stopped_) return;
    stopped_ = true;
    {
        std::lock_guard lock(notesMutex_);
        stopping_ = true;
    }
    Wake();
    thread_.join();
    // The workers' replies now fail at once, so the pool ends as soon as their handlers return.
    for (const auto& [fd, connection] : connections_) {
        {
            std::lock_guard lock(connection->mutex);
            connection->lost = true;
        }
        connection->taken.notify_all();
    }
    workers_.shutdown();
    for (const auto& [fd, connection] : connections_) close(fd);
    connections_.clear();
    for (int fd : arrivals_) close(fd);
    arrivals_.clear();
}

void ConnectionHub::NoteOutput(const std::shared_ptr<Connection>& connection)
{
    {
        std::lock_guard lock(notesMutex_);
        notes_.push_back({connection, Note::Output});
    }
    Wake();
}

void ConnectionHub::NoteAnswered(const std::shared_ptr<Connection>& connection, bool keep)
{
    {
        std::lock_guard lock(notesMutex_);
        notes_.push_back({connection, Note::Answered, keep});
    }
    Wake();
}

// Adds one to the eventfd's counter, which makes epoll_wait return. Wakes that pile up merge into
// one, since a single read sets the counter back to 0.
void ConnectionHub::Wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_, &one, sizeof one);
}

void ConnectionHub::Run()
{
    epoll_event events[64];
    auto nextSweep = Clock::now() + kSweepEvery;
    for (;;) {
        const int count = epoll_wait(epoll_, events, 64, static_cast<int>(kSweepEvery.count()));
        for (int i = 0; i < count; ++i) {
            if (events[i].data.fd == wake_) {
                std::uint64_t wakes;
                [[maybe_unused]] const ssize_t got = read(wake_, &wakes, sizeof wakes);
                continue;
            }
            const auto found = connections_.find(events[i].data.fd);
            if (found == connections_.end()) continue;
            // A copy, because Close erases the table's own pointer while OnEvents is still using
            // the connection.
            const std::shared_ptr<Connection> connection = found->second;
            OnEvents(connection, events[i].events);
        }
        if (!TakeNotes()) return;
        if (Clock::now() >= nextSweep) {
            Sweep();
            nextSweep = Clock::now() + kSweepEvery;
        }
    }
}

// Swaps the queues out under the lock and works on them without it, so that workers can post
// meanwhile. A worker's Output notes come before its Answered note and are handled in that order.
bool ConnectionHub::TakeNotes()
{
    std::vector<Note> notes;
    std::vector<int> arrivals;
    {
        std::lock_guard lock(notesMutex_);
        if (stopping_) return false;
        notes.swap(notes_);
        arrivals.swap(arrivals_);
    }
    for (int fd : arrivals) Welcome(fd);
    for (const Note& note : notes) {
        if (note.kind == Note::Output)
            Flush(note.connection);
        else
            Answered(note.connection, note.keep);
    }
    return true;
}

void ConnectionHub::Welcome(int fd)
{
    if (connections_.size() >= limits_.maxConnections && !MakeRoom()) {
        close(fd);
        return;
    }
    // Replies go out in the pieces they are written in; waiting for acknowledgements would delay them.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const auto connection = std::make_shared<Connection>(*this, fd);
    connection->deadline = Clock::now() + limits_.idleTimeout;
    connections_[fd] = connection;
    Watch(*connection, EPOLLIN);
}

// Closes the connection with the earliest deadline among those not being served. Close comes after
// the loop because it erases from the table being walked.
bool ConnectionHub::MakeRoom()
{
    std::shared_ptr<Connection> oldest;
    for (const auto& [fd, connection] : connections_) {
        if (connection->phase == Connection::Phase::Serving) continue;
        if (!oldest || connection->deadline < oldest->deadline) oldest = connection;
    }
    if (!oldest) return false;
    Close(oldest);
    return true;
}

// epoll reports errors and hang-ups even for a connection watched for nothing, so a client lost
// while its request is served is noticed here. Flush can close the connection or change its phase,
// so both are tested after it.
void ConnectionHub::OnEvents(const std::shared_ptr<Connection>& connection, std::uint32_t events)
{
    if (events & (EPOLLERR | EPOLLHUP)) {
        Lose(connection);
        return;
    }
    if (events & EPOLLOUT) Flush(connection);
    if (connection->closed || !(events & EPOLLIN)) return;
    if (connection->phase == Connection::Phase::Waiting)
        ReadRequest(connection);
    else if (connection->phase == Connection::Phase::Draining)
        Drain(connection);
}

void ConnectionHub::ReadRequest(const std::shared_ptr<Connection>& connection)
{
    char piece[kReadPiece];
    for (;;) {
        const ssize_t n = recv(connection->fd, piece, sizeof piece, MSG_DONTWAIT);
        if (n > 0) {
            // The request timeout runs from the first byte and is not renewed by later ones, so a
            // slow trickle of bytes does not put off the 408.
            if (connection->input.empty()) connection->deadline = Clock::now() + limits_.requestTimeout;
            connection->input.append(piece, static_cast<std::size_t>(n));
            if (!LookAtInput(connection)) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The client has gone, or ended its side without a whole request: nothing to answer.
        Close(connection);
        return;
    }
}

// Frames the first request in the input. False tells ReadRequest to stop at once: a worker now has
// the input, or the request was refused and the connection may already be closed.
bool ConnectionHub::LookAtInput(const std::shared_ptr<Connection>& connection)
{
    const Framing framing = FrameRequest(connection->input, limits_.request);
    switch (framing.kind) {
    case Framing::Whole: Dispatch(connection, framing.size); return false;
    case Framing::Refused: Refuse(connection, framing.status, framing.reason); return false;
    case Framing::Partial: break;
    }
    Watch(*connection, EPOLLIN);
    return true;
}

// The phase and the watch change before the job is queued, so the hub adds nothing to the input
// while the worker reads it. With maxRequests 3, the third request makes served 3 and is the last:
// the handler still runs, but keep is false whatever it returns.
void ConnectionHub::Dispatch(const std::shared_ptr<Connection>& connection, std::size_t size)
{
    connection->phase = Connection::Phase::Serving;
    connection->requestSize = size;
    ++connection->served;
    Watch(*connection, 0);
    const bool last = connection->served >= limits_.maxRequests;
    workers_.enqueue([this, connection, last] {
        Exchange exchange(connection, last);
        const bool keep = serve_(exchange) && !last;
        NoteAnswered(connection, keep);
    });
}

// Takes the connection back from its worker, and closes it if it was lost meanwhile. Bytes beyond
// the request stay for the next one: of 300 bytes with a request of 120, 180 remain.
void ConnectionHub::Answered(const std::shared_ptr<Connection>& connection, bool keep)
{
    if (connection->closed) return;
    // Whatever of the request the handler left unread (a body on a GET) goes with it.
    connection->input.erase(0, connection->requestSize);
    connection->requestSize = 0;
    bool lost;
    {
        std::lock_guard lock(connection->mutex);
        lost = connection->lost;
    }
    if (lost) {
        Close(connection);
        return;
    }
    connection->phase = keep ? Connection::Phase::Waiting : Connection::Phase::Closing;
    AfterOutput(connection);
}

// Sends as much as the socket takes, then lets AfterOutput decide what follows. The mutex is held
// across send because a worker's append could move the buffer.
void ConnectionHub::Flush(const std::shared_ptr<Connection>& connection)
{
    if (connection->closed) return;
    bool lost;
    {
        std::lock_guard lock(connection->mutex);
        while (!connection->unsent.empty() && !connection->lost) {
            const ssize_t n =
                send(connection->fd, connection->unsent.data(), connection->unsent.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n > 0) {
                connection->unsent.erase(0, static_cast<std::size_t>(n));
                connection->lastProgress = Clock::now();
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else {
                connection->lost = true;
            }
        }
        lost = connection->lost;
    }
    // Wakes a worker waiting in Send for room, and after a loss as well, so that it can give up.
    // Lose is called outside the lock because it takes the same mutex.
    connection->taken.notify_all();
    if (lost)
        Lose(connection);
    else
        AfterOutput(connection);
}

void ConnectionHub::AfterOutput(const std::shared_ptr<Connection>& connection)
{
    bool unsent;
    {
        std::lock_guard lock(connection->mutex);
        unsent = !connection->unsent.empty();
    }
    if (unsent) {
        Watch(*connection, EPOLLOUT);
        return;
    }
    switch (connection->phase) {
    case Connection::Phase::Serving: Watch(*connection, 0); break;
    case Connection::Phase::Waiting:
        // The next request is read only once the last reply has gone, so that a client that does not
        // read cannot pile up replies.
        connection->deadline =
            Clock::now() + (connection->input.empty() ? limits_.idleTimeout : limits_.requestTimeout);
        // Bytes of the next request may already have been read into the input, and no event would
        // announce them again.
        LookAtInput(connection);
        break;
    case Connection::Phase::Closing:
        shutdown(connection->fd, SHUT_WR);
        connection->phase = Connection::Phase::Draining;
        connection->deadline = Clock::now() + kLinger;
        connection->input = std::string();
        Watch(*connection, EPOLLIN);
        break;
    case Connection::Phase::Draining: break;
    }
}

// Makes at most four reads of 64 KiB, so 256 KiB a call. epoll is level-triggered here, so what is
// left raises the event again.
void ConnectionHub::Drain(const std::shared_ptr<Connection>& connection)
{
    // A little at a time, so that a client that sends without pause does not hold up the others.
    char piece[16 * kReadPiece];
    for (int round = 0; round < 4; ++round) {
        const ssize_t n = recv(connection->fd, piece, sizeof piece, MSG_DONTWAIT);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        Close(connection);
        return;
    }
}

// The phase is set before Flush, because a reply that goes out whole makes AfterOutput act on the
// phase within the same call.
void ConnectionHub::Refuse(const std::shared_ptr<Connection>& connection, int status, const std::string& reason)
{
    {
        std::lock_guard lock(connection->mutex);
        if (connection->unsent.empty()) connection->lastProgress = Clock::now();
        connection->unsent += RefusalReply(status, reason);
    }
    connection->phase = Connection::Phase::Closing;
    connection->input = std::string();
    Flush(connection);
}

// Drops the output and frees a waiting worker. It can run again for the same connection if an
// Output note was still queued; the registered flag then skips the removal from epoll.
void ConnectionHub::Lose(const std::shared_ptr<Connection>& connection)
{
    {
        std::lock_guard lock(connection->mutex);
        connection->lost = true;
        connection->unsent = std::string();
    }
    connection->taken.notify_all();
    if (connection->phase != Connection::Phase::Serving) {
        Close(connection);
        return;
    }
    // The socket stays open until the worker is done with it, so that its number is not reused.
    if (connection->registered) epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->fd, nullptr);
    connection->registered = false;
}

// A repeated call does nothing. The descriptor leaves epoll while it is still open, since
// epoll_ctl needs a live one.
void ConnectionHub::Close(const std::shared_ptr<Connection>& connection)
{
    if (connection->closed) return;
    connection->closed = true;
    if (connection->registered) epoll_ctl(epoll_, EPOLL_CTL_DEL, connection->fd, nullptr);
    close(connection->fd);
    connections_.erase(connection->fd);
}

// Adds the socket to epoll on first use and changes its event set later. A set of 0 silences
// reading and writing, but not errors and hang-ups.
void ConnectionHub::Watch(Connection& connection, std::uint32_t events)
{
    if (connection.registered && connection.watched == events) return;
    epoll_event event{};
    event.events = events;
    event.data.fd = connection.fd;
    epoll_ctl(epoll_, connection.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, connection.fd, &event);
    connection.registered = true;
    connection.watched = events;
}

// Walks a copy of the table, because Close erases from it. A stalled send counts in each phase,
// which also frees a worker blocked in Send; the deadline counts only when nothing is unsent. An
// idle connection is closed without a word, while one with part of a request gets a 408.
void ConnectionHub::Sweep()
{
    const auto now = Clock::now();
    std::vector<std::shared_ptr<Connection>> all;
    all.reserve(connections_.size());
    for (const auto& [fd, connection] : connections_) all.push_back(connection);
    for (const std::shared_ptr<Connection>& connection : all) {
        if (connection->closed) continue;
        bool unsent, stalled;
        {
            std::lock_guard lock(connection->mutex);
            unsent = !connection->unsent.empty();
            stalled = unsent && now - connection->lastProgress >= limits_.writeTimeout;
        }
        if (stalled) {
            Lose(connection);
        } else if (!unsent && now >= connection->deadline) {
            if (connection->phase == Connection::Phase::Draining)
                Close(connection);
            else if (connection->phase == Connection::Phase::Waiting && connection->input.empty())
                Close(connection);
            else if (connection->phase == Connection::Phase::Waiting)
                Refuse(connection, 408, "the request did not arrive in time");
        }
    }
}

}  // namespace sim
