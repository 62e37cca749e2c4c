/*
 * Runs the server on one thread: accept a connection, read its head, record it, then run the
 * script on it. Every wait for a connection or for request bytes also watches stop_, which the
 * destructor raises to end the thread. The record is shared with the test's thread under mutex_.
 */
#include "tests/support/test_http_server.h"

#include <system_error>

namespace test {
namespace {

// Checked before each read, so a head can exceed this by up to one chunk; at the limit it is
// passed on without its blank line.
constexpr std::size_t kMaxHead = 64 * 1024;

// Waits for connection to become readable; false when the server is stopping.
bool WaitReadable(const Socket& connection, const WakeUp& stop)
{
    // The result is a place in the list: 0 is the stop signal, 1 the connection.
    return Socket::WaitReadable({&stop.socket(), &connection}, std::nullopt) == 1;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

bool TestHttpServer::Exchange::Send(std::string_view bytes) { return connection_.SendAll(bytes); }

bool TestHttpServer::Exchange::WaitForClientClose(std::chrono::milliseconds timeout)
{
    const std::optional<std::size_t> ready = Socket::WaitReadable({&stop_.socket(), &connection_}, timeout);
    if (!ready) return false;
    if (*ready == 0) return true;  // the server is stopping: the script ends too
    return connection_.PeerClosed();
}

TestHttpServer::TestHttpServer(Script script, std::uint16_t port)
    : script_(std::move(script)), listener_(Socket::Listen(port, 16)), port_(listener_.LocalPort())
{
    // Started in the body, once every member that Serve() uses is initialised.
    thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer()
{
    // Must precede the join: the thread's waits have no timeout.
    stop_.Raise();
    thread_.join();
}

std::string TestHttpServer::Url(std::string_view object) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(object);
}

std::vector<std::string> TestHttpServer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::optional<std::string> TestHttpServer::ReadHead(const Socket& connection)
{
    std::string head;
    char chunk[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxHead) {
        if (!WaitReadable(connection, stop_)) return std::nullopt;
        const std::ptrdiff_t got = connection.Receive(chunk, sizeof chunk);
        if (got <= 0) return std::nullopt;
        head.append(chunk, static_cast<std::size_t>(got));
    }
    return head;
}

void TestHttpServer::Serve()
{
    for (int index = 0; WaitReadable(listener_, stop_);) {
        const Socket connection = listener_.Accept();
        if (!connection) continue;
        // A client that leaves before its head is complete is neither recorded nor given an index.
        if (std::optional<std::string> head = ReadHead(connection)) {
            {
                // Recorded before the script runs, so a test can see a request that is still being
                // answered.
                std::lock_guard lock(mutex_);
                requests_.push_back(*head);
            }
            Exchange exchange(connection, stop_, index++, std::move(*head));
            script_(exchange);
        }
    }
}

std::string ResponseHead(int status, std::optional<std::size_t> contentLength)
{
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
    // Without a length, the closing of the connection marks the end of the body.
    if (contentLength) head += "Content-Length: " + std::to_string(*contentLength) + "\r\n";
    return head + "Connection: close\r\n\r\n";
}

std::string Response(int status, std::string_view body)
{
    return ResponseHead(status, body.size()) + std::string(body);
}

}  // namespace test
