/*
 * Takes the simulator's port from its first line and posts control actions to that port over a
 * plain socket. A failed connection or send, or a reply without a complete HTTP/1.1 head, gives
 * the default answer with status 0.
 */
#include "tests/support/sim_process.h"

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "tests/support/test_socket.h"

namespace test {

void SimProcess::ReadAddress(std::string firstLine)
{
    firstLine_ = std::move(firstLine);
    // auction-sim's, or the https front's of the tests.
    for (const std::string_view prefix : {"listening on http://127.0.0.1:", "listening on https://127.0.0.1:"}) {
        // atoi stops at the first non-digit, so "8080" followed by a newline gives 8080; without a
        // known prefix port_ stays 0.
        if (firstLine_.starts_with(prefix)) port_ = std::atoi(firstLine_.c_str() + prefix.size());
    }
}

SimProcess::ControlAnswer SimProcess::Control(int port, const std::string& action)
{
    std::string reply;
    try {
        const Socket connection = Socket::Connect(static_cast<std::uint16_t>(port));
        const std::string request = "POST /control/" + action + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (!connection.SendAll(request)) return {};
        char chunk[4096];
        // The request asks for the connection to close, so end of stream ends the reply. The ten
        // seconds limit each wait, not the whole exchange.
        while (Socket::WaitReadable({&connection}, std::chrono::seconds(10))) {
            const std::ptrdiff_t got = connection.Receive(chunk, sizeof chunk);
            if (got <= 0) break;
            reply.append(chunk, static_cast<std::size_t>(got));
        }
    } catch (const std::system_error&) {
        return {};
    }
    const std::size_t body = reply.find("\r\n\r\n");
    if (reply.rfind("HTTP/1.1 ", 0) != 0 || body == std::string::npos) return {};
    // In "HTTP/1.1 200 OK" the status begins at offset 9.
    return {std::atoi(reply.c_str() + 9), reply.substr(body + 4)};
}

}  // namespace test
