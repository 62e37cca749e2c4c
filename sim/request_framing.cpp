/*
 * Decides from the bytes received so far whether a request is whole, must wait for more, or is to
 * be refused with an HTTP status. FrameRequest checks the request line's length, then looks for
 * the end of the head, then reads the header lines for the body's length. It keeps nothing between
 * calls, so a caller passes everything received from the request's first byte each time.
 */
#include "sim/request_framing.h"

#include <optional>

namespace sim {

namespace {

// As the server's parser reads a head: the request line, then header lines up to the first line that is
// a bare CRLF. The head's size with that line, or nothing while it has not come.
std::optional<std::size_t> HeadSize(std::string_view received)
{
    std::size_t lineStart = received.find('\n');
    if (lineStart == std::string_view::npos) return std::nullopt;
    ++lineStart;
    for (;;) {
        const std::size_t lineEnd = received.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) return std::nullopt;
        // A line of a lone LF does not end the head. For "GET / HTTP/1.1" and two CRLFs, the
        // second line starts at 16, its LF is at 17, and the size is 18.
        if (received.substr(lineStart, lineEnd + 1 - lineStart) == "\r\n") return lineEnd + 1;
        lineStart = lineEnd + 1;
    }
}

// Header names match in either case. Only ASCII letters are folded, so the locale plays no part.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

Framing Refuse(int status, std::string reason) { return {Framing::Refused, 0, status, std::move(reason)}; }

// Called once maxHead bytes hold no end of the head: 414 if even the request line has not ended
// within them, otherwise 431.
Framing TooLongHead(std::string_view received, const RequestLimits& limits)
{
    const std::size_t lineEnd = received.find('\n');
    if (lineEnd == std::string_view::npos || lineEnd >= limits.maxHead)
        return Refuse(414, "the request line is longer than " + std::to_string(limits.maxHead) + " bytes");
    return Refuse(431, "the header section is longer than " + std::to_string(limits.maxHead) + " bytes");
}

}  // namespace

Framing FrameRequest(std::string_view received, const RequestLimits& limits)
{
    // Refuses as soon as the limit is reached without a line end, instead of waiting for the rest
    // of an overlong line.
    if (received.substr(0, limits.maxRequestLine).find('\n') == std::string_view::npos &&
        received.size() >= limits.maxRequestLine)
        return Refuse(414, "the request line is longer than " + std::to_string(limits.maxRequestLine) + " bytes");
    // The search sees only the first maxHead bytes, so a head whose closing blank line ends beyond
    // them counts as not found.
    const std::optional<std::size_t> headSize = HeadSize(received.substr(0, limits.maxHead));
    if (!headSize) return received.size() < limits.maxHead ? Framing{} : TooLongHead(received, limits);

    // Optional, so that a first Content-Length of 0 is remembered and a differing second one is
    // noticed.
    std::optional<std::size_t> bodySize;
    const std::string_view head = received.substr(0, *headSize);
    for (std::size_t at = head.find('\n') + 1; at < head.size();) {
        const std::size_t end = head.find('\n', at);
        const std::string_view line = head.substr(at, end - at);
        at = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = Trimmed(line.substr(colon + 1));
        // The body is measured by Content-Length alone, so any transfer coding is refused,
        // whatever else the head says.
        if (SameName(name, "Transfer-Encoding"))
            return Refuse(411, "a body must come with a Content-Length of at most " + std::to_string(limits.maxBody));
        if (!SameName(name, "Content-Length")) continue;
        std::size_t length = 0;
        for (char c : value) {
            // Stops once the length has passed the limit, which keeps the multiplication from
            // overflowing. With a limit of 1000, "99999999" stops at 9999, still enough for the
            // 413 below.
            if (c < '0' || c > '9' || length > limits.maxBody) break;
            length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        // Looks at the whole value again, because the loop may have stopped early: "12x" left a
        // length of 12. A repeated header is accepted if it gives the same number.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos ||
            (bodySize && *bodySize != length))
            return Refuse(400, "a Content-Length that is not one whole number");
        if (length > limits.maxBody)
            return Refuse(413, "a body of more than " + std::to_string(limits.maxBody) + " bytes");
        bodySize = length;
    }
    // Without a Content-Length the request ends with its head. Bytes received beyond this size are
    // not part of it.
    const std::size_t size = *headSize + bodySize.value_or(0);
    if (received.size() < size) return {};
    return {Framing::Whole, size, 0, {}};
}

}  // namespace sim
