// A command that waits on the network without freezing its window. The wait runs on a worker thread
// while the user-interface thread waits for it in a local event loop: every window keeps painting
// and answering the window manager, so the desktop never greys the window out as not responding,
// yet the command keeps its meaning, as nothing the user does reaches the window until the wait has
// ended. Clicks, keys, the wheel, context menus and the close box meant for the window or its
// controls meanwhile are dropped, as for a window under a modal box; and whatever else delivers a
// click (an accessibility action, a programmatic click), none of the window's handlers runs before
// the call has returned, so no command ever runs inside another. The window still minimises,
// restores, moves and sizes; its close box and the window menu's commands of the program do nothing.
//
// Use, from a command handler on the user-interface thread, around the one call that waits:
//
//     const ui::BusyCursor busyCursor;  // the command's own, before and after as well
//     int result = 0;
//     ui::RunWhileWindowWaits(*this, [&](ui::OwnerWindow& owner) {
//         result = FetchApiReply(url, owner, replyText, fetchOptions_);
//     });
//
// The caller keeps its busy flag (commandBusy) and its busy cursor across the call. The work must not
// touch widgets or the window's controls; a message box it shows through `owner` opens on the
// user-interface thread, owned by the window, and the work waits until it is closed. What the work
// writes is the caller's to read once the call has returned; an exception it raises is raised again
// here, in the command, which it ends as it would have on the user-interface thread. Where no thread can be started,
// the work runs on the calling thread as a blocking call would.
#pragma once

#include <functional>

#include "platform/ui/owner_window.h"

namespace ui {

class Dialog;

void RunWhileWindowWaits(Dialog& window, const std::function<void(OwnerWindow& owner)>& work);

}  // namespace ui
