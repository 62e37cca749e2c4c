// A relay on 127.0.0.1 in front of a server on 127.0.0.1, for end-to-end tests that need to see what
// went over the wire: each request goes on as it came, asked to close its connection after the
// reply; each reply comes back piece by piece as the server sends it, so that slow and broken
// replies stay what they are. Both are kept. One connection at a time, in the order they arrive.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/test_http_server.h"

namespace test {

class RecordingProxy {
public:
    struct Exchange {
        std::string target;  // of the request line, as it came
        std::string reply;   // every byte relayed back so far, head included
    };

    explicit RecordingProxy(std::uint16_t serverPort);

    std::uint16_t port() const { return server_.port(); }
    std::vector<Exchange> Exchanges() const;
    std::vector<std::string> Targets() const;
    void Clear();

private:
    void Relay(TestHttpServer::Exchange& exchange);
    void Record(std::size_t index, std::string_view bytes);

    std::uint16_t serverPort_;
    mutable std::mutex mutex_;
    std::vector<Exchange> exchanges_;
    TestHttpServer server_;  // last, so that its thread ends before the record goes
};

}  // namespace test
