#include "platform/ui/application.h"

#include <windows.h>

#include "platform/ui/win32/detail/ui_thread.h"

namespace ui {

const StandardOptions& WindowSystemOptions()
{
    static const StandardOptions none{};
    return none;
}

// Setup programs ask whether the program runs by this mutex's name, and refuse to replace or remove
// its files meanwhile; it lives as long as the application object.
struct Application::State {
    HANDLE running = CreateMutexW(nullptr, FALSE, L"Kobanto.Running");
    ~State()
    {
        if (running) CloseHandle(running);
    }
};

Application::Application(int&, char**) : state_(std::make_unique<State>()) { detail::StartUiThread(); }

Application::~Application() = default;

}  // namespace ui
