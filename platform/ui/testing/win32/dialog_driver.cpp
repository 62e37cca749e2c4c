#include "platform/ui/testing/dialog_driver.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/win32/detail/windows_api.h"
#include "platform/ui/win32/window_handles.h"

namespace ui::testing {

namespace {

HWND Control(const Dialog& dialog, int id)
{
    HWND window = ControlHandle(dialog, id);
    if (!window) {
        std::fprintf(stderr, "dialog %d has no control %d\n", dialog.Template().id, id);
        std::abort();
    }
    return window;
}

HWND List(const Dialog& dialog, int id)
{
    HWND list = Control(dialog, id);
    wchar_t className[64] = {};
    GetClassNameW(list, className, static_cast<int>(std::size(className)));
    if (lstrcmpiW(className, WC_LISTVIEWW) != 0) {
        std::fprintf(stderr, "control %d is not a list view\n", id);
        std::abort();
    }
    return list;
}

LPARAM PointParameter(POINT at) { return MAKELPARAM(at.x, at.y); }

POINT Centre(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return {client.right / 2, client.bottom / 2};
}

// The user's input arrives through the thread's queue, as the system delivers it; the queue is run
// at once, so that the event has had its effect when the call returns.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    PostMessageW(window, message, wParam, lParam);
}

void Click(HWND window, POINT at, UINT down, UINT up, WPARAM buttons)
{
    PostInput(window, WM_MOUSEMOVE, 0, PointParameter(at));
    PostInput(window, down, buttons, PointParameter(at));
    PostInput(window, up, 0, PointParameter(at));
    ProcessEvents();
}

// The middle of a row's first cell, or a point below the last row.
POINT RowPoint(HWND list, int row)
{
    RECT place{};
    if (row >= 0) {
        place.left = LVIR_LABEL;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place));
        return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    }
    const int rows = ListView_GetItemCount(list);
    if (rows > 0) {
        place.left = LVIR_BOUNDS;
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(rows - 1), reinterpret_cast<LPARAM>(&place));
        return {5, place.bottom + 5};
    }
    RECT header{};
    GetWindowRect(ListView_GetHeader(list), &header);
    return {5, header.bottom - header.top + 5};
}

UINT VirtualKey(Key key)
{
    switch (key) {
    case Key::Enter: return VK_RETURN;
    case Key::Escape: return VK_ESCAPE;
    case Key::Space: return VK_SPACE;
    case Key::Tab: return VK_TAB;
    }
    return 0;
}

LPARAM KeyParameter(UINT key, bool up)
{
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    return 1 | (scanCode << 16) | (up ? (LPARAM{3} << 30) : 0);
}

}  // namespace

void ClickControl(Dialog& dialog, int id)
{
    HWND control = Control(dialog, id);
    Click(control, Centre(control), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void PressKey(Dialog& dialog, int id, Key key)
{
    HWND control = Control(dialog, id);
    SetFocus(control);
    const UINT virtualKey = VirtualKey(key);
    PostInput(control, WM_KEYDOWN, virtualKey, KeyParameter(virtualKey, false));
    PostInput(control, WM_KEYUP, virtualKey, KeyParameter(virtualKey, true));
    ProcessEvents();
}

void PressCloseBox(Dialog& dialog)
{
    if (HWND window = DialogHandle(dialog)) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        ProcessEvents();
    }
}

void RightClickFreeArea(Dialog& dialog, int x, int y)
{
    HWND window = DialogHandle(dialog);
    if (!window) return;
    POINT at{x, y};
    HWND target = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!target) target = window;
    MapWindowPoints(window, target, &at, 1);
    Click(target, at, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
}

void RightClickRow(Dialog& dialog, int listId, int row)
{
    HWND list = List(dialog, listId);
    Click(list, RowPoint(list, row), WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
}

void DoubleClickRow(Dialog& dialog, int listId, int row)
{
    HWND list = List(dialog, listId);
    const POINT at = RowPoint(list, row);
    Click(list, at, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    Click(list, at, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON);
}

void ClickRow(Dialog& dialog, int listId, int row)
{
    HWND list = List(dialog, listId);
    Click(list, RowPoint(list, row), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void ClickHeader(Dialog& dialog, int listId, int column)
{
    HWND header = ListView_GetHeader(List(dialog, listId));
    RECT place{};
    Header_GetItemRect(header, column, &place);
    Click(header, {(place.left + place.right) / 2, (place.top + place.bottom) / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP,
          MK_LBUTTON);
}

void MoveMouseOver(Dialog& dialog, int id)
{
    HWND target = id == 0 ? DialogHandle(dialog) : Control(dialog, id);
    if (!target) return;
    // What the system sends when the mouse moves over the window; a child passes it to its dialog.
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

std::uint32_t TextColour(const Dialog& dialog, int id)
{
    // The colour the dialog answers when the control asks how to draw its text.
    HWND control = Control(dialog, id);
    HDC dc = CreateCompatibleDC(nullptr);
    wchar_t className[64] = {};
    GetClassNameW(control, className, static_cast<int>(std::size(className)));
    const bool editable = lstrcmpiW(className, L"Edit") == 0 && !(GetWindowLongW(control, GWL_STYLE) & ES_READONLY);
    SendMessageW(DialogHandle(dialog), editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(control));
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}

std::vector<int> TabOrder(const Dialog& dialog)
{
    std::vector<int> order;
    HWND window = DialogHandle(dialog);
    if (!window) return order;
    // The controls that the dialog manager's Tab stops at, once round from the first.
    HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    for (HWND control = first; control;) {
        for (const ControlTemplate& entry : dialog.Template().controls) {
            if (ControlHandle(dialog, entry.id) == control) {
                order.push_back(entry.id);
                break;
            }
        }
        control = GetNextDlgTabItem(window, control, FALSE);
        if (control == first) break;
    }
    return order;
}

void ProcessEvents()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // A modal dialog's own loop would do the same for its window.
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (root && IsDialogMessageW(root, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace ui::testing
