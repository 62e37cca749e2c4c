#include "platform/ui/application.h"

#include <QApplication>

namespace ui {

namespace {

constexpr std::string_view kValueOptions[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-session",       "-display", "-geometry",
    "-style",       "-stylesheet",         "-qmljsdebugger",
};
constexpr std::string_view kFlags[] = {"-reverse", "-widgetcount"};

}  // namespace

const StandardOptions& WindowSystemOptions()
{
    static const StandardOptions options{kValueOptions, kFlags,
                                         "Qt's standard options (-platform, -style, ...) go on to Qt.\n"};
    return options;
}

struct Application::State {
    QApplication application;
};

Application::Application(int& argc, char** argv) : state_(new State{QApplication(argc, argv)}) {}

Application::~Application() = default;

}  // namespace ui
