/*
 * Wraps blocking TCP sockets on the loopback address for the tests. Listen and Connect start
 * Winsock, create the socket and throw a system_error on failure, whereas operations on an
 * existing socket report failure through their return value. WaitReadable watches several sockets
 * at once and tells which one to call Accept, Receive or PeerClosed on without blocking.
 */
#include "tests/support/test_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <system_error>
#include <vector>

namespace test {
namespace {

// Winsock works only once started; it stays started until the process ends.
void StartWinsock()
{
    // The initializer runs once, also when threads arrive together, and its outcome holds for all
    // later calls.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::system_error(std::make_error_code(std::errc::network_down), "WSAStartup");
}

[[noreturn]] void RaiseLastError(const char* what)
{
    throw std::system_error(WSAGetLastError(), std::system_category(), what);
}

// Port 0 leaves the choice to the system; LocalPort then tells which port it was.
sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

SOCKET Handle(std::uintptr_t handle) { return static_cast<SOCKET>(handle); }

SOCKET NewSocket()
{
    StartWinsock();
    // Not inherited by the programs a test starts.
    const SOCKET handle = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (handle == INVALID_SOCKET) RaiseLastError("socket");
    return handle;
}

}  // namespace

Socket Socket::Listen(std::uint16_t port, int backlog)
{
    Socket listener(NewSocket());
    // Windows' SO_REUSEADDR would let another socket take the port over: this one holds it alone.
    const BOOL on = TRUE;
    // Has to be set before bind to take effect.
    setsockopt(Handle(listener.handle_), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
               sizeof on);
    sockaddr_in address = Loopback(port);
    if (bind(Handle(listener.handle_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        RaiseLastError("bind");
    }
    if (listen(Handle(listener.handle_), backlog) != 0) RaiseLastError("listen");
    return listener;
}

Socket Socket::Connect(std::uint16_t port)
{
    Socket connection(NewSocket());
    sockaddr_in address = Loopback(port);
    if (connect(Handle(connection.handle_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        RaiseLastError("connect");
    }
    return connection;
}

// Gives 0 when the address cannot be read, for instance on a socket without a handle.
std::uint16_t Socket::LocalPort() const
{
    sockaddr_in address{};
    int length = sizeof address;
    if (getsockname(Handle(handle_), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// Blocks until a client connects; a failure comes back as an empty Socket, not as an exception.
Socket Socket::Accept() const
{
    const SOCKET handle = accept(Handle(handle_), nullptr, nullptr);
    return handle == INVALID_SOCKET ? Socket() : Socket(static_cast<std::uintptr_t>(handle));
}

bool Socket::SendAll(std::string_view bytes) const
{
    while (!bytes.empty()) {
        // Winsock takes the length as an int, so each call gets at most 1048576 bytes: 3000000
        // bytes go as 1048576, 1048576 and 902848 if every call takes its whole chunk.
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20));
        const int sent = send(Handle(handle_), bytes.data(), chunk, 0);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Returns what has arrived, which may be less than asked for; 0 means the peer closed its side and
// a negative value means an error.
std::ptrdiff_t Socket::Receive(char* data, std::size_t size) const
{
    return recv(Handle(handle_), data, static_cast<int>(std::min<std::size_t>(size, 1 << 20)), 0);
}

// Blocks while neither data nor the end has arrived, so call it once WaitReadable has named the
// socket. The peeked byte stays for Receive.
bool Socket::PeerClosed() const
{
    char byte;
    return recv(Handle(handle_), &byte, 1, MSG_PEEK) <= 0;
}

void Socket::Close()
{
    if (handle_ != kNone) closesocket(Handle(Release()));
}

// When several sockets are ready, the first in the list's order is returned. No timeout means
// waiting without limit; a timeout and a failed poll both give nullopt.
std::optional<std::size_t> Socket::WaitReadable(std::initializer_list<const Socket*> sockets,
                                                std::optional<std::chrono::milliseconds> timeout)
{
    std::vector<WSAPOLLFD> fds;
    for (const Socket* socket : sockets) fds.push_back({Handle(socket->handle_), POLLRDNORM, 0});
    const int ready =
        WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeout ? static_cast<INT>(timeout->count()) : -1);
    for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
        // An error or hang-up counts as readable too, so the caller's next call finds out about
        // it.
        if (fds[i].revents != 0) return i;
    }
    return std::nullopt;
}

}  // namespace test
