/*
 * Relays each HTTP request to the local server over a fresh connection and hands the reply back in
 * the pieces it arrives in, keeping a record of both. The HTTP server calls Relay, which opens a
 * record, forwards the request and loops until the server ends, the client leaves or sending
 * fails. The mutex guards the records, because tests may read or clear them while a relay appends.
 */
#include "tests/support/recording_proxy.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>

namespace test {

namespace {

using namespace std::chrono_literals;

// The few socket calls that Winsock names or types otherwise (the server has started Winsock).
#ifdef _WIN32
constexpr int kSocketFlags = 0;
constexpr int kNoSignal = 0;
void CloseSocket(int fd) { closesocket(static_cast<SOCKET>(fd)); }
int PollReadable(int fd, int timeoutMs)
{
    WSAPOLLFD entry{static_cast<SOCKET>(fd), POLLRDNORM, 0};
    return WSAPoll(&entry, 1, timeoutMs);
}
#else
constexpr int kSocketFlags = SOCK_CLOEXEC;
constexpr int kNoSignal = MSG_NOSIGNAL;
void CloseSocket(int fd) { close(fd); }
int PollReadable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs);
}
#endif

int ConnectLoopback(std::uint16_t port)
{
    const int fd = static_cast<int>(socket(AF_INET, SOCK_STREAM | kSocketFlags, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        CloseSocket(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto sent = send(fd, bytes.data(), static_cast<int>(bytes.size()), kNoSignal);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string RequestTarget(const std::string& head)
{
    // For "GET /a?b=1 HTTP/1.1" start is 4 and the next space is at 10, which gives "/a?b=1".
    const std::size_t start = head.find(' ') + 1;
    return head.substr(start, head.find(' ', start) - start);
}

// The server's end of the reply is then the end of the connection.
std::string WithConnectionClose(std::string head)
{
    // end + 2 lies after the last header's line break and before the blank line, so the new header
    // becomes the last one.
    if (const std::size_t end = head.find("\r\n\r\n"); end != std::string::npos)
        head.insert(end + 2, "Connection: close\r\n");
    return head;
}

}  // namespace

RecordingProxy::RecordingProxy(std::uint16_t serverPort)
    : serverPort_(serverPort), server_([this](TestHttpServer::Exchange& e) { Relay(e); })
{
}

std::vector<RecordingProxy::Exchange> RecordingProxy::Exchanges() const
{
    std::lock_guard lock(mutex_);
    return exchanges_;
}

std::vector<std::string> RecordingProxy::Targets() const
{
    std::vector<std::string> targets;
    // Exchanges returns a copy, so the lock is not held during the loop.
    for (const Exchange& exchange : Exchanges()) targets.push_back(exchange.target);
    return targets;
}

void RecordingProxy::Clear()
{
    std::lock_guard lock(mutex_);
    exchanges_.clear();
}

void RecordingProxy::Record(std::size_t index, std::string_view bytes)
{
    std::lock_guard lock(mutex_);
    // After a Clear in mid-relay the index lies past the end, and the rest of that reply goes
    // unrecorded.
    if (index < exchanges_.size()) exchanges_[index].reply += bytes;
}

void RecordingProxy::Relay(TestHttpServer::Exchange& exchange)
{
    std::size_t index;
    {
        // Recorded before connecting, so a request counts even when the server cannot be reached.
        std::lock_guard lock(mutex_);
        index = exchanges_.size();
        exchanges_.push_back({RequestTarget(exchange.request()), {}});
    }
    const int fd = ConnectLoopback(serverPort_);
    if (fd < 0) return;
    if (SendAll(fd, WithConnectionClose(exchange.request()))) {
        char buffer[16384];
        for (;;) {
            // Zero means 5 ms without data: time to see whether the client has gone, since a
            // silent server would otherwise hold the relay in recv. Errors fall through to recv,
            // which ends the loop.
            if (PollReadable(fd, 5) == 0) {
                if (exchange.WaitForClientClose(0ms)) break;
                continue;
            }
            const auto received = recv(fd, buffer, sizeof buffer, 0);
            if (received <= 0) break;
            // Recorded before the client can have it: whoever sees the reply sees the record.
            Record(index, {buffer, static_cast<std::size_t>(received)});
            if (!exchange.Send({buffer, static_cast<std::size_t>(received)})) break;
        }
    }
    CloseSocket(fd);
}

}  // namespace test
