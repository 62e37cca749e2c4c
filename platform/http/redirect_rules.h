// The redirects both clients follow, so that a fetch takes the same way on every platform.
#pragma once

#include <cstddef>
#include <string_view>

namespace http {

// Hops followed at most; the reply that would make one more fails the request.
inline constexpr int kMaxRedirects = 10;

// 301, 302, 303, 307 and 308, each followed with a GET; every other reply, 3xx or not, is final.
constexpr bool IsFollowedRedirect(long status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The schemes a redirect may lead to, lower-case and comma-separated as libcurl takes them.
inline constexpr const char* kRedirectSchemes = "http,https";

// A way that has reached https never goes back to http: the next hop would carry the request, its
// address and headers, in the clear. True for a hop from a secure one to a plain one.
constexpr bool IsDowngrade(bool fromSecure, bool toSecure) { return fromSecure && !toSecure; }

// True for a scheme, in any case, that kRedirectSchemes names.
constexpr bool IsRedirectScheme(std::string_view scheme)
{
    std::string_view names = kRedirectSchemes;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
        if (name.size() != scheme.size()) continue;
        std::size_t i = 0;
        while (i < name.size() && (scheme[i] | 0x20) == name[i]) ++i;
        if (i == name.size()) return true;
    }
    return false;
}

}  // namespace http
