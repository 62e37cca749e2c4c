// A picture of a window's client area as the screen shows it, saved as PNG; the window may belong to
// another process (tools that drive the program from outside take theirs this way).
#pragma once

#include <string>

#include "platform/ui/win32/detail/windows_api.h"

namespace ui::detail {

bool SaveWindowPicture(HWND window, const std::wstring& pngPath);

}  // namespace ui::detail
