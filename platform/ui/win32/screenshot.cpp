#include "platform/ui/screenshot.h"

#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/dialog.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/window_picture.h"
#include "platform/ui/win32/window_handles.h"

namespace ui {

bool SaveScreenshot(const Dialog& dialog, const std::string& pngPath)
{
    HWND window = DialogHandle(dialog);
    if (!window || !dialog.IsOpen()) return false;
    return detail::SaveWindowPicture(window, detail::ToWide(pngPath));
}

}  // namespace ui
