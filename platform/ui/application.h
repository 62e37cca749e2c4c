// The application object of the window system: made first on the user-interface thread, before any
// dialog, and kept for as long as the program runs dialogs (CWinApp's start-up of the framework; on
// Windows, InitCommonControlsEx with ICC_WIN95_CLASSES).
#pragma once

#include <memory>

namespace ui {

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
