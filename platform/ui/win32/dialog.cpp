// The Win32 half of a dialog: the dialog manager makes the window and its controls from the template
// in memory, and the dialog procedure turns their messages into the dialog's.
#include "platform/ui/win32/detail/windows_api.h"

#include <algorithm>
#include <utility>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/win32/detail/accessible_name.h"
#include "platform/ui/win32/detail/caption_fit.h"
#include "platform/ui/win32/detail/dpi.h"
#include "platform/ui/win32/detail/image_data.h"
#include "platform/ui/win32/detail/read_menu.h"
#include "platform/ui/win32/detail/template_builder.h"
#include "platform/ui/win32/detail/ui_thread.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/win32_dialog.h"
#include "platform/ui/win32/window_handles.h"

namespace ui {

namespace {

// Runs the calls of Post, one per message.
constexpr UINT kRunPostedCall = WM_APP + 1;

BaseUnits BaseUnitsOf(HWND window)
{
    RECT units{0, 0, 4, 8};
    MapDialogRect(window, &units);
    return {units.right, units.bottom};
}

void SetResult(HWND window, LRESULT result) { SetWindowLongPtrW(window, DWLP_MSGRESULT, result); }

bool IsMenuKey(WORD key) { return key == VK_APPS || (key == VK_F10 && GetKeyState(VK_SHIFT) < 0); }

}  // namespace

std::unique_ptr<NativeDialog> NativeDialog::Make(Dialog& dialog)
{
    return std::make_unique<detail::Win32Dialog>(dialog);
}

namespace detail {

std::vector<HWND>& ModelessWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

Dialog* Win32Dialog::DialogOfWindow(HWND window)
{
    auto* native = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    return native && native->window == window ? &native->TheDialog() : nullptr;
}

INT_PTR Win32Dialog::Initialise(HWND made)
{
    SetWindowLongPtrW(made, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    window = made;
    units_ = BaseUnitsOf(window);
    dpi = WindowDpi(window);
    // The dialog manager creates the controls in template order, each after the one before.
    HWND child = GetWindow(window, GW_CHILD);
    for (const ControlTemplate& control : TheDialog().Template().controls) {
        if (!child) break;
        controls.push_back({&control, child, std::nullopt});
        child = GetWindow(child, GW_HWNDNEXT);
    }
    WindowCreated(controls.size());
    ShowIconImages(*this);
    FitCaptions(*this);
    InitDialog();
    StartPosts();
    // TRUE: the dialog manager gives the focus to the first enabled, visible tab stop.
    return defaultFocus_ ? TRUE : FALSE;
}

std::optional<Menu> Win32Dialog::WindowMenu()
{
    HMENU menu = ::GetSystemMenu(window, FALSE);
    if (!menu) return std::nullopt;
    Menu read = ReadMenu(menu);
    systemMenuShown_ = read.Items().size();
    return read;
}

// What the window menu holds beyond what the platform gave it: the items the dialog appended.
void Win32Dialog::ShowWindowMenu(const Menu& menu)
{
    HMENU shown = ::GetSystemMenu(window, FALSE);
    const std::vector<MenuItem>& items = menu.Items();
    for (; systemMenuShown_ < items.size(); ++systemMenuShown_) {
        const MenuItem& item = items[systemMenuShown_];
        if (item.command == kSeparator) {
            AppendMenuW(shown, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(shown, MF_STRING, static_cast<UINT_PTR>(item.command), ToWide(item.text).c_str());
        }
    }
}

// The platform makes a released F10 the window menu's keyboard mode (SC_KEYMENU without a character),
// Shift held or not. In a list Shift+F10 is the row menu's key: where no menu took the release (no
// rows, no focused row), that mode would take the user's next key, so it stays shut.
bool Win32Dialog::IsRowMenuKeyRelease(WPARAM command, LPARAM character)
{
    if ((command & 0xFFF0) != SC_KEYMENU || character != 0 || GetKeyState(VK_SHIFT) >= 0) return false;
    const Control* focused = FindControlWindow(GetFocus());
    return focused && focused->control->kind == ControlKind::ListView;
}

// For the focused row, with the menu's corner at the bottom left of the row's visible part; nothing
// without rows or without a focused row.
void Win32Dialog::SendContextMenu(HWND list, int id)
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
    Dispatch(message);
}

INT_PTR CALLBACK Win32Dialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* native = message == WM_INITDIALOG ? reinterpret_cast<Win32Dialog*>(lParam)
                                            : reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    INT_PTR result = FALSE;
    // A message whose handling failed counts as handled: the dialog manager's own handling of it
    // (WM_CLOSE's cancel, a window menu command) would go on with a command that has just failed.
    const bool handled = RunGuarded(native ? &native->TheDialog() : nullptr, [&] {
        if (message == WM_INITDIALOG) {
            result = native->Initialise(window);
        } else if (native && native->window == window) {
            result = native->Handle(message, wParam, lParam);
        }
    });
    return handled ? result : TRUE;
}

INT_PTR Win32Dialog::Notify(const NMHDR& header, LPARAM lParam)
{
    const HWND self = window;
    const int id = static_cast<int>(header.idFrom);
    switch (header.code) {
    case NM_RCLICK:
    case NM_DBLCLK: {
        // Only a list view sends these with the row (NMITEMACTIVATE); other senders' carry no more
        // than the header.
        const Control* from = FindControlWindow(header.hwndFrom);
        if (!from || from->window != header.hwndFrom || from->control->kind != ControlKind::ListView) return FALSE;
        Message notification{header.code == NM_RCLICK ? Event::RightClick : Event::DoubleClick, id,
                             reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem};
        Dispatch(notification);
        break;
    }
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        const bool selectionChanged =
            (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED);
        if (!selectionChanged || deletingItems) return FALSE;
        Message changed{Event::ItemChanged, id, change->iItem};
        Dispatch(changed);
        break;
    }
    case LVN_KEYDOWN: {
        // The list view takes the keys without passing them on, so the menu keys are read here; the
        // WM_CONTEXTMENU that the platform may still make of the same press then asks no more.
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        menuKeyHandled_ = IsMenuKey(key);
        if (menuKeyHandled_) SendContextMenu(header.hwndFrom, id);
        break;
    }
    case LVN_COLUMNCLICK: {
        // The header's click, as the list passes it on; the header's own id is 0.
        Message click{Event::HeaderClick, 0, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem};
        Dispatch(click);
        break;
    }
    default: return FALSE;
    }
    if (window == self) SetResult(self, 0);
    return TRUE;
}

INT_PTR Win32Dialog::SetCursorMessage(WPARAM wParam, LPARAM lParam)
{
    const HWND self = window;
    if (BusyCursor::IsShown()) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        SetResult(self, TRUE);
        return TRUE;
    }
    if (LOWORD(lParam) != HTCLIENT) return FALSE;  // the frame's sizing cursors
    const auto under = reinterpret_cast<HWND>(wParam);
    const Control* entry = under == self ? nullptr : FindControlWindow(under);
    if (under != self && !entry) return FALSE;
    const std::optional<Cursor>* shown = SetCursorOver(entry ? static_cast<int>(entry - controls.data()) : -1);
    if (!shown || window != self) return TRUE;  // the handler closed the window
    if (!*shown) return FALSE;
    SetCursor((*shown)->Data()->cursor);
    SetResult(self, TRUE);
    return TRUE;
}

