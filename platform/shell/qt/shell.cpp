#include "platform/shell/shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/ui/qt/detail/qt_text.h"

namespace shell {

namespace {

QUrl Parse(const AnsiString& url) { return QUrl(ui::detail::ToQString(url), QUrl::TolerantMode); }

class DesktopShell : public ShellService {
public:
    void Open(const AnsiString& url) override { QDesktopServices::openUrl(Parse(url)); }
};

DesktopShell desktopShell;

}  // namespace

bool IsWebAddress(const AnsiString& url)
{
    const QUrl parsed = Parse(url);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !parsed.host().isEmpty();
}

bool OpenUrl(const AnsiString& url)
{
    if (!IsWebAddress(url)) return false;
    service::Replaceable<ShellService>::Current(desktopShell).Open(url);
    return true;
}

}  // namespace shell
