#include <QDesktopServices>
#include <QUrl>

#include "platform/shell/desktop_shell.h"
#include "platform/ui/qt/detail/qt_text.h"
#include "platform/ui/message_box.h"

namespace shell {

namespace {

// Where the desktop has no handler for the address (no xdg-open, no browser), the shell says so in a
// box of its own, as the Windows shell does.
class QtDesktopShell : public ShellService {
public:
    void Open(const AnsiString& url, ui::Dialog* owner) override
    {
        if (QDesktopServices::openUrl(QUrl(ui::detail::ToQString(url), QUrl::TolerantMode))) return;
        ui::ShowMessageBox(owner, Ansi("このアドレスを開くことのできるアプリケーションが見つかりません。\n\n") + url,
                           url, ui::MessageIcon::Error);
    }
};

}  // namespace

ShellService& DesktopShell()
{
    static QtDesktopShell desktopShell;
    return desktopShell;
}

}  // namespace shell
