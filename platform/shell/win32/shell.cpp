#include <windows.h>
// Needs <windows.h> first.
#include <shellapi.h>

#include <string>

#include "platform/shell/desktop_shell.h"

namespace shell {

namespace {

class ShellExecuteShell : public ShellService {
public:
    // The shell's "open" (ShellExecuteExW), without the system's own box on failure: the box is the
    // one every platform shows, and a test records it.
    void Open(const AnsiString& url, ui::Dialog* owner) override
    {
        const std::u16string wide = codepage::Cp932ToUtf16(url);
        const std::wstring address(wide.begin(), wide.end());
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof execute;
        execute.fMask = SEE_MASK_FLAG_NO_UI;
        execute.lpVerb = L"open";
        execute.lpFile = address.c_str();
        execute.nShow = SW_SHOWNORMAL;
        if (!ShellExecuteExW(&execute)) SayCannotOpen(url, owner);
    }
};

}  // namespace

ShellService& DesktopShell()
{
    static ShellExecuteShell shell;
    return shell;
}

}  // namespace shell
