#include "platform/shell/shell.h"

#include <windows.h>
// Needs <windows.h> first.
#include <shellapi.h>

#include <string>
#include <string_view>

namespace shell {

namespace {

bool SameLetters(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerCase[i]) return false;
    }
    return true;
}

// The host of "scheme://[userinfo@]host[:port]...", brackets of an IPv6 literal included.
std::string_view Host(std::string_view rest)
{
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    if (!authority.empty() && authority.front() == '[') return authority.substr(0, authority.find(']') + 1);
    return authority.substr(0, authority.find(':'));
}

class DesktopShell : public ShellService {
public:
    void Open(const AnsiString& url) override
    {
        const std::u16string wide = codepage::Cp932ToUtf16(url);
        const std::wstring address(wide.begin(), wide.end());
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
};

DesktopShell desktopShell;

}  // namespace

bool IsWebAddress(const AnsiString& url)
{
    const std::size_t separator = url.find("://");
    if (separator == AnsiString::npos) return false;
    const std::string_view scheme = std::string_view(url).substr(0, separator);
    if (!SameLetters(scheme, "http") && !SameLetters(scheme, "https")) return false;
    return !Host(std::string_view(url).substr(separator + 3)).empty();
}

bool OpenUrl(const AnsiString& url)
{
    if (!IsWebAddress(url)) return false;
    service::Replaceable<ShellService>::Current(desktopShell).Open(url);
    return true;
}

}  // namespace shell
