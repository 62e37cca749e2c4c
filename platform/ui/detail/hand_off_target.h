#pragma once

#include <atomic>

namespace ui {
class Dialog;
}

namespace ui::detail {

// A window's end of the hand-off; open only while the window is. Changed and tested on the user-interface
// thread alone, so a call that finds it open runs before the window can close.
struct HandOffTarget {
    std::atomic<bool> open{false};
    Dialog* window = nullptr;  // reports a call that raises
};

}  // namespace ui::detail
