#include "platform/ui/application.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <filesystem>

#include "platform/ui/qt/detail/platform_start.h"

namespace ui {

namespace {

constexpr std::string_view kValueOptions[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-display", "-geometry",
    "-style",       "-stylesheet",         "-qmljsdebugger",
};
// Qt reads these also with "=VALUE"; it leaves "-platform=xcb" and the like unread, to no effect.
constexpr std::string_view kJoinedValueOptions[] = {"-style", "-stylesheet", "-qmljsdebugger"};
constexpr std::string_view kFlags[] = {"-reverse", "-widgetcount"};

}  // namespace

const StandardOptions& WindowSystemOptions()
{
    static const StandardOptions options{kValueOptions, kJoinedValueOptions, kFlags,
                                         "Qt's standard options (-platform, -style, ...) go on to Qt.\n"};
    return options;
}

struct Application::State {
    State(int& argc, char** argv) : application(argc, argv) {}
    QApplication application;
    QTranslator qtWords;
};

// Qt's own words (an edit's context menu, a box's buttons) in the user's language, as the system's own
// menus are on Windows. Installed before the first window, so that every menu is made in it; where the
// locale has no translation, or none is installed, they stay English.
Application::Application(int& argc, char** argv)
{
    {
        const detail::PlatformStartWatch watch(argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "");
        state_.reset(new State(argc, argv));
    }
    // Menus show words alone, as Windows' and GNOME's do; some desktops' themes would add an icon.
    QApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    if (state_->qtWords.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&state_->qtWords);
}

Application::~Application() = default;

}  // namespace ui
