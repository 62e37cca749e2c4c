// The test server over Winsock: the same server as the POSIX one, woken to stop by a datagram that
// its stop socket sends to itself.
#include "tests/support/test_http_server.h"

#include <winsock2.h>

#include <system_error>

namespace test {
namespace {

// Checked before each read of up to 4096 bytes, so a head can reach 65535 + 4096 = 69631 bytes
// before reading stops.
constexpr std::size_t kMaxHead = 64 * 1024;

// The class keeps its sockets as int. Windows handles have only 32 significant bits, so they
// survive the way there and back.
SOCKET AsSocket(int fd) { return static_cast<SOCKET>(fd); }
int AsInt(SOCKET socket) { return static_cast<int>(socket); }

[[noreturn]] void RaiseSocketError(const char* what)
{
    throw std::system_error(WSAGetLastError(), std::system_category(), what);
}

void StartWinsock()
{
    // Run once, even with several threads arriving together; a failed start is remembered and
    // throws again on each later call.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::system_error(WSASYSNOTREADY, std::system_category(), "WSAStartup");
}

// Port 0 lets the system pick a free port.
sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Waits for fd to become readable; false when the server is stopping.
bool WaitReadable(int fd, int stopFd, int timeoutMs = -1)
{
    // The stop socket takes precedence when both are ready. Any event on fd counts, including a
    // hang-up or an error, which the accept or recv that follows then reports. A timeout gives
    // false as well.
    WSAPOLLFD fds[2] = {{AsSocket(fd), POLLRDNORM, 0}, {AsSocket(stopFd), POLLRDNORM, 0}};
    return WSAPoll(fds, 2, timeoutMs) > 0 && (fds[1].revents & POLLRDNORM) == 0 && fds[0].revents != 0;
}

}  // namespace

bool TestHttpServer::Exchange::Send(std::string_view bytes)
{
    // send may take only part of the bytes: if 1000 of 1500 go out, the next round starts at the
    // remaining 500.
    while (!bytes.empty()) {
        const int sent = send(AsSocket(fd_), bytes.data(), static_cast<int>(bytes.size()), 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool TestHttpServer::Exchange::WaitForClientClose(std::chrono::milliseconds timeout)
{
    WSAPOLLFD fds[2] = {{AsSocket(fd_), POLLRDNORM, 0}, {AsSocket(stopFd_), POLLRDNORM, 0}};
    if (WSAPoll(fds, 2, static_cast<int>(timeout.count())) <= 0) return false;
    if (fds[1].revents & POLLRDNORM) return true;  // the server is stopping: the script ends too
    if (fds[0].revents & (POLLHUP | POLLERR)) return true;
    char byte;
    // Peeking leaves the byte for a later read. Data still waiting means the client has not been
    // seen to close, so the answer is false at once, without using up the timeout.
    return recv(AsSocket(fd_), &byte, 1, MSG_PEEK) <= 0;
}

TestHttpServer::TestHttpServer(Script script, std::uint16_t port) : script_(std::move(script))
{
    StartWinsock();
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET) RaiseSocketError("socket");
    sockaddr_in address = Loopback(port);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 16) != 0) {
        // Kept before closesocket, which can replace the last error.
        const int error = WSAGetLastError();
        closesocket(listener);
        throw std::system_error(error, std::system_category(), "bind");
    }
    int length = sizeof address;
    // Asks for the real port, since the one given may have been 0.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listenFd_ = AsInt(listener);

    const SOCKET stop = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in stopAddress = Loopback(0);
    if (stop == INVALID_SOCKET || bind(stop, reinterpret_cast<sockaddr*>(&stopAddress), sizeof stopAddress) != 0) {
        closesocket(listener);
        if (stop != INVALID_SOCKET) closesocket(stop);
        RaiseSocketError("stop socket");
    }
    stopFd_ = AsInt(stop);
    // Started last, because the thread at once uses both sockets set above.
    thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer()
{
    sockaddr_in self{};
    int length = sizeof self;
    // The stop socket was bound to port 0, so its address has to be asked for before it can send
    // to itself.
    getsockname(AsSocket(stopFd_), reinterpret_cast<sockaddr*>(&self), &length);
    const char one = 1;
    sendto(AsSocket(stopFd_), &one, 1, 0, reinterpret_cast<sockaddr*>(&self), sizeof self);
    // The datagram is never received, so the stop socket stays readable and ends each wait the
    // thread may be in or still enter. The sockets are closed only after the join, as the thread
    // polls them until then.
    thread_.join();
    closesocket(AsSocket(listenFd_));
    closesocket(AsSocket(stopFd_));
}

// Gives nothing when the client closes, the read fails or the server stops before the blank line.
// Bytes of a body that arrived together with the head stay in the result.
std::optional<std::string> TestHttpServer::ReadHead(int fd)
{
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        if (!WaitReadable(fd, stopFd_)) return std::nullopt;
        const int got = recv(AsSocket(fd), chunk, sizeof chunk, 0);
        if (got <= 0) return std::nullopt;
        head.append(chunk, static_cast<std::size_t>(got));
    }
    return head;
}

// Serves one connection at a time, so a script that waits holds up the next client. The index
// advances only for connections whose head was read.
void TestHttpServer::Serve()
{
    for (int index = 0; WaitReadable(listenFd_, stopFd_);) {
        const SOCKET connection = accept(AsSocket(listenFd_), nullptr, nullptr);
        if (connection == INVALID_SOCKET) continue;
        const int fd = AsInt(connection);
        if (std::optional<std::string> head = ReadHead(fd)) {
            {
                // The request is recorded before the script can answer, so a client holding a
                // response finds its request already listed. The lock is released before the
                // script runs.
                std::lock_guard lock(mutex_);
                requests_.push_back(*head);
            }
            Exchange exchange(fd, stopFd_, index++, std::move(*head));
            script_(exchange);
        }
        // Ends the sending side first, so the client sees the end of the data after the last byte
        // sent.
        shutdown(connection, SD_SEND);
        closesocket(connection);
    }
}

}  // namespace test
