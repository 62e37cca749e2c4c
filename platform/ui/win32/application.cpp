#include "platform/ui/application.h"

#include "platform/ui/win32/detail/ui_thread.h"

namespace ui {

struct Application::State {};

Application::Application(int&, char**) : state_(std::make_unique<State>()) { detail::StartUiThread(); }

Application::~Application() = default;

}  // namespace ui
