/*
 * Drives a dialog made of native Windows controls by posting the messages that real input
 * produces, and reads back what it shows by asking its windows. Control and List turn an id into a
 * window handle and abort the program when it is missing or of the wrong class. Click and PostKey
 * queue a whole input sequence and then call ProcessEvents, which dispatches it through the dialog
 * manager, so the effect is there when they return. Everything must run on the dialog's own
 * thread, since the queue, the focus and the keyboard state belong to a thread. PaintProbe and
 * RepeatUntilDone hook into the dialog's window and progress as messages are dispatched.
 */
#include "platform/ui/testing/dialog_driver.h"

#include "platform/ui/win32/detail/windows_api.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/ui/win32/detail/read_menu.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/win32_caption_fit.h"
#include "platform/ui/win32/detail/windows_api.h"
#include "platform/ui/win32/window_handles.h"

namespace ui::testing {

namespace {

std::wstring ClassOf(HWND window)
{
    // The zeroed buffer makes a failed call give an empty name, which matches no class. A name
    // longer than 63 characters is cut off.
    wchar_t name[64] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

std::string Utf8(const std::wstring& text)
{
    // wchar_t is a 16-bit UTF-16 unit on Windows, so the text can be viewed as char16_t without
    // converting it.
    return codepage::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// Builds the lParam of a key message: the repeat count 1 in the low word, the scan code from bit
// 16, and for a release bits 30 and 31, which say that the key was down and is now going up. Scan
// code 0x1C gives 0x001C0001 for the press and 0xC01C0001 for the release.
LPARAM KeyParameter(UINT key, bool up)
{
    const auto scanCode = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    return 1 | (scanCode << 16) | (up ? (LPARAM{3} << 30) : 0);
}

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
    // Window class names are compared without regard to case, as Windows itself does.
    if (lstrcmpiW(ClassOf(list).c_str(), WC_LISTVIEWW) != 0) {
        std::fprintf(stderr, "control %d is not a list view\n", id);
        std::abort();
    }
    return list;
}

// Packs client coordinates, x in the low word and y in the high one: (5, 20) becomes 0x00140005.
LPARAM PointParameter(POINT at) { return MAKELPARAM(at.x, at.y); }

POINT Centre(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    return {client.right / 2, client.bottom / 2};
}

// The user's input arrives through the thread's queue, as the system delivers it; the queue is run
// at once, so that the event has had its effect when the call returns.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Puts the message in the queue and returns. Callers post their whole sequence before they run
    // the queue, so a control that starts a message loop of its own on the press finds the release
    // already waiting.
    PostMessageW(window, message, wParam, lParam);
}

void Click(HWND window, POINT at, UINT down, UINT up, WPARAM buttons)
{
    // The move comes first, as with a real mouse. The button flag goes with the press and not with
    // the release, because wParam tells which buttons are down at that moment.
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
        // LVM_GETITEMRECT reads from the left field which part of the item is wanted and then
        // overwrites the rectangle, so the field must be set before each call.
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
    // The header lies inside the list's client area, so a point in an empty list has to clear it:
    // a header 24 high gives (5, 29).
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
    case Key::Tab:
    // Both keys share one virtual key code; PostKey makes the difference by holding Shift. The
    // same goes for ShiftF10, which is F10 here.
    case Key::ShiftTab: return VK_TAB;
    case Key::Up: return VK_UP;
    case Key::Down: return VK_DOWN;
    case Key::Right: return VK_RIGHT;
    case Key::ShiftF10: return VK_F10;
    case Key::Menu: return VK_APPS;
    }
    return 0;
}

// The key pressed and released on the window, Shift held around it where the key needs it: the
// dialog manager reads Shift's state, as it would the keyboard's.
void PostKey(HWND window, Key key)
{
    const UINT virtualKey = VirtualKey(key);
    const bool shift = key == Key::ShiftTab || key == Key::ShiftF10;
    // F10 arrives as a system key, as the window system sends it.
    const UINT down = virtualKey == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = virtualKey == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
    // The table holds a byte for each virtual key, whose high bit means that the key is down.
    // Setting it changes this thread's view of the keyboard, not the real one.
    BYTE state[256];
    GetKeyboardState(state);
    if (shift) {
        state[VK_SHIFT] |= 0x80;
        SetKeyboardState(state);
    }
    PostInput(window, down, virtualKey, KeyParameter(virtualKey, false));
    PostInput(window, up, virtualKey, KeyParameter(virtualKey, true));
    // The queue has to run while Shift is still marked as down, because the state is read when the
    // key message is handled, not when it is posted.
    ProcessEvents();
    if (shift) {
        // Clears the down bit and leaves the rest of the byte, so that later keys are not taken as
        // shifted.
        state[VK_SHIFT] &= 0x7F;
        SetKeyboardState(state);
    }
}

AccessibleControl::Role RoleOf(IAccessible& object, VARIANT self)
{
    using Role = AccessibleControl::Role;
    VARIANT role;
    VariantInit(&role);
    // The role may also come back as something other than a number; that, like a failed call,
    // counts as 0 and ends as Other. The number is copied out before the variant is cleared.
    const long told = SUCCEEDED(object.get_accRole(self, &role)) && role.vt == VT_I4 ? role.lVal : 0;
    VariantClear(&role);
    switch (told) {
    case ROLE_SYSTEM_PUSHBUTTON: return Role::Button;
    case ROLE_SYSTEM_CHECKBUTTON: return Role::CheckBox;
    case ROLE_SYSTEM_TEXT: return Role::Edit;
    case ROLE_SYSTEM_LIST: return Role::List;
    default: return Role::Other;
    }
}

}  // namespace

