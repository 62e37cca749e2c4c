#include "platform/http/url.h"

#include <algorithm>
#include <charconv>

namespace http {
namespace {

bool IsSchemeChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
           c == '.';
}

bool IsScheme(std::string_view text)
{
    if (text.empty() || !((text[0] >= 'a' && text[0] <= 'z') || (text[0] >= 'A' && text[0] <= 'Z'))) {
        return false;
    }
    for (char c : text) {
        if (!IsSchemeChar(c)) return false;
    }
    return true;
}

// Schemes are case-insensitive; name is lower-case.
bool SameScheme(std::string_view scheme, std::string_view name)
{
    if (scheme.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((scheme[i] >= 'A' && scheme[i] <= 'Z' ? scheme[i] + ('a' - 'A') : scheme[i]) != name[i]) return false;
    }
    return true;
}

bool MayStandRawInRequestTarget(unsigned char byte) { return byte > 0x20 && byte < 0x7F && byte != '#'; }

// An empty port text ("host:") names no port.
int ParsePort(std::string_view text, int defaultPort)
{
    if (text.empty()) return defaultPort;
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535) return 0;
    return port;
}

// The path with its "." and ".." segments applied, as a browser applies them to a link.
std::string RemoveDotSegments(std::string_view path)
{
    std::string in(path);
    std::string out;
    const auto dropLastSegment = [&out] { out.erase(std::min(out.size(), out.rfind('/'))); };
    while (!in.empty()) {
        if (in.starts_with("../")) {
            in.erase(0, 3);
        } else if (in.starts_with("./") || in.starts_with("/./")) {
            in.erase(0, 2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.starts_with("/../")) {
            in.erase(0, 3);
            dropLastSegment();
        } else if (in == "/..") {
            in = "/";
            dropLastSegment();
        } else if (in == "." || in == "..") {
            in.clear();
        } else {
            const std::size_t end = in.find('/', 1);
            out.append(in, 0, end);
            in.erase(0, end);
        }
    }
    return out;
}

}  // namespace

std::string_view UrlScheme(std::string_view url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || !IsScheme(url.substr(0, colon))) return {};
    return url.substr(0, colon);
}

std::string ResolveReference(std::string_view base, std::string_view reference)
{
    reference = reference.substr(0, reference.find('#'));
    if (!UrlScheme(reference).empty()) {
        const std::string_view scheme = UrlScheme(reference);
        std::string_view rest = reference.substr(scheme.size() + 1);
        std::string resolved(scheme);
        resolved += ':';
        if (rest.starts_with("//")) {
            const std::size_t authorityEnd = rest.find_first_of("/?", 2);
            resolved += rest.substr(0, authorityEnd);
            rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
        }
        const std::size_t queryStart = rest.find('?');
        resolved += RemoveDotSegments(rest.substr(0, queryStart));
        if (queryStart != std::string_view::npos) resolved += rest.substr(queryStart);
        return resolved;
    }

    // base: scheme "://" authority, then its path and query.
    const std::size_t schemeEnd = base.find("://");
    const std::size_t authorityEnd =
        schemeEnd == std::string_view::npos ? std::string_view::npos : base.find_first_of("/?", schemeEnd + 3);
    const std::string_view origin = base.substr(0, authorityEnd);
    const std::string_view baseObject = authorityEnd == std::string_view::npos ? "" : base.substr(authorityEnd);
    const std::string_view basePath = baseObject.substr(0, baseObject.find('?'));

    // "//host/path" takes base's scheme only.
    if (reference.starts_with("//"))
        return ResolveReference(base, std::string(UrlScheme(base)) + ":" + std::string(reference));
    const std::size_t queryStart = reference.find('?');
    const std::string_view path = reference.substr(0, queryStart);
    const std::string_view query = queryStart == std::string_view::npos ? "" : reference.substr(queryStart);
    std::string resolved(origin);
    if (path.empty()) {
        resolved += basePath.empty() ? "/" : basePath;
        resolved += queryStart == std::string_view::npos ? baseObject.substr(basePath.size()) : query;
        return resolved;
    }
    if (path.starts_with('/')) {
        resolved += RemoveDotSegments(path);
    } else {
        const std::size_t folderEnd = basePath.rfind('/');
        const std::string folder =
            folderEnd == std::string_view::npos ? "/" : std::string(basePath.substr(0, folderEnd + 1));
        resolved += RemoveDotSegments(folder + std::string(path));
    }
    resolved += query;
    return resolved;
}

bool IsSecureScheme(std::string_view scheme) { return SameScheme(scheme, "https"); }

Target SplitUrl(std::string_view url)
{
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return {};
    const std::string_view scheme = url.substr(0, schemeEnd);
    const bool secure = IsSecureScheme(scheme);
    if (!secure && !SameScheme(scheme, "http")) return {};
    const int defaultPort = secure ? kDefaultSecurePort : kDefaultPort;
    const std::string_view rest = url.substr(schemeEnd + 3);

    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view object = authorityEnd == std::string_view::npos ? "" : rest.substr(authorityEnd);
    // The connection carries no user name or password.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority = authority.substr(at + 1);
    }

    std::size_t hostEnd = authority.find(':');
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        hostEnd = close + 1;
        if (hostEnd < authority.size() && authority[hostEnd] != ':') return {};
    }
    const std::string_view host = authority.substr(0, hostEnd);
    const std::string_view portText = hostEnd < authority.size() ? authority.substr(hostEnd + 1) : std::string_view{};
    const int port = ParsePort(portText, defaultPort);
    if (host.empty() || port == 0) return {};

    Target target{std::string(host), port, {}, secure};
    if (object.empty() || object[0] != '/') target.object = "/";
    target.object += object;
    return target;
}

bool IsUnreserved(unsigned char byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::string PercentEncode(std::string_view bytes, bool (*keepRaw)(unsigned char byte))
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (keepRaw(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string EncodeRequestTarget(std::string_view object) { return PercentEncode(object, MayStandRawInRequestTarget); }

}  // namespace http