INT_PTR Win32Dialog::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        // BN_CLICKED from buttons and check boxes, STN_CLICKED from notifying statics, and IDOK or
        // IDCANCEL from the dialog manager's Enter and Escape: all have notification code 0.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        Message click{Event::Click, static_cast<int>(static_cast<short>(LOWORD(wParam)))};
        Dispatch(click);
        return TRUE;
    }
    case WM_NOTIFY: return Notify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
    case WM_SYSCOMMAND: {
        if (IsRowMenuKeyRelease(wParam, lParam)) return TRUE;
        systemCommandPosition_ = lParam;
        Message command{Event::SystemCommand, static_cast<int>(wParam)};
        Dispatch(command);
        return TRUE;
    }
    case WM_CONTEXTMENU: {
        // -1: from the keyboard (Shift+F10 or the Menu key), not from a click.
        if (lParam != -1 && static_cast<DWORD>(lParam) != 0xFFFFFFFF) return FALSE;
        const Control* entry = FindControlWindow(reinterpret_cast<HWND>(wParam));
        if (!entry || entry->control->kind != ControlKind::ListView) return FALSE;
        if (!std::exchange(menuKeyHandled_, false)) SendContextMenu(entry->window, entry->control->id);
        return TRUE;
    }
    case WM_CLOSE: {
        // The close box asks the dialog to cancel, unless a disabled Cancel button says no.
        if (inputBlocked) return TRUE;
        const Control* cancel = Find(kIdCancel);
        if (cancel && !IsWindowEnabled(cancel->window)) return TRUE;
        Message click{Event::Click, kIdCancel};
        Dispatch(click);
        return TRUE;
    }
    case WM_SETCURSOR: return SetCursorMessage(wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        const Control* entry = FindControlWindow(reinterpret_cast<HWND>(lParam));
        if (!entry || !entry->textColour) return FALSE;
        // Only the text takes the colour; the background stays the dialog's.
        const auto dc = reinterpret_cast<HDC>(wParam);
        const int background = message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE;
        SetTextColor(dc, static_cast<COLORREF>(*entry->textColour));
        SetBkColor(dc, GetSysColor(background));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(background));
    }
    case WM_INITMENU:
        // Items appended to the window menu after the initialisation show from its next opening on.
        if (const Menu* menu = TheDialog().GetSystemMenu()) ShowWindowMenu(*menu);
        return FALSE;
    case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(WindowIcon(*this, true));
    case WM_DPICHANGED:
        // FALSE: the dialog manager goes on to rescale the font and the controls (per-monitor v2); the
        // captions are fitted in the new font once it has.
        ChangeDpi(*this, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        TheDialog().Post([this] { FitCaptions(*this); });
        return FALSE;
    case kRunPostedCall: {
        if (posts_.empty()) return TRUE;
        const std::function<void()> call = std::move(posts_.front());
        posts_.pop_front();
        call();
        return TRUE;
    }
    case WM_NCDESTROY:
        std::erase(ModelessWindows(), window);
        ReleaseCaptionFonts(*this);
        window = nullptr;
        controls.clear();
        posts_.clear();
        return FALSE;
    default: return FALSE;
    }
}

