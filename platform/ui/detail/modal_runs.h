#pragma once

#include <vector>

namespace ui {
class Dialog;
}

namespace ui::detail {

// The dialogs whose modal loops are running, innermost last: the owner of a dialog run without one.
std::vector<Dialog*>& ModalRuns();

}  // namespace ui::detail
