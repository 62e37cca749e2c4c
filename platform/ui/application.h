// The application object of the window system: made first on the user-interface thread, before any
// dialog, and kept for as long as the program runs dialogs (CWinApp's start-up of the framework; on
// Windows, InitCommonControlsEx with ICC_WIN95_CLASSES and CoInitialize; with Qt, also Qt's translation
// of its own words for the user's locale).
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace ui {

// The window system's own command-line options, which the application object takes out of the
// command line itself (Qt's -platform, -style, ...; none on Windows): their names with one dash, the
// form it also reads with two.
struct StandardOptions {
    std::span<const std::string_view> withValue;
    // Those of withValue that also read "-name=VALUE"; the others take the next argument alone.
    std::span<const std::string_view> joinedValue;
    std::span<const std::string_view> flags;
    std::string_view usageNote;  // the help's line about them; empty when there are none
};
const StandardOptions& WindowSystemOptions();

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ui
