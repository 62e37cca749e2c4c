// The Win32 half of a dialog: the dialog manager makes the window and its controls from the template
// in memory, and the dialog procedure turns their messages into the dialog's.
#include "platform/ui/win32/detail/windows_api.h"

#include <utility>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/win32/detail/accessible_name.h"
#include "platform/ui/win32/detail/dpi.h"
#include "platform/ui/win32/detail/template_builder.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/win32_caption_fit.h"
#include "platform/ui/win32/detail/win32_image_data.h"
#include "platform/ui/win32/detail/win32_ui_thread.h"
#include "platform/ui/win32/detail/win32_window.h"
#include "platform/ui/win32/window_handles.h"

namespace ui {

using namespace detail;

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

}  // namespace

NativeDialog::NativeDialog(Dialog& dialog) : dialog_(dialog), window_(std::make_unique<Window>(*this)) {}
NativeDialog::~NativeDialog() = default;

namespace detail {

std::vector<HWND>& ModelessWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

}  // namespace detail

Dialog* NativeDialog::Window::DialogOfWindow(HWND window)
{
    auto* own = reinterpret_cast<Window*>(GetWindowLongPtrW(window, DWLP_USER));
    return own && own->window == window ? &own->TheDialog() : nullptr;
}

INT_PTR NativeDialog::Window::Initialise(HWND made)
{
    SetWindowLongPtrW(made, DWLP_USER, reinterpret_cast<LONG_PTR>(this));
    window = made;
    units = BaseUnitsOf(window);
    dpi = WindowDpi(window);
    // The dialog manager creates the controls in template order, each after the one before.
    HWND child = GetWindow(window, GW_CHILD);
    for (const ControlTemplate& control : TheDialog().Template().controls) {
        if (!child) break;
        controls.push_back({&control, child, std::nullopt});
        child = GetWindow(child, GW_HWNDNEXT);
    }
    native.WindowCreated(controls.size());
    ShowIconImages(*this);
    FitCaptions(*this);
    native.InitDialog();
    native.StartPosts();
    // TRUE: the dialog manager gives the focus to the first enabled, visible tab stop.
    return defaultFocus ? TRUE : FALSE;
}

INT_PTR CALLBACK NativeDialog::Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* own = message == WM_INITDIALOG ? reinterpret_cast<Window*>(lParam)
                                         : reinterpret_cast<Window*>(GetWindowLongPtrW(window, DWLP_USER));
    INT_PTR result = FALSE;
    // A message whose handling failed counts as handled: the dialog manager's own handling of it
    // (WM_CLOSE's cancel, a window menu command) would go on with a command that has just failed.
    const bool handled = RunGuarded(own ? &own->TheDialog() : nullptr, [&] {
        if (message == WM_INITDIALOG) {
            result = own->Initialise(window);
        } else if (own && own->window == window) {
            result = own->Handle(message, wParam, lParam);
        }
    });
    return handled ? result : TRUE;
}

INT_PTR NativeDialog::Window::SetCursorMessage(WPARAM wParam, LPARAM lParam)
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
    const std::optional<Cursor>* shown = native.SetCursorOver(entry ? static_cast<int>(entry - controls.data()) : -1);
    if (!shown || window != self) return TRUE;  // the handler closed the window
    if (!*shown) return FALSE;
    SetCursor((*shown)->Data()->cursor);
    SetResult(self, TRUE);
    return TRUE;
}

