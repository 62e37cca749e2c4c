#include <windows.h>
// Needs <windows.h> first.
#include <shellapi.h>

#include <string>

#include "platform/shell/desktop_shell.h"

namespace shell {

namespace {

class ShellExecuteShell : public ShellService {
public:
    void Open(const AnsiString& url, ui::Dialog*) override
    {
        const std::u16string wide = codepage::Cp932ToUtf16(url);
        const std::wstring address(wide.begin(), wide.end());
        ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
};

}  // namespace

ShellService& DesktopShell()
{
    static ShellExecuteShell shell;
    return shell;
}

}  // namespace shell