void ClickControl(Dialog& dialog, int id)
{
    HWND control = Control(dialog, id);
    Click(control, Centre(control), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

// Focus goes through the dialog manager first, so the key meets the same default button and focus
// as it would after the user had moved there.
void PressKey(Dialog& dialog, int id, Key key)
{
    Focus(dialog, id);
    PostKey(Control(dialog, id), key);
}

// As the dialog manager moves the focus (WM_NEXTDLGCTL): a push button that takes it becomes the
// default one, which Enter presses.
void Focus(Dialog& dialog, int id)
{
    // The window comes to the front first, as the user's click brings it: a window of a program that
    // is not in the foreground keeps no keyboard focus (several test programs share one display).
    HWND window = DialogHandle(dialog);
    SetForegroundWindow(window);
    // TRUE says that wParam is a window handle; with FALSE it would mean a step to the next or
    // previous control.
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(dialog, id)), TRUE);
    ProcessEvents();
}

void FocusRow(Dialog& dialog, int listId, int row)
{
    Focus(dialog, listId);
    // State and mask both name the focus alone, so the selection of the rows stays as it was.
    ListView_SetItemState(List(dialog, listId), row, LVIS_FOCUSED, LVIS_FOCUSED);
    ProcessEvents();
}

void PressKeyOnFocus(Dialog& dialog, Key key)
{
    // GetFocus answers for the calling thread. IsChild is false for the dialog window itself, so a
    // focus on the bare dialog counts as no focus.
    HWND focused = GetFocus();
    if (!focused || !IsChild(DialogHandle(dialog), focused)) {
        std::fprintf(stderr, "dialog %d has no focus\n", dialog.Template().id);
        std::abort();
    }
    PostKey(focused, key);
}

void PressCloseBox(Dialog& dialog)
{
    if (HWND window = DialogHandle(dialog)) {
        // The close box sends this command, not WM_CLOSE directly, so the dialog's handling of
        // system commands runs as well.
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        ProcessEvents();
    }
}

