#pragma once

#include <functional>

namespace ui {
class Dialog;
}

namespace ui::detail {

// Called inside every modal run once the window is shown; for test scripts.
std::function<void(Dialog&)>& ModalHook();

}  // namespace ui::detail
