#pragma once

namespace ui::detail {

// Makes the calling thread the user-interface thread, once: the common controls registered, the
// window that takes the hand-off's calls created. Every dialog's window starts it.
void StartUiThread();

// The application's end: the calls not yet run are destroyed without running, and later ones are
// refused, until a window starts the thread again.
void EndUiThread();

}  // namespace ui::detail
