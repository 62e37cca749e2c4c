// The list view's notifications in a dialog: its clicks, its selection changes, its header's clicks,
// and the keys of its row menu, which the list takes without passing them on.
#include "platform/ui/win32/detail/windows_api.h"

#include <algorithm>

#include "platform/ui/win32/detail/win32_window.h"

namespace ui {

namespace {

bool IsMenuKey(WORD key) { return key == VK_APPS || (key == VK_F10 && GetKeyState(VK_SHIFT) < 0); }

}  // namespace

// The platform makes a released F10 the window menu's keyboard mode (SC_KEYMENU without a character),
// Shift held or not. In a list Shift+F10 is the row menu's key: where no menu took the release (no
// rows, no focused row), that mode would take the user's next key, so it stays shut.
bool NativeDialog::Window::IsRowMenuKeyRelease(WPARAM command, LPARAM character)
{
    if ((command & 0xFFF0) != SC_KEYMENU || character != 0 || GetKeyState(VK_SHIFT) >= 0) return false;
    const Control* focused = FindControlWindow(GetFocus());
    return focused && focused->control->kind == ControlKind::ListView;
}

// For the focused row, with the menu's corner at the bottom left of the row's visible part; nothing
// without rows or without a focused row.
void NativeDialog::Window::SendContextMenu(HWND list, int id)
{
    const int rows = ListView_GetItemCount(list);
    const int row = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
    if (row < 0 || row >= rows) return;
    ListView_EnsureVisible(list, row, FALSE);
    RECT place{};
    place.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place));
    RECT shown;
    GetClientRect(list, &shown);
    HWND header = ListView_GetHeader(list);
    if (header && IsWindowVisible(header)) {
        RECT headerPlace;
        GetWindowRect(header, &headerPlace);
        shown.top = std::min(shown.bottom, headerPlace.bottom - headerPlace.top);
    }
    POINT corner{std::max(shown.left, std::min(place.left, shown.right - 1)),
                 std::max(shown.top, std::min(place.bottom, shown.bottom - 1))};
    ClientToScreen(list, &corner);
    Message message{Event::ContextMenu, id, row};
    message.at = ScreenPoint{corner.x, corner.y};
    native.Dispatch(message);
}

bool NativeDialog::Window::Notify(const NMHDR& header, LPARAM lParam)
{
    const int id = static_cast<int>(header.idFrom);
    switch (header.code) {
    case NM_RCLICK:
    case NM_DBLCLK: {
        // Only a list view sends these with the row (NMITEMACTIVATE); other senders' carry no more
        // than the header.
        const Control* from = FindControlWindow(header.hwndFrom);
        if (!from || from->window != header.hwndFrom || from->control->kind != ControlKind::ListView) return false;
        Message notification{header.code == NM_RCLICK ? Event::RightClick : Event::DoubleClick, id,
                             reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem};
        native.Dispatch(notification);
        break;
    }
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        const bool selectionChanged =
            (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED);
        if (!selectionChanged || deletingItems) return false;
        Message changed{Event::ItemChanged, id, change->iItem};
        native.Dispatch(changed);
        break;
    }
    case LVN_KEYDOWN: {
        // The list view takes the keys without passing them on, so the menu keys are read here; the
        // WM_CONTEXTMENU that the platform may still make of the same press then asks no more.
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        menuKeyHandled = IsMenuKey(key);
        if (menuKeyHandled) SendContextMenu(header.hwndFrom, id);
        break;
    }
    case LVN_COLUMNCLICK: {
        // The header's click, as the list passes it on; the header's own id is 0.
        Message click{Event::HeaderClick, 0, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem};
        native.Dispatch(click);
        break;
    }
    default: return false;
    }
    return true;
}

}  // namespace ui
