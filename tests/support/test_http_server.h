// A scriptable HTTP server on 127.0.0.1 for tests. It serves one connection at a time, in the
// order they arrive: it reads the request head, records its raw bytes, and hands the connection
// to the test's script, which sends whatever it likes (a status line or none, headers, body pieces
// with pauses between them, garbage) and may stop at any point. The connection is closed when the
// script returns.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/test_socket.h"

namespace test {

class TestHttpServer {
public:
    class Exchange {
    public:
        int index() const { return index_; }  // 0 for the first connection
        const std::string& request() const { return request_; }
        // False once the client has gone.
        bool Send(std::string_view bytes);
        // Waits up to timeout for the client to close its end; true when it has. Doubles as the
        // script's pause between pieces, which ends early when the client gives up.
        bool WaitForClientClose(std::chrono::milliseconds timeout);

    private:
        friend class TestHttpServer;
        Exchange(const Socket& connection, const WakeUp& stop, int index, std::string request)
            : connection_(connection), stop_(stop), index_(index), request_(std::move(request))
        {
        }
        const Socket& connection_;
        const WakeUp& stop_;
        int index_;
        std::string request_;
    };
    using Script = std::function<void(Exchange&)>;

    // Listens on 127.0.0.1 at port (0: any free port); raises std::system_error when it cannot.
    explicit TestHttpServer(Script script, std::uint16_t port = 0);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" followed by object.
    std::string Url(std::string_view object) const;
    // The raw head (request line and headers) of each request received so far.
    std::vector<std::string> Requests() const;

private:
    void Serve();
    std::optional<std::string> ReadHead(const Socket& connection);

    Script script_;
    Socket listener_;
    WakeUp stop_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// "HTTP/1.1 <status> <reason>" with Connection: close and, when given, Content-Length.
std::string ResponseHead(int status, std::optional<std::size_t> contentLength);
// A whole response: the head with the body's length, then the body.
std::string Response(int status, std::string_view body);

}  // namespace test
