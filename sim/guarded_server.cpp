#include "sim/guarded_server.h"

#include <sys/socket.h>

#include <algorithm>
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

int GuardedServer::Bind(const std::string& host, int port)
{
    const int bound = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    // The library listens with a backlog of 5, which a burst of connections overflows.
    if (bound > 0) ::listen(svr_sock_, SOMAXCONN);
    return bound;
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
