#include "tests/support/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace test {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;

[[noreturn]] void RaiseErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Waits for fd to become readable; false when the server is stopping.
bool WaitReadable(int fd, int stopFd)
{
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    return poll(fds, 2, -1) > 0 && (fds[1].revents & POLLIN) == 0 && fds[0].revents != 0;
}

}  // namespace

bool TestHttpServer::Exchange::Send(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool TestHttpServer::Exchange::WaitForClientClose(std::chrono::milliseconds timeout)
{
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(timeout.count())) <= 0) return false;
    if (fds[1].revents & POLLIN) return true;  // the server is stopping: the script ends too
    char byte;
    return recv(fd_, &byte, 1, MSG_PEEK) <= 0;
}

TestHttpServer::TestHttpServer(Script script, std::uint16_t port) : script_(std::move(script))
{
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) RaiseErrno("socket");
    const int on = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd_, 16) != 0) {
        const int error = errno;
        close(listenFd_);
        throw std::system_error(error, std::generic_category(), "bind");
    }
    socklen_t length = sizeof address;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) {
        close(listenFd_);
        RaiseErrno("eventfd");
    }
    thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopFd_, &one, sizeof one);
    thread_.join();
    close(listenFd_);
    close(stopFd_);
}

std::optional<std::string> TestHttpServer::ReadHead(int fd)
{
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        if (!WaitReadable(fd, stopFd_)) return std::nullopt;
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return std::nullopt;
        head.append(chunk, static_cast<std::size_t>(got));
    }
    return head;
}

void TestHttpServer::Serve()
{
    for (int index = 0; WaitReadable(listenFd_, stopFd_);) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        if (std::optional<std::string> head = ReadHead(fd)) {
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(*head);
            }
            Exchange exchange(fd, stopFd_, index++, std::move(*head));
            script_(exchange);
        }
        close(fd);
    }
}

}  // namespace test