INT_PTR NativeDialog::Window::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        // BN_CLICKED from buttons and check boxes, STN_CLICKED from notifying statics, and IDOK or
        // IDCANCEL from the dialog manager's Enter and Escape: all have notification code 0.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        Message click{Event::Click, static_cast<int>(static_cast<short>(LOWORD(wParam)))};
        native.Dispatch(click);
        return TRUE;
    }
    case WM_NOTIFY: {
        const HWND self = window;
        if (!Notify(*reinterpret_cast<const NMHDR*>(lParam), lParam)) return FALSE;
        if (window == self) SetResult(self, 0);
        return TRUE;
    }
    case WM_SYSCOMMAND: {
        if (IsRowMenuKeyRelease(wParam, lParam)) return TRUE;
        systemCommandPosition = lParam;
        Message command{Event::SystemCommand, static_cast<int>(wParam)};
        native.Dispatch(command);
        return TRUE;
    }
    case WM_CONTEXTMENU: {
        // -1: from the keyboard (Shift+F10 or the Menu key), not from a click.
        if (lParam != -1 && static_cast<DWORD>(lParam) != 0xFFFFFFFF) return FALSE;
        const Control* entry = FindControlWindow(reinterpret_cast<HWND>(wParam));
        if (!entry || entry->control->kind != ControlKind::ListView) return FALSE;
        if (!std::exchange(menuKeyHandled, false)) SendContextMenu(entry->window, entry->control->id);
        return TRUE;
    }
    case WM_CLOSE: {
        // The close box asks the dialog to cancel, unless a disabled Cancel button says no.
        if (inputBlocked) return TRUE;
        const Control* cancel = Find(kIdCancel);
        if (cancel && !IsWindowEnabled(cancel->window)) return TRUE;
        Message click{Event::Click, kIdCancel};
        native.Dispatch(click);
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
        if (const Menu* menu = TheDialog().GetSystemMenu()) native.ShowWindowMenu(*menu);
        return FALSE;
    case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(WindowIcon(*this, true));
    case WM_DPICHANGED:
        // FALSE: the dialog manager goes on to rescale the font and the controls (per-monitor v2); the
        // captions are fitted in the new font once it has.
        ChangeDpi(*this, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        TheDialog().Post([this] { FitCaptions(*this); });
        return FALSE;
    case kRunPostedCall: {
        if (posts.empty()) return TRUE;
        const std::function<void()> call = std::move(posts.front());
        posts.pop_front();
        call();
        return TRUE;
    }
    case WM_NCDESTROY:
        std::erase(ModelessWindows(), window);
        ReleaseCaptionFonts(*this);
        window = nullptr;
        controls.clear();
        posts.clear();
        return FALSE;
    default: return FALSE;
    }
}

void NativeDialog::RunModal(const Dialog* owner)
{
    StartUiThread();
    window_->templateBytes = BuildDialogTemplate(TheDialog().Template());
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(window_->templateBytes.data()),
                            owner ? DialogHandle(*owner) : nullptr, Window::Procedure,
                            reinterpret_cast<LPARAM>(window_.get()));
}

void NativeDialog::Create(const Dialog* owner)
{
    StartUiThread();
    window_->templateBytes = BuildDialogTemplate(TheDialog().Template());
    HWND made = CreateDialogIndirectParamW(
        GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(window_->templateBytes.data()),
        owner ? DialogHandle(*owner) : nullptr, Window::Procedure, reinterpret_cast<LPARAM>(window_.get()));
    if (made) ModelessWindows().push_back(made);
}

bool NativeDialog::Exists() const { return window_->window != nullptr; }

void NativeDialog::End(int result, bool modal)
{
    if (modal) {
        ::EndDialog(window_->window, result);
    } else {
        ShowWindow(window_->window, SW_HIDE);
    }
}

void NativeDialog::Destroy(int result, bool modal)
{
    window_->systemMenuShown = 0;
    if (window_->window) {
        std::erase(ModelessWindows(), window_->window);
        if (modal) {
            ::EndDialog(window_->window, result);
        } else {
            ::DestroyWindow(window_->window);
        }
    }
    window_->window = nullptr;
    window_->controls.clear();
    window_->posts.clear();
}

AnsiString NativeDialog::WindowText() const { return FromWide(WindowTextOf(window_->window)); }

PixelRect NativeDialog::ClientRect() const
{
    RECT client;
    GetClientRect(window_->window, &client);
    return {0, 0, client.right, client.bottom};
}

// Read again while the window exists: the dialog manager changes the font when the DPI changes.
BaseUnits NativeDialog::Units() const
{
    if (window_->window) window_->units = BaseUnitsOf(window_->window);
    return window_->units;
}

