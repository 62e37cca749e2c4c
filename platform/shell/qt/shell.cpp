#include <QDesktopServices>
#include <QUrl>

#include "platform/shell/desktop_shell.h"
#include "platform/ui/qt/detail/qt_text.h"

namespace shell {

namespace {

// The desktop may have no handler for the address (no xdg-open, no browser).
class QtDesktopShell : public ShellService {
public:
    void Open(const AnsiString& url, ui::Dialog* owner) override
    {
        if (!QDesktopServices::openUrl(QUrl(ui::detail::ToQString(url), QUrl::TolerantMode))) SayCannotOpen(url, owner);
    }
};

}  // namespace

ShellService& DesktopShell()
{
    static QtDesktopShell desktopShell;
    return desktopShell;
}

}  // namespace shell
