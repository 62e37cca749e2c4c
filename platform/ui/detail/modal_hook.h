#pragma once

#include <functional>
#include <vector>

namespace ui {
class Dialog;
}

namespace ui::detail {

// The dialogs whose modal loops are running, innermost last: the owner of a dialog run without one.
std::vector<Dialog*>& ModalRuns();

// Called inside every modal run once the window is shown; for test scripts.
std::function<void(Dialog&)>& ModalHook();

}  // namespace ui::detail
