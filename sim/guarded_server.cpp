#include "sim/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace sim {

namespace {

// The accept loop hands each socket to the hub at once.
class HandOver : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// One request as the parser reads it, and its reply going out through the hub.
class ExchangeStream final : public httplib::Stream {
public:
    explicit ExchangeStream(Exchange& exchange) : exchange_(exchange), unread_(exchange.Request()) {}

    bool is_readable() const override { return !unread_.empty(); }
    bool is_writable() const override { return exchange_.Open(); }

    ssize_t read(char* ptr, size_t size) override
    {
        const std::size_t n = std::min(size, unread_.size());
        std::memcpy(ptr, unread_.data(), n);
        unread_.remove_prefix(n);
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        return exchange_.Send(ptr, size) ? static_cast<ssize_t>(size) : -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = exchange_.PeerAddress();
        port = exchange_.PeerPort();
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = exchange_.LocalAddress();
        port = exchange_.LocalPort();
    }

    socket_t socket() const override { return exchange_.Socket(); }

private:
    Exchange& exchange_;
    std::string_view unread_;
};

}  // namespace

GuardedServer::GuardedServer(ServerLimits limits)
    : hub_(limits, [this](Exchange& exchange) { return Answer(exchange); })
{
    new_task_queue = [] { return new HandOver; };
    // What the replies' Keep-Alive header announces.
    set_keep_alive_max_count(static_cast<std::size_t>(limits.maxRequests));
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(limits.idleTimeout).count());
}

int GuardedServer::Bind(const std::string& host, int port, std::error_code& error)
{
    // The socket is made here rather than by the library, whose default options on Linux include
    // SO_REUSEPORT: with it a second server on the same port would start and take a share of the
    // connections. SO_REUSEADDR alone lets a restart bind while the last run's connections are in
    // TIME_WAIT, and still refuses a port that another socket listens on.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = std::make_error_code(std::errc::invalid_argument);
        return -1;
    }
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock < 0) {
        error = std::error_code(errno, std::generic_category());
        return -1;
    }
    const int yes = 1;
    socklen_t length = sizeof address;
    // The backlog is the system's largest: the library's own, 5, is overflowed by a burst of connections.
    if (::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(sock, SOMAXCONN) != 0 || ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = std::error_code(errno, std::generic_category());
        ::close(sock);
        return -1;
    }
    svr_sock_ = sock;  // what listen_after_bind() accepts on, as after the library's own bind
    error.clear();
    return ntohs(address.sin_port);
}

bool GuardedServer::Serve()
{
    const bool listened = listen_after_bind();
    hub_.Stop();
    return listened;
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    hub_.Adopt(sock);
    return true;
}

bool GuardedServer::Answer(Exchange& exchange)
{
    ExchangeStream stream(exchange);
    bool connectionClosed = false;
    return process_request(stream, exchange.Last(), connectionClosed, nullptr) && !connectionClosed;
}

}  // namespace sim
