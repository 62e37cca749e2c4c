// The simulator's HTTP server against clients that are slow, idle, deaf, huge or malformed: each is
// refused or dropped on its own, and the others keep their service. The server runs in the test with
// time-outs of a few hundred milliseconds; the request limits are the simulator's own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "sim/guarded_server.h"
#include "tests/support/loopback_socket.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kQuick = 300ms;
// Bounds on the server's own work: the sanitizers' builds run it several times slower.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 4;
#else
constexpr int kSlowdown = 1;
#endif
constexpr std::size_t kBigReply = 16 * 1024 * 1024;  // more than the socket buffers hold

sim::ServerLimits QuickLimits()
{
    sim::ServerLimits limits;
    limits.idleTimeout = limits.requestTimeout = limits.writeTimeout = kQuick;
    limits.workers = 2;
    return limits;
}

class RunningServer {
public:
    explicit RunningServer(sim::ServerLimits limits) : server_(limits)
    {
        server_.Get("/hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kBigReply, 'b'), "text/plain");
        });
        std::error_code error;
        port_ = server_.Bind("127.0.0.1", 0, error);
        thread_ = std::thread([this] { server_.Serve(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~RunningServer()
    {
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }

private:
    sim::GuardedServer server_;
    int port_ = 0;
    std::thread thread_;
};

// A client that sends bytes as given, with every wait for the server bounded.
class RawClient {
public:
    explicit RawClient(int port) : fd_(test::ConnectLoopback(port, 2000ms * kSlowdown)) {}
    ~RawClient() { close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Send(std::string_view bytes)
    {
        return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    void EndSending() { shutdown(fd_, SHUT_WR); }
    bool HasReply()
    {
        char byte;
        return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

    // Everything until the server closes; "(open)" after what came when the patience ran out instead.
    std::string ReadToClose()
    {
        while (Receive()) {}
        return std::exchange(received_, {}) + (open_ ? "(open)" : "");
    }

    // One reply with a Content-Length, or what came of it.
    std::string ReadReply()
    {
        for (;;) {
            const std::size_t headEnd = received_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const std::size_t at = received_.find("Content-Length: ");
                const std::size_t size = headEnd + 4 + (at < headEnd ? std::stoul(received_.substr(at + 16)) : 0);
                if (received_.size() >= size) {
                    const std::string reply = received_.substr(0, size);
                    received_.erase(0, size);
                    return reply;
                }
            }
            if (!Receive()) return std::exchange(received_, {});
        }
    }

private:
    bool Receive()
    {
        char piece[4096];
        const ssize_t n = recv(fd_, piece, sizeof piece, 0);
        open_ = n < 0;
        if (n > 0) received_.append(piece, static_cast<std::size_t>(n));
        return n > 0;
    }

    int fd_;
    std::string received_;
    bool open_ = false;
};

std::string StatusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }
std::string Body(const std::string& reply)
{
    const std::size_t at = reply.find("\r\n\r\n");
    return at == std::string::npos ? "" : reply.substr(at + 4);
}

// A plain request on a connection of its own.
std::string Hello(int port)
{
    RawClient client(port);
    client.Send("GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    return client.ReadToClose();
}

TEST(GuardedServerTest, OversizedRequestsAreRefusedBeforeTheyEnd)
{
    RunningServer server(QuickLimits());
    const std::string get = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string post = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::string manyHeaders;
    for (int i = 0; manyHeaders.size() < 17 * 1024; ++i) manyHeaders += "X-Header-" + std::to_string(i) + ": a\r\n";
    struct Case {
        const char* what;
        std::string sent;  // never finished: the refusal may not wait for the rest
        const char* statusLine;
    };
    const Case cases[] = {
        {"request line", "GET /" + std::string(17 * 1024, 'a'), "HTTP/1.1 414 URI Too Long"},
        {"header line", get + "X-Long: " + std::string(17 * 1024, 'a'), "HTTP/1.1 431 Request Header Fields Too Large"},
        {"header section", get + manyHeaders, "HTTP/1.1 431 Request Header Fields Too Large"},
        {"body", post + "Content-Length: 4097\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        {"body beyond 64 bits", post + "Content-Length: 99999999999999999999999\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large"},
        {"body on a GET", get + "Content-Length: 134217728\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        {"chunked body", post + "Transfer-Encoding: chunked\r\n\r\n8000000\r\n", "HTTP/1.1 411 Length Required"},
        {"length not a number", post + "Content-Length: 12abc\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"two lengths", post + "Content-Length: 1\r\nContent-Length: 2\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        RawClient client(server.port());
        client.Send(c.sent);
        const std::string reply = client.ReadToClose();
        EXPECT_EQ(StatusLine(reply), c.statusLine) << c.what;
        EXPECT_NE(reply.find("Connection: close"), std::string::npos) << c.what;
    }
    EXPECT_EQ(Body(Hello(server.port())), "hello");
}

TEST(GuardedServerTest, RequestsAtTheLimitsAreServed)
{
    RunningServer server(QuickLimits());
    const std::string body(4096, 'x');
    RawClient poster(server.port());
    poster.Send("POST /echo HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(Body(poster.ReadToClose()), body);

    // The parser takes header lines of up to 8 KB.
    std::string head = "GET /hello HTTP/1.1\r\nConnection: close\r\n";
    for (int line = 0; line < 3; ++line) head += "X-Fill: " + std::string(4000, 'f') + "\r\n";
    head += "X-Fill: " + std::string(16 * 1024 - head.size() - 12, 'f') + "\r\n\r\n";
    ASSERT_EQ(head.size(), 16u * 1024);
    RawClient full(server.port());
    full.Send(head);
    EXPECT_EQ(Body(full.ReadToClose()), "hello");
    RawClient past(server.port());
    past.Send(head.insert(head.size() - 4, "f"));
    EXPECT_EQ(StatusLine(past.ReadToClose()), "HTTP/1.1 431 Request Header Fields Too Large") << "one byte more";

    // The body arrives in pieces, the head in another send.
    RawClient pieces(server.port());
    pieces.Send("POST /echo HTTP/1.1\r\nContent-Length: 6\r\n");
    std::this_thread::sleep_for(20ms);
    pieces.Send("Connection: close\r\n\r\nab");
    std::this_thread::sleep_for(20ms);
    pieces.Send("cdef");
    EXPECT_EQ(Body(pieces.ReadToClose()), "abcdef");
}

TEST(GuardedServerTest, IdleAndSlowClientsLeaveTheWorkersToTheOthers)
{
    // Two workers and time-outs far beyond the test: only that no one holds a worker lets the
    // plain requests through.
    sim::ServerLimits limits = QuickLimits();
    limits.idleTimeout = limits.requestTimeout = 60s;
    RunningServer server(limits);
    std::vector<std::unique_ptr<RawClient>> hostile;
    for (int i = 0; i < 20; ++i) hostile.push_back(std::make_unique<RawClient>(server.port()));
    for (int i = 0; i < 20; ++i) {
        hostile.push_back(std::make_unique<RawClient>(server.port()));
        hostile.back()->Send("GET /hello HTTP/1.1\r\nX-Slow: ");
    }
    RawClient keptAlive(server.port());
    keptAlive.Send("GET /hello HTTP/1.1\r\n\r\n");
    EXPECT_EQ(Body(keptAlive.ReadReply()), "hello") << "and the connection stays open";
    for (int i = 0; i < 10; ++i) {
        const auto started = Clock::now();
        EXPECT_EQ(Body(Hello(server.port())), "hello") << i;
        EXPECT_LT(Clock::now() - started, 1s) << i;
    }
}

TEST(GuardedServerTest, EachWaitHasItsTimeOut)
{
    RunningServer server(QuickLimits());
    struct Case {
        const char* what;
        std::string first;
        std::string reply;  // to the connection, after its time-out
    };
    const Case cases[] = {
        {"idle before a request", "", ""},
        {"idle after a reply", "GET /hello HTTP/1.1\r\n\r\n", "hello"},
        {"a head that never ends", "GET /hello HTTP/1.1\r\nX-Slow: ", "HTTP/1.1 408 Request Timeout"},
        {"a body that never comes", "POST /echo HTTP/1.1\r\nContent-Length: 10\r\n\r\nab",
         "HTTP/1.1 408 Request Timeout"},
    };
    for (const Case& c : cases) {
        RawClient client(server.port());
        client.Send(c.first);
        const auto started = Clock::now();
        const std::string reply = client.ReadToClose();
        EXPECT_EQ(reply.find("(open)"), std::string::npos) << c.what << ": closed";
        EXPECT_NE(reply.find(c.reply), std::string::npos) << c.what << ": " << reply;
        EXPECT_GE(Clock::now() - started, kQuick - 50ms) << c.what;
    }

    // A header line every 100 ms never ends the request's wait: it counts from the first byte.
    RawClient slow(server.port());
    slow.Send("GET /hello HTTP/1.1\r\n");
    const auto started = Clock::now();
    for (int line = 0; line < 10 && !slow.HasReply(); ++line) {
        slow.Send("X-Line: a\r\n");
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_LT(Clock::now() - started, 900ms);
    EXPECT_EQ(StatusLine(slow.ReadToClose()), "HTTP/1.1 408 Request Timeout");
}

TEST(GuardedServerTest, AClientThatDoesNotReadItsReplyLosesItsConnectionNotAWorker)
{
    sim::ServerLimits limits = QuickLimits();
    limits.workers = 1;
    RunningServer server(limits);
    std::vector<std::unique_ptr<RawClient>> deaf;
    for (int i = 0; i < 3; ++i) {
        deaf.push_back(std::make_unique<RawClient>(server.port()));
        // Pipelined: the second reply is not made while the first is unsent.
        deaf.back()->Send("GET /big HTTP/1.1\r\n\r\nGET /big HTTP/1.1\r\n\r\n");
    }
    std::this_thread::sleep_for(50ms);
    const auto started = Clock::now();
    EXPECT_EQ(Body(Hello(server.port())), "hello");
    EXPECT_LT(Clock::now() - started, (3 * kQuick + 600ms) * kSlowdown)
        << "the one worker waited at most a write time-out per deaf client";
    std::this_thread::sleep_for(kQuick + 200ms);
    const std::string taken = deaf.front()->ReadToClose();
    EXPECT_LT(taken.size(), kBigReply) << "dropped before its first reply was all sent";
}

TEST(GuardedServerTest, ConnectionsBeyondTheLimitPushOutTheLongestIdle)
{
    sim::ServerLimits limits = QuickLimits();
    limits.idleTimeout = 60s;
    limits.maxConnections = 4;
    RunningServer server(limits);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<RawClient>(server.port()));
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(Body(Hello(server.port())), "hello");
    EXPECT_EQ(idle.front()->ReadToClose(), "") << "the first one is closed";
}

TEST(GuardedServerTest, OddButWholeRequestsAreAnsweredInOrder)
{
    RunningServer server(QuickLimits());
    // Pipelined, a body on a GET that must not be read as a request, and a half-closed client.
    RawClient client(server.port());
    const std::string getBody = "GET /nothing HTTP/1.1\r\n\r\n";
    client.Send("GET /hello HTTP/1.1\r\nContent-Length: " + std::to_string(getBody.size()) + "\r\n\r\n" + getBody +
                "POST /echo HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"
                "GET /hello HTTP/1.1\r\nConnection: close\r\n\r\n");
    client.EndSending();
    const std::string first = client.ReadReply(), second = client.ReadReply(), third = client.ReadReply();
    EXPECT_EQ(Body(first), "hello");
    EXPECT_EQ(Body(second), "abc");
    EXPECT_EQ(Body(third), "hello");

    const std::string garbage[] = {
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15),
        "GET\r\n\r\n",
        std::string("GET /hel\0lo HTTP/1.1\r\n\r\n", 24),
        std::string(20000, '\n'),
    };
    for (const std::string& bytes : garbage) {
        RawClient bad(server.port());
        bad.Send(bytes);
        bad.EndSending();
        const std::string reply = bad.ReadToClose();
        EXPECT_EQ(reply.find("(open)"), std::string::npos) << "closed";
        EXPECT_EQ(reply.find(" 200 "), std::string::npos) << reply;
        EXPECT_EQ(Body(Hello(server.port())), "hello") << "the server still serves";
    }
}

}  // namespace
