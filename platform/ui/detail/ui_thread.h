// The user-interface thread as the hand-off reaches it: each platform's own event queue.
#pragma once

#include <functional>

namespace ui::detail {

// Whether a user-interface thread exists to take calls, and whether the caller is that thread.
bool HasUiThread();
bool OnUiThread();

// Queues the call to run on the user-interface thread from its event loop, whichever loop is running
// there (a modal dialog's, a message box's, a popup menu's, a window wait's). A call that can never run
// (the application has ended) is destroyed without running.
void PostToUiThread(std::function<void()> call);

}  // namespace ui::detail
