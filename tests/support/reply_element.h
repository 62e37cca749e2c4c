// The text of an element in a web service reply as it stands there (UTF-8, references undecoded), for
// tests and tools that compare what the program shows with what the service sent.
#pragma once

#include <string>

namespace test {

// The n-th element (0 first) with this start tag; empty when there are fewer.
inline std::string ReplyElement(const std::string& reply, const std::string& tag, int n)
{
    std::size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = reply.find("<" + tag + ">", at);
        if (at == std::string::npos) return {};
        at += tag.size() + 2;
    }
    return reply.substr(at, reply.find("</" + tag + ">", at) - at);
}

}  // namespace test
