#include "platform/ui/popup_menu.h"

#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/detail/standard_cursor.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/window_handles.h"

namespace ui {

namespace {

class RealPopupMenu : public PopupMenuService {
public:
    int Track(const Menu& menu, ScreenPoint at, Dialog& owner) override
    {
        const detail::StandardCursorScope standardCursor;
        HMENU popup = CreatePopupMenu();
        if (!popup) return 0;
        for (const MenuItem& item : menu.Items()) {
            if (item.command == kSeparator) {
                AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(item.command), detail::ToWide(item.text).c_str());
            }
        }
        HWND window = DialogHandle(owner);
        // The owner comes to the foreground first, so that a click elsewhere dismisses the menu.
        SetForegroundWindow(window);
        const int command = static_cast<int>(
            TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                           at.y, 0, window, nullptr));
        PostMessageW(window, WM_NULL, 0, 0);
        DestroyMenu(popup);
        return command;
    }
};

RealPopupMenu realPopupMenu;

}  // namespace

ScreenPoint CursorPos()
{
    POINT position{};
    GetCursorPos(&position);
    return {position.x, position.y};
}

PopupMenuService& CurrentPopupMenuService() { return service::Replaceable<PopupMenuService>::Current(realPopupMenu); }

}  // namespace ui
