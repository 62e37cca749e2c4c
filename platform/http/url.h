// Splitting a URL into what a connection and a request need, and the form of the request target
// that goes on the wire.
#pragma once

#include <string>
#include <string_view>

namespace http {

inline constexpr int kDefaultPort = 80;
inline constexpr int kDefaultSecurePort = 443;

struct Target {
    std::string host;     // as written in the URL, brackets of an IPv6 literal included
    int port = 0;         // 0: the URL could not be split, no connection can be opened
    std::string object;   // path and query exactly as written; "/" where the URL has no path
    bool secure = false;  // https: the connection speaks TLS and verifies the server's certificate

    bool valid() const { return port != 0; }
};

// True for "https" in any case.
bool IsSecureScheme(std::string_view scheme);

// "scheme://[userinfo@]host[:port][/path][?query]" for the schemes http and https, in any case;
// a URL of another scheme cannot be split. The port is 80 for http and 443 for https where the URL
// names none. A "#" is no fragment mark here: the composed URLs carry typed text (prices, item
// codes) in which a "#" is data, so everything after the host is the object.
Target SplitUrl(std::string_view url);

// The scheme an absolute URL or a reference starts with, as written; empty when it has none.
std::string_view UrlScheme(std::string_view url);

// reference (a redirect's Location) resolved against base, an absolute URL, as a browser resolves
// a link: a relative path against base's folder, dot segments removed, the fragment left out.
std::string ResolveReference(std::string_view base, std::string_view reference);

// Every byte for which `keepRaw` is false becomes "%XX" (upper-case hexadecimal); the others stay.
std::string PercentEncode(std::string_view bytes, bool (*keepRaw)(unsigned char byte));

// Letters, digits and "-._~": the bytes that stand for themselves in any part of a URL.
bool IsUnreserved(unsigned char byte);

// The object as it goes on the wire: every byte that may not stand raw in a request target
// (space, "#", control bytes, bytes of 0x80 and above) becomes %XX, so that no text can add a
// header, split the request or cut it short. Everything else, "%" included, is kept, since the
// object arrives encoded.
std::string EncodeRequestTarget(std::string_view object);

}  // namespace http
