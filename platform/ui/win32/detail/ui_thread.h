#pragma once

namespace ui::detail {

// Makes the calling thread the user-interface thread, once: the common controls registered, the
// window that takes the hand-off's calls created. Every dialog's window starts it.
void StartUiThread();

}  // namespace ui::detail
