#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/detail/cursor_override.h"

namespace ui::detail {

namespace {

// The dialogs' WM_SETCURSOR shows the busy cursor while it is on top; this shows it at once.
void Show(bool busy) { SetCursor(LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW)); }

}  // namespace

void PushCursorOverride(bool busy) { Show(busy); }

void PopCursorOverride(bool busy) { Show(busy); }

}  // namespace ui::detail
