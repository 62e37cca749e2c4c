#include "platform/http/url.h"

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

bool MayStandRawInRequestTarget(unsigned char byte) { return byte > 0x20 && byte < 0x7F && byte != '#'; }

// An empty port text ("host:") names no port.
int ParsePort(std::string_view text)
{
    if (text.empty()) return kDefaultPort;
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc{} || end != text.data() + text.size() || port < 1 || port > 65535) return 0;
    return port;
}

}  // namespace

Target SplitUrl(std::string_view url)
{
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || !IsScheme(url.substr(0, schemeEnd))) return {};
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
    const int port = ParsePort(portText);
    if (host.empty() || port == 0) return {};

    Target target{std::string(host), port, {}};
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