void Win32Dialog::RunModal(const Dialog* owner)
{
    StartUiThread();
    templateBytes_ = BuildDialogTemplate(TheDialog().Template());
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(templateBytes_.data()),
                            owner ? DialogHandle(*owner) : nullptr, Procedure, reinterpret_cast<LPARAM>(this));
}

void Win32Dialog::Create(const Dialog* owner)
{
    StartUiThread();
    templateBytes_ = BuildDialogTemplate(TheDialog().Template());
    HWND made =
        CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(templateBytes_.data()),
                                   owner ? DialogHandle(*owner) : nullptr, Procedure, reinterpret_cast<LPARAM>(this));
    if (made) ModelessWindows().push_back(made);
}

void Win32Dialog::End(int result, bool modal)
{
    if (modal) {
        ::EndDialog(window, result);
    } else {
        ShowWindow(window, SW_HIDE);
    }
}

void Win32Dialog::Destroy(int result, bool modal)
{
    systemMenuShown_ = 0;
    if (window) {
        std::erase(ModelessWindows(), window);
        if (modal) {
            ::EndDialog(window, result);
        } else {
            ::DestroyWindow(window);
        }
    }
    window = nullptr;
    controls.clear();
    posts_.clear();
}

AnsiString Win32Dialog::WindowText() const { return FromWide(WindowTextOf(window)); }

PixelRect Win32Dialog::ClientRect() const
{
    RECT client;
    GetClientRect(window, &client);
    return {0, 0, client.right, client.bottom};
}

