#include "platform/ui/application.h"

#include <windows.h>

#include <objbase.h>

#include "platform/ui/win32/detail/win32_ui_thread.h"

namespace ui {

const StandardOptions& WindowSystemOptions()
{
    static const StandardOptions none{};
    return none;
}

// Setup programs ask whether the program runs by this mutex's name, and refuse to replace or remove
// its files meanwhile; it lives as long as the application object. COM, which a screen reader's
// requests for the controls' accessible objects go through, lives as long on the user-interface
// thread; its failure leaves the windows working and is not reported.
struct Application::State {
    HANDLE running = CreateMutexW(nullptr, FALSE, L"Kobanto.Running");
    bool com = SUCCEEDED(CoInitialize(nullptr));
    ~State()
    {
        if (com) CoUninitialize();
        if (running) CloseHandle(running);
    }
};

Application::Application(int&, char**) : state_(std::make_unique<State>()) { detail::StartUiThread(); }

// Calls still queued for the user-interface thread go with it, unrun, as Qt's posted events do.
Application::~Application() { detail::EndUiThread(); }

}  // namespace ui
