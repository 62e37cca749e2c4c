#include "tests/support/test_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace test {
namespace {

// errno is read before the exception unwinds the stack, so cleanup on the way cannot replace it.
[[noreturn]] void RaiseErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

sockaddr_in Loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

int Fd(std::uintptr_t handle) { return static_cast<int>(handle); }

}  // namespace

Socket Socket::Listen(std::uint16_t port, int backlog)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) RaiseErrno("socket");
    Socket listener(static_cast<std::uintptr_t>(fd));
    const int on = 1;
    // Lets bind take a port whose earlier connections still linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = Loopback(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) RaiseErrno("bind");
    if (listen(fd, backlog) != 0) RaiseErrno("listen");
    return listener;
}

Socket Socket::Connect(std::uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) RaiseErrno("socket");
    Socket connection(static_cast<std::uintptr_t>(fd));
    sockaddr_in address = Loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) RaiseErrno("connect");
    return connection;
}

// Tells which port the system chose when Listen was given 0; a failure also reads as 0.
std::uint16_t Socket::LocalPort() const
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(Fd(handle_), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

Socket Socket::Accept() const
{
    const int fd = accept4(Fd(handle_), nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? Socket() : Socket(static_cast<std::uintptr_t>(fd));
}

bool Socket::SendAll(std::string_view bytes) const
{
    while (!bytes.empty()) {
        // send may take only part: of 10 bytes with 4 sent, the next round offers the last 6.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE, which by default
        // ends the process.
        const ssize_t sent = send(Fd(handle_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::ptrdiff_t Socket::Receive(char* data, std::size_t size) const { return recv(Fd(handle_), data, size, 0); }

bool Socket::PeerClosed() const
{
    char byte;
    // Waits for a byte or the end; peeking leaves the byte for the next Receive.
    return recv(Fd(handle_), &byte, 1, MSG_PEEK) <= 0;
}

void Socket::Close()
{
    if (handle_ != kNone) close(Fd(Release()));
}

std::optional<std::size_t> Socket::WaitReadable(std::initializer_list<const Socket*> sockets,
                                                std::optional<std::chrono::milliseconds> timeout)
{
    std::vector<pollfd> fds;
    for (const Socket* socket : sockets) fds.push_back({Fd(socket->handle_), POLLIN, 0});
    int ready;
    do {
        ready = poll(fds.data(), fds.size(), timeout ? static_cast<int>(timeout->count()) : -1);
    } while (ready < 0 && errno == EINTR);
    for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
        // Hang-ups and errors count too, so the caller's Receive meets them. The first ready
        // socket in the list wins.
        if (fds[i].revents != 0) return i;
    }
    return std::nullopt;
}

}  // namespace test
