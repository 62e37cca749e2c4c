// Where one request ends in the bytes a connection has sent so far, or why it is refused, told before
// any more of it is read: the request line and header section have a size limit, and so has the body,
// which must come with its length (the simulator has no use for a body).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

struct RequestLimits {
    std::size_t maxHead = 16 * 1024;  // the request line and the header section with their line ends
    // The request line with its line end: cpp-httplib answers a longer one with a 414 of its own that
    // keeps the connection open, whatever the client asked.
    std::size_t maxRequestLine = 8 * 1024;
    std::size_t maxBody = 4 * 1024;
};

struct Framing {
    enum Kind { Partial, Whole, Refused };
    Kind kind = Partial;
    std::size_t size = 0;  // Whole: the request's bytes, head and body
    int status = 0;        // Refused: the HTTP status to answer with
    std::string reason;    // Refused: a line for the client
};

Framing FrameRequest(std::string_view received, const RequestLimits& limits);

}  // namespace sim