void RightClickFreeArea(Dialog& dialog, int x, int y)
{
    HWND window = DialogHandle(dialog);
    if (!window) return;
    POINT at{x, y};
    // Over bare dialog this gives the dialog window itself, and null for a point outside it.
    // Hidden and transparent children are passed over, so the click lands on what lies behind
    // them.
    HWND target = ChildWindowFromPointEx(window, at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (!target) target = window;
    // Mouse messages carry coordinates of the window that gets them, so the point is moved from
    // the dialog's client area into the target's. The context menu request follows from default
    // handling of the button's release.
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
    // The point is taken once, so both clicks hit the same place even if the first one scrolls the
    // list.
    const POINT at = RowPoint(list, row);
    Click(list, at, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    // In a double click the second press arrives as WM_LBUTTONDBLCLK in place of WM_LBUTTONDOWN.
    // Windows makes that change for real mouse input, not for posted messages, so it is spelled
    // out here.
    Click(list, at, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON);
}

void ClickRow(Dialog& dialog, int listId, int row)
{
    HWND list = List(dialog, listId);
    Click(list, RowPoint(list, row), WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void ClickHeader(Dialog& dialog, int listId, int column)
{
    // The header is a window of its own inside the list. The item's rectangle is in its
    // coordinates, so the click goes there and not to the list.
    HWND header = ListView_GetHeader(List(dialog, listId));
    RECT place{};
    Header_GetItemRect(header, column, &place);
    Click(header, {(place.left + place.right) / 2, (place.top + place.bottom) / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP,
          MK_LBUTTON);
}

// Id 0 means the dialog itself. The cursor does not move: the target is told that the mouse is
// over its client area.
void MoveMouseOver(Dialog& dialog, int id)
{
    HWND target = id == 0 ? DialogHandle(dialog) : Control(dialog, id);
    if (!target) return;
    // What the system sends when the mouse moves over the window; a child passes it to its dialog.
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void MoveMouseTo(ScreenPoint at) { SetCursorPos(at.x, at.y); }

int FocusedRow(const Dialog& dialog, int listId)
{
    // The search starts before the first row and gives -1 when no row has the focus.
    return ListView_GetNextItem(List(dialog, listId), -1, LVNI_FOCUSED);
}

PixelRect RowOnScreen(const Dialog& dialog, int listId, int row)
{
    HWND list = List(dialog, listId);
    if (row < 0 || row >= ListView_GetItemCount(list)) return {};
    RECT place{};
    place.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place));
    // A null target window means the screen. The rectangle is passed as two points, its top left
    // and bottom right corners, which are converted together.
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

PixelRect RowsViewOnScreen(const Dialog& dialog, int listId)
{
    HWND list = List(dialog, listId);
    RECT rows{};
    GetClientRect(list, &rows);
    // The client area includes the header, which is taken off the top: a client height of 200 with
    // a header of 24 leaves 176. The minimum keeps the height from going below zero in a list
    // smaller than its header.
    HWND header = ListView_GetHeader(list);
    if (header && IsWindowVisible(header)) {
        RECT headerPlace{};
        GetWindowRect(header, &headerPlace);
        rows.top = std::min(rows.bottom, rows.top + (headerPlace.bottom - headerPlace.top));
    }
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rows), 2);
    return {rows.left, rows.top, rows.right - rows.left, rows.bottom - rows.top};
}

std::vector<MenuItem> WindowMenuItems(Dialog& dialog)
{
    HWND window = DialogHandle(dialog);
    // FALSE asks for the window's own copy of the system menu, with the items added to it; TRUE
    // would reset the menu to the standard one.
    HMENU menu = window ? GetSystemMenu(window, FALSE) : nullptr;
    if (!menu) return {};
    // Sent before reading, so that a handler which enables, disables or checks items at opening
    // time has done so.
    SendMessageW(window, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);  // as opening it does
    return detail::ReadMenu(menu).Items();
}

void ChooseFromWindowMenu(Dialog& dialog, int command)
{
    // What the menu sends for the chosen item.
    if (HWND window = DialogHandle(dialog)) PostMessageW(window, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
    ProcessEvents();
}

std::uint32_t TextColour(const Dialog& dialog, int id)
{
    // The colour the dialog answers when the control asks how to draw its text.
    HWND control = Control(dialog, id);
    // A memory device context is enough: nothing is drawn, it just carries the colour back.
    HDC dc = CreateCompatibleDC(nullptr);
    // An edit asks its parent with WM_CTLCOLOREDIT when it can be typed in, and with
    // WM_CTLCOLORSTATIC when it is read-only.
    const bool editable =
        lstrcmpiW(ClassOf(control).c_str(), L"Edit") == 0 && !(GetWindowLongW(control, GWL_STYLE) & ES_READONLY);
    SendMessageW(DialogHandle(dialog), editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(control));
    // The handler leaves the text colour in the device context, so it must be read before the
    // context is deleted; the brush it returns is not used here.
    const COLORREF colour = GetTextColor(dc);
    DeleteDC(dc);
    return colour;
}

std::vector<int> TabOrder(const Dialog& dialog)
{
    std::vector<int> order;
    HWND window = DialogHandle(dialog);
    if (!window) return order;
    // The dialog manager's chain: the controls in their z-order, those with WS_TABSTOP; Tab skips the
    // disabled and hidden ones when it walks it.
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (!(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP)) continue;
        // Maps the window back to its id through the template; a child window without an entry
        // there is left out.
        for (const ControlTemplate& entry : dialog.Template().controls) {
            if (ControlHandle(dialog, entry.id) == control) {
                order.push_back(entry.id);
                break;
            }
        }
    }
    return order;
}

ShownControl Shown(const Dialog& dialog, int id)
{
    HWND control = Control(dialog, id);
    const std::wstring kind = ClassOf(control);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    using Kind = ShownControl::Kind;
    if (lstrcmpiW(kind.c_str(), L"Button") == 0) {
        // The button type is a number in the low bits of the style, not a flag, so it is masked
        // out and compared as a whole. A group box has the Button class too but shows a title and
        // takes no click, hence the label.
        return {(style & BS_TYPEMASK) == BS_GROUPBOX ? Kind::Label : Kind::Button, Utf8(detail::WindowTextOf(control))};
    }
    if (lstrcmpiW(kind.c_str(), L"Static") == 0) return {Kind::Label, Utf8(detail::WindowTextOf(control))};
    if (lstrcmpiW(kind.c_str(), L"Edit") == 0)
        return {Kind::Edit, Utf8(detail::WindowTextOf(control)), (style & ES_READONLY) != 0};
    if (lstrcmpiW(kind.c_str(), WC_LISTVIEWW) == 0) return {Kind::List, {}};
    return {};
}

std::vector<std::string> ShownLabels(const Dialog& dialog)
{
    std::vector<std::string> texts;
    HWND window = DialogHandle(dialog);
    if (!window) return texts;
    // Visits the direct children in z-order, so static texts and group titles come out mixed, in
    // the order of their windows.
    for (HWND control = GetWindow(window, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        const std::wstring kind = ClassOf(control);
        const bool groupBox = lstrcmpiW(kind.c_str(), L"Button") == 0 &&
                              (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        if (groupBox || lstrcmpiW(kind.c_str(), L"Static") == 0) texts.push_back(Utf8(detail::WindowTextOf(control)));
    }
    return texts;
}

std::string ShownCaption(const Dialog& dialog)
{
    HWND window = DialogHandle(dialog);
    return window ? Utf8(detail::WindowTextOf(window)) : std::string();
}

std::string ShownColumnTitle(const Dialog& dialog, int listId, int column)
{
    // Holds 255 characters and the terminator; a longer title is cut off.
    wchar_t text[256] = {};
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT;
    entry.pszText = text;
    entry.cchTextMax = static_cast<int>(std::size(text));
    // The message fails for a column that does not exist, which gives an empty title.
    if (!SendMessageW(List(dialog, listId), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                      reinterpret_cast<LPARAM>(&entry)))
        return {};
    return Utf8(text);
}

bool ShowsGridLines(const Dialog& dialog, int listId)
{
    return (ListView_GetExtendedListViewStyle(List(dialog, listId)) & LVS_EX_GRIDLINES) != 0;
}

// Measures the caption with the layout code that the controls use, in the control's own device
// context and font. The index is the position in the template, which also supplies the kind of
// control. The text reported is the one the layout would draw.
DrawnCaption ShownCaptionAt(const Dialog& dialog, std::size_t index)
{
    HWND control = ControlHandleAt(dialog, index);
    if (!control) {
        std::fprintf(stderr, "dialog %d has no control at %zu\n", dialog.Template().id, index);
        std::abort();
    }
    HDC dc = GetDC(control);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const detail::CaptionLayout layout =
        detail::LayOutCaption(dc, control, dialog.Template().controls[index].kind, font);
    // A font of its own: its average width against the dialog font's.
    int stretch = 100;
    // The dialog's font is the yardstick. A control that shares it is unstretched by definition
    // and keeps 100, as does one whose font leaves its width open with lfWidth 0.
    const auto face = reinterpret_cast<HFONT>(SendMessageW(DialogHandle(dialog), WM_GETFONT, 0, 0));
    if (font != face) {
        LOGFONTW own{};
        GetObjectW(font, sizeof own, &own);
        TEXTMETRICW faceMetrics{};
        const HGDIOBJ previous = SelectObject(dc, face);
        GetTextMetricsW(dc, &faceMetrics);
        // The earlier font goes back into the context before the context is released.
        SelectObject(dc, previous);
        // MulDiv rounds to the nearest whole number: a width of 6 against an average of 7 gives
        // 600 / 7, reported as 86.
        if (own.lfWidth > 0) stretch = MulDiv(own.lfWidth, 100, faceMetrics.tmAveCharWidth);
    }
    ReleaseDC(control, dc);
    return {Utf8(layout.drawn), layout.text.width, layout.text.lines, layout.room.width, layout.room.lines, stretch};
}

// What the dialog answers when the control asks for the brush of its background as it paints (an
// editable edit as an edit, a read-only one and a static as a static, a button as a button), and when it
// erases its own face.
Backdrop ShownBackdrop(const Dialog& dialog, int id)
{
    HWND window = DialogHandle(dialog);
    HWND control = Control(dialog, id);
    const std::wstring kind = ClassOf(control);
    const bool edit = lstrcmpiW(kind.c_str(), L"Edit") == 0;
    const UINT asked = edit && !(GetWindowLongW(control, GWL_STYLE) & ES_READONLY) ? WM_CTLCOLOREDIT
                       : edit || lstrcmpiW(kind.c_str(), L"Static") == 0           ? WM_CTLCOLORSTATIC
                                                                                   : WM_CTLCOLORBTN;
    HDC dc = CreateCompatibleDC(nullptr);
    // Asks the dialog for a brush and reads the colour out of it. Without a brush that can be
    // described the result is 0xFFFFFFFF, which no RGB colour equals, because the top byte of
    // those is 0.
    const auto colourOf = [&](UINT message, HWND asking) {
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(window, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(asking)));
        LOGBRUSH described{};
        if (!brush || !GetObjectW(brush, sizeof described, &described)) return std::uint32_t{0xFFFFFFFF};
        return static_cast<std::uint32_t>(described.lbColor);
    };
    // Both questions use the same device context, so it is deleted after the second answer.
    const Backdrop backdrop{colourOf(asked, control), colourOf(WM_CTLCOLORDLG, window)};
    DeleteDC(dc);
    return backdrop;
}

std::vector<int> ShownIconSizes(const Dialog& dialog)
{
    std::vector<int> sizes;
    HWND window = DialogHandle(dialog);
    // The large icon's width comes before the small one's. A window that has just one of them
    // gives a single entry, so the position alone does not tell which it was.
    for (WPARAM which : {ICON_BIG, ICON_SMALL}) {
        const auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
        ICONINFO info{};
        if (!icon || !GetIconInfo(icon, &info)) continue;
        BITMAP image{};
        // A black and white icon has no colour bitmap. Its mask holds two pictures one above the
        // other, so the mask's width is still the icon's.
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof image, &image);
        sizes.push_back(image.bmWidth);
        // GetIconInfo makes new bitmaps that the caller must delete; the icon itself is not ours
        // to destroy.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    return sizes;
}

// What a screen reader reads on the control's focus: the object the system's accessibility API gives
// for the control's window, asked as another program would ask it.
std::optional<AccessibleControl> Accessible(const Dialog& dialog, int id)
{
    HWND window = ControlHandle(dialog, id);
    IAccessible* object = nullptr;
    if (!window || FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                     reinterpret_cast<void**>(&object))))
        return std::nullopt;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // CHILDID_SELF asks about the object itself and not about one of its numbered parts.
    self.lVal = CHILDID_SELF;
    AccessibleControl reported;
    BSTR name = nullptr;
    // A control without a name can answer with a success code other than S_OK, so the test is for
    // S_OK itself. The length comes from the string, which may contain null characters; freeing a
    // null one is allowed.
    if (object->get_accName(self, &name) == S_OK && name) reported.name = Utf8(std::wstring(name, SysStringLen(name)));
    SysFreeString(name);
    reported.role = RoleOf(*object, self);
    // Gives back the reference obtained above, after the last question to the object.
    object->Release();
    return reported;
}

// The window's paints, counted by a subclass of the dialog window that sees each WM_PAINT.
struct PaintProbe::State {
    // The last parameter is the State pointer that the constructor registered. DefSubclassProc
    // must be called for each message, as the dialog would otherwise stop working, WM_PAINT
    // included.
    static LRESULT CALLBACK Count(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (message == WM_PAINT) ++reinterpret_cast<State*>(self)->paints;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND window;
    int paints = 0;
};

PaintProbe::PaintProbe(Dialog& dialog) : state_(std::make_unique<State>(State{DialogHandle(dialog)}))
{
    // Registers the address of the State on the heap, which stays the same for the probe's life.
    // The function and the number 1 together identify the subclass, so there can be one probe per
    // window at a time.
    SetWindowSubclass(state_->window, State::Count, 1, reinterpret_cast<DWORD_PTR>(state_.get()));
}

PaintProbe::~PaintProbe()
{
    // The window may have gone before the probe. If it still exists, the subclass must come off
    // here, because Count would otherwise write to a State that has been freed.
    if (IsWindow(state_->window)) RemoveWindowSubclass(state_->window, State::Count, 1);
}

int PaintProbe::Paints() const { return state_->paints; }

// Marks the whole window as needing a paint. WM_PAINT comes once the queue has nothing more
// urgent, so Paints does not rise until events have been processed.
void PaintProbe::RequestPaint() { InvalidateRect(state_->window, nullptr, TRUE); }

namespace {

// The steps that RepeatUntilDone runs, by their timers: a timer's message carries no context.
std::map<UINT_PTR, std::function<bool()>>& RepeatedSteps()
{
    static std::map<UINT_PTR, std::function<bool()>> steps;
    return steps;
}

void CALLBACK RunRepeatedStep(HWND window, UINT, UINT_PTR timer, DWORD)
{
    // A tick without an entry in the map is ignored.
    const auto found = RepeatedSteps().find(timer);
    if (found == RepeatedSteps().end()) return;
    // A copy, because the step may itself run messages or change the map while it is being called.
    // A step therefore has to keep its progress outside itself, for example behind a captured
    // reference: changes to values it holds are lost with the copy.
    const std::function<bool()> step = found->second;
    if (step()) {
        KillTimer(window, timer);
        RepeatedSteps().erase(timer);
    }
}

}  // namespace

void RepeatUntilDone(Dialog& dialog, std::function<bool()> step)
{
    // A timer of the dialog's window, which ends with it; its WM_TIMER is no input, so that a window
    // wait lets it through.
    static UINT_PTR lastTimer = 0;
    // One counter serves all dialogs, so the number is unique as a key of the shared map even when
    // several windows have timers. It starts at 1, as a timer id must not be 0.
    const UINT_PTR timer = ++lastTimer;
    if (!SetTimer(DialogHandle(dialog), timer, 5, RunRepeatedStep)) return;
    // Storing the step after starting the timer is in time, since the timer's message is not
    // handled until this thread next runs its queue.
    RepeatedSteps()[timer] = std::move(step);
}

// Empties the thread's queue and returns without waiting for more. Paints and timer ticks that are
// due come through here as well.
void ProcessEvents()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Taking the quit message removes it, so it is posted again for the outer loop that
            // has to end. Returning at once matters: another round would pick up the same message
            // without end.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        // A modal dialog's own loop would do the same for its window.
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        // The dialog manager handles Tab, Enter, Escape and the like, and a message it has taken
        // must not be dispatched again. A message without a window has no root and goes straight
        // on.
        if (root && IsDialogMessageW(root, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Windows can refuse to bring a window to the front, and the result is not checked here, so a
// caller that depends on it has to ask the dialog.
void Activate(Dialog& dialog)
{
    SetForegroundWindow(DialogHandle(dialog));
    ProcessEvents();
}

int WindowDpi(const Dialog& dialog) { return static_cast<int>(GetDpiForWindow(DialogHandle(dialog))); }

int ShownColumnWidth(const Dialog& dialog, int listId, int column)
{
    return ListView_GetColumnWidth(List(dialog, listId), column);
}

}  // namespace ui::testing
