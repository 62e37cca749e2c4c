#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/shell/desktop_shell.h"
#include "platform/shell/shell.h"

namespace shell {

namespace {

bool IsSchemeOfTheWeb(std::string_view scheme)
{
    std::string lower(scheme);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "http" || lower == "https";
}

// The host of an authority ("user@host:port"): empty where there is none, or where the port is not
// a number.
std::string_view HostOf(std::string_view authority)
{
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority, port;
    if (authority.starts_with('[')) {  // an IPv6 literal
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        host = authority.substr(0, close + 1);
        port = authority.substr(close + 1);
    } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon);
    }
    if (!port.empty() &&
        (port[0] != ':' || !std::ranges::all_of(port.substr(1), [](unsigned char c) { return std::isdigit(c); })))
        return {};
    return host;
}

}  // namespace

// Read as Unicode, so that no byte of a double-byte character passes for a delimiter.
bool IsWebAddress(const AnsiString& url)
{
    const std::string text = codepage::Utf16ToUtf8(codepage::Cp932ToUtf16(url));
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || !IsSchemeOfTheWeb(std::string_view(text).substr(0, colon))) return false;
    const std::string_view rest = std::string_view(text).substr(colon + 1);
    if (!rest.starts_with("//")) return false;
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (std::ranges::any_of(authority, [](unsigned char c) { return c <= ' ' || c == 0x7F; })) return false;
    return !HostOf(authority).empty();
}

bool OpenUrl(const AnsiString& url, ui::Dialog* owner)
{
    if (!IsWebAddress(url)) return false;
    service::Replaceable<ShellService>::Current(DesktopShell()).Open(url, owner);
    return true;
}

}  // namespace shell