bool NativeDialog::IsActive() const { return GetForegroundWindow() == window_->window; }

void NativeDialog::ShowIcon(bool big) { ShowWindowIcon(*window_, big); }

void NativeDialog::Post(std::function<void()> call)
{
    window_->posts.push_back(std::move(call));
    PostMessageW(window_->window, kRunPostedCall, 0, 0);
}

std::size_t NativeDialog::ControlCount() const { return window_->controls.size(); }

AnsiString NativeDialog::Text(std::size_t index) const
{
    return FromWide(WindowTextOf(window_->controls.at(index).window));
}

void NativeDialog::SetText(std::size_t index, const AnsiString& text)
{
    Window::Control& entry = window_->controls.at(index);
    SetWindowTextW(entry.window, ToWide(text).c_str());
    FitCaption(*window_, entry);
}

void NativeDialog::Enable(std::size_t index, bool enable) { EnableWindow(window_->controls.at(index).window, enable); }

bool NativeDialog::IsEnabled(std::size_t index) const { return IsWindowEnabled(window_->controls.at(index).window); }

void NativeDialog::Show(std::size_t index, bool show)
{
    ShowWindow(window_->controls.at(index).window, show ? SW_SHOWNA : SW_HIDE);
}

bool NativeDialog::IsVisible(std::size_t index) const
{
    return GetWindowLongW(window_->controls.at(index).window, GWL_STYLE) & WS_VISIBLE;
}

int NativeDialog::Check(std::size_t index) const
{
    const Window::Control& entry = window_->controls.at(index);
    if (entry.control->kind != ControlKind::AutoCheckBox) return kUnchecked;
    return static_cast<int>(SendMessageW(entry.window, BM_GETCHECK, 0, 0));
}

void NativeDialog::SetCheck(std::size_t index, int state)
{
    const Window::Control& entry = window_->controls.at(index);
    if (entry.control->kind == ControlKind::AutoCheckBox)
        SendMessageW(entry.window, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

PixelRect NativeDialog::Rect(std::size_t index) const
{
    RECT place;
    GetWindowRect(window_->controls.at(index).window, &place);
    MapWindowPoints(nullptr, window_->window, reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

void NativeDialog::SetAccessibleName(std::size_t index, const AnsiString& name)
{
    detail::SetAccessibleName(window_->controls.at(index).window, ToWide(name));
}

void NativeDialog::SetTextColour(std::size_t index, std::optional<std::uint32_t> colour)
{
    window_->controls.at(index).textColour = colour;
}

void NativeDialog::InitialFocus(bool firstTabStop) { window_->defaultFocus = firstTabStop; }

int NativeDialog::FocusedIndex() const
{
    HWND focused = GetFocus();
    if (!focused) return -1;
    for (std::size_t i = 0; i < window_->controls.size(); ++i) {
        if (window_->controls[i].window == focused || IsChild(window_->controls[i].window, focused))
            return static_cast<int>(i);
    }
    return -1;
}

bool NativeDialog::TakesFocus(std::size_t index) const
{
    HWND control = window_->controls.at(index).window;
    return IsWindowEnabled(control) && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
}

// As the dialog manager moves the focus, so that a push button that takes it becomes the default one.
void NativeDialog::Focus(std::size_t index)
{
    SendMessageW(window_->window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window_->controls.at(index).window), TRUE);
}

HWND DialogHandle(const Dialog& dialog) { return detail::Win32Dialog::Of(dialog).window; }

HWND ControlHandle(const Dialog& dialog, int id)
{
    const detail::Win32Dialog::Control* entry = detail::Win32Dialog::Of(dialog).Find(id);
    return entry ? entry->window : nullptr;
}

HWND ControlHandleAt(const Dialog& dialog, std::size_t index)
{
    const detail::Win32Dialog& own = detail::Win32Dialog::Of(dialog);
    return own.window && index < own.controls.size() ? own.controls[index].window : nullptr;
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
