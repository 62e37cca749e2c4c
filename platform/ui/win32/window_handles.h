// The windows behind a dialog, for tests and tools that drive or inspect them directly. Nothing else
// needs this header; the rest of the layer keeps Windows out of its interface.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <cstddef>

namespace ui {

class Dialog;

HWND DialogHandle(const Dialog& dialog);           // nullptr while the window is not open
HWND ControlHandle(const Dialog& dialog, int id);  // nullptr where there is no such control
// By the control's place in the template (statics and group boxes share one id); nullptr past the end.
HWND ControlHandleAt(const Dialog& dialog, std::size_t index);

// The dialog manager's keyboard handling (IsDialogMessage) for a message meant for a window of a dialog
// open without a modal loop; true when it took the message.
bool TranslateModelessDialogMessage(MSG& message);

}  // namespace ui
