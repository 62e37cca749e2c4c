// The window system's side of the busy cursor (busy_cursor.cpp keeps the stack of overrides).
#pragma once

namespace ui::detail {

void PushCursorOverride(bool busy);  // on top now: the busy cursor, or the standard one lifting it
void PopCursorOverride(bool busy);   // the top one is gone; busy: whether the one now on top is busy

}  // namespace ui::detail
