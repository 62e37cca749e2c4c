// URL splitting and the request target: whatever the URL (an itemUrl comes from a server), the
// split is sound and no byte that may not stand in a request target reaches the wire raw.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/http/url.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const http::Target target = http::SplitUrl(url);
    if (target.valid()) {
        if (target.host.empty() || target.port < 1 || target.port > 65535) std::abort();
        if (target.object.empty() || target.object[0] != '/') std::abort();
    }
    for (const char c : http::EncodeRequestTarget(url)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '#') std::abort();
    }
    return 0;
}