// Read again while the window exists: the dialog manager changes the font when the DPI changes.
BaseUnits Win32Dialog::Units() const
{
    if (window) units_ = BaseUnitsOf(window);
    return units_;
}

void Win32Dialog::ShowIcon(bool big) { ShowWindowIcon(*this, big); }

void Win32Dialog::DefaultSystemCommand(int command)
{
    DefWindowProcW(window, WM_SYSCOMMAND, static_cast<WPARAM>(command), systemCommandPosition_);
}

void Win32Dialog::Post(std::function<void()> call)
{
    posts_.push_back(std::move(call));
    PostMessageW(window, kRunPostedCall, 0, 0);
}

AnsiString Win32Dialog::Text(std::size_t index) const { return FromWide(WindowTextOf(controls.at(index).window)); }

void Win32Dialog::SetText(std::size_t index, const AnsiString& text)
{
    Control& entry = controls.at(index);
    SetWindowTextW(entry.window, ToWide(text).c_str());
    FitCaption(*this, entry);
}

void Win32Dialog::Enable(std::size_t index, bool enable) { EnableWindow(controls.at(index).window, enable); }

bool Win32Dialog::IsEnabled(std::size_t index) const { return IsWindowEnabled(controls.at(index).window); }

void Win32Dialog::Show(std::size_t index, bool show)
{
    ShowWindow(controls.at(index).window, show ? SW_SHOWNA : SW_HIDE);
}

bool Win32Dialog::IsVisible(std::size_t index) const
{
    return GetWindowLongW(controls.at(index).window, GWL_STYLE) & WS_VISIBLE;
}

int Win32Dialog::Check(std::size_t index) const
{
    const Control& entry = controls.at(index);
    if (entry.control->kind != ControlKind::AutoCheckBox) return kUnchecked;
    return static_cast<int>(SendMessageW(entry.window, BM_GETCHECK, 0, 0));
}

void Win32Dialog::SetCheck(std::size_t index, int state)
{
    const Control& entry = controls.at(index);
    if (entry.control->kind == ControlKind::AutoCheckBox)
        SendMessageW(entry.window, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

PixelRect Win32Dialog::Rect(std::size_t index) const
{
    RECT place;
    GetWindowRect(controls.at(index).window, &place);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

void Win32Dialog::SetAccessibleName(std::size_t index, const AnsiString& name)
{
    detail::SetAccessibleName(controls.at(index).window, ToWide(name));
}

void Win32Dialog::SetTextColour(std::size_t index, std::optional<std::uint32_t> colour)
{
    controls.at(index).textColour = colour;
}

int Win32Dialog::FocusedIndex() const
{
    HWND focused = GetFocus();
    if (!focused) return -1;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].window == focused || IsChild(controls[i].window, focused)) return static_cast<int>(i);
    }
    return -1;
}

bool Win32Dialog::TakesFocus(std::size_t index) const
{
    HWND control = controls.at(index).window;
    return IsWindowEnabled(control) && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
}

// As the dialog manager moves the focus, so that a push button that takes it becomes the default one.
void Win32Dialog::Focus(std::size_t index)
{
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(controls.at(index).window), TRUE);
}

}  // namespace detail

HWND DialogHandle(const Dialog& dialog) { return detail::Win32Dialog::Of(dialog).window; }

HWND ControlHandle(const Dialog& dialog, int id)
{
    const detail::Win32Dialog::Control* entry = detail::Win32Dialog::Of(dialog).Find(id);
    return entry ? entry->window : nullptr;
}

HWND ControlHandleAt(const Dialog& dialog, std::size_t index)
{
    const detail::Win32Dialog& native = detail::Win32Dialog::Of(dialog);
    return native.window && index < native.controls.size() ? native.controls[index].window : nullptr;
}

bool TranslateModelessDialogMessage(MSG& message)
{
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    for (HWND window : detail::ModelessWindows()) {
        if (window == root) return IsDialogMessageW(window, &message);
    }
    return false;
}

}  // namespace ui
