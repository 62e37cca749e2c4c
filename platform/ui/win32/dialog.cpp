#include "platform/ui/dialog.h"

#include "platform/ui/win32/detail/windows_api.h"

#include <algorithm>
#include <utility>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/detail/modal_hook.h"
#include "platform/ui/detail/standard_cursor.h"
#include "platform/ui/win32/detail/accessible_name.h"
#include "platform/ui/win32/detail/caption_fit.h"
#include "platform/ui/win32/detail/dialog_state.h"
#include "platform/ui/win32/detail/dpi.h"
#include "platform/ui/win32/detail/image_data.h"
#include "platform/ui/win32/detail/read_menu.h"
#include "platform/ui/win32/detail/template_builder.h"
#include "platform/ui/win32/detail/ui_thread.h"
#include "platform/ui/win32/detail/wide_text.h"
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

}  // namespace

namespace detail {

std::vector<HWND>& ModelessWindows()
{
    static std::vector<HWND> windows;
    return windows;
}

void DialogAccess::Initialise(Dialog& dialog, HWND window)
{
    Dialog::State& state = *dialog.state_;
    state.window = window;
    state.units = BaseUnitsOf(window);
    state.dpi = WindowDpi(window);

    // The dialog manager creates the controls in template order, each after the one before.
    HWND child = GetWindow(window, GW_CHILD);
    for (const ControlTemplate& control : dialog.template_.controls) {
        if (!child) break;
        state.controls.push_back({&control, child, std::nullopt, std::nullopt, {}});
        child = GetWindow(child, GW_HWNDNEXT);
    }
    for (const AccessibleName& name : dialog.template_.accessibleNames) {
        if (const DialogState::Control* entry = state.Find(name.id))
            SetAccessibleName(entry->window, TemplateText(name.name));
    }
    dialog.commands_.messageMap = dialog.GetMessageMap();
    if (dialog.template_.styles & kSystemMenu) {
        if (HMENU menu = ::GetSystemMenu(window, FALSE)) {
            state.systemMenu = ReadMenu(menu);
            state.systemMenuShown = state.systemMenu->Items().size();
        }
    }
    ShowIcons(state);
    state.handOff = std::make_shared<HandOffTarget>();
    state.handOff->window = &dialog;
    state.handOff->open = true;
    state.open = true;
}

namespace {

// What the window menu holds beyond what the platform gave it: the items the dialog appended.
void ShowAppendedMenuItems(DialogState& state)
{
    if (!state.systemMenu || !state.window) return;
    HMENU menu = ::GetSystemMenu(state.window, FALSE);
    const std::vector<MenuItem>& items = state.systemMenu->Items();
    for (; state.systemMenuShown < items.size(); ++state.systemMenuShown) {
        const MenuItem& item = items[state.systemMenuShown];
        if (item.command == kSeparator) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(item.command), ToWide(item.text).c_str());
        }
    }
}

bool IsMenuKey(WORD key) { return key == VK_APPS || (key == VK_F10 && GetKeyState(VK_SHIFT) < 0); }

// The platform makes a released F10 the window menu's keyboard mode (SC_KEYMENU without a character),
// Shift held or not. In a list Shift+F10 is the row menu's key: where no menu took the release (no
// rows, no focused row), that mode would take the user's next key, so it stays shut.
bool IsRowMenuKeyRelease(DialogState& state, WPARAM command, LPARAM character)
{
    if ((command & 0xFFF0) != SC_KEYMENU || character != 0 || GetKeyState(VK_SHIFT) >= 0) return false;
    const DialogState::Control* focused = state.FindControlWindow(GetFocus());
    return focused && focused->control->kind == ControlKind::ListView;
}

// For the focused row, with the menu's corner at the bottom left of the row's visible part; nothing
// without rows or without a focused row.
void SendContextMenu(Dialog& dialog, HWND list, int id)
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
    DialogAccess::Dispatch(dialog, message);
}

}  // namespace

INT_PTR CALLBACK DialogAccess::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Dialog* dialog = message == WM_INITDIALOG ? reinterpret_cast<Dialog*>(lParam)
                                              : reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    INT_PTR result = FALSE;
    // A message whose handling failed counts as handled: the dialog manager's own handling of it
    // (WM_CLOSE's cancel, a window menu command) would go on with a command that has just failed.
    if (!RunGuarded(dialog, [&] { result = Handle(window, message, wParam, lParam); })) return TRUE;
    return result;
}

INT_PTR DialogAccess::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        auto& dialog = *reinterpret_cast<Dialog*>(lParam);
        Initialise(dialog, window);
        Dialog::State& state = *dialog.state_;
        FitCaptions(state);
        dialog.DoDataExchange(Exchange::Load);
        const bool defaultFocus = dialog.OnInitDialog();
        ShowAppendedMenuItems(state);
        // A handler may destroy the window, and the controls with it.
        for (std::size_t i = 0; state.window == window && i < state.controls.size(); ++i) {
            Message colour{Event::ControlColour, state.controls[i].control->id};
            dialog.Dispatch(colour);
            if (state.window == window) state.controls[i].textColour = colour.textColour;
        }
        std::vector<std::function<void()>> pending;
        pending.swap(state.pendingPosts);
        for (std::function<void()>& call : pending) dialog.Post(std::move(call));
        if (state.modal) {
            if (const auto& hook = ModalHook()) dialog.Post([&dialog, hook] { hook(dialog); });
        }
        // TRUE: the dialog manager gives the focus to the first enabled, visible tab stop.
        return defaultFocus ? TRUE : FALSE;
    }

    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!dialog || dialog->state_->window != window) return FALSE;
    Dialog::State& state = *dialog->state_;

    switch (message) {
    case WM_COMMAND: {
        // BN_CLICKED from buttons and check boxes, STN_CLICKED from notifying statics, and IDOK or
        // IDCANCEL from the dialog manager's Enter and Escape: all have notification code 0.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        Message click{Event::Click, static_cast<int>(static_cast<short>(LOWORD(wParam)))};
        dialog->Dispatch(click);
        return TRUE;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        const int id = static_cast<int>(header->idFrom);
        switch (header->code) {
        case NM_RCLICK:
        case NM_DBLCLK: {
            // Only a list view sends these with the row (NMITEMACTIVATE); other senders' carry no more
            // than the header.
            const Dialog::State::Control* from = state.FindControlWindow(header->hwndFrom);
            if (!from || from->window != header->hwndFrom || from->control->kind != ControlKind::ListView) return FALSE;
            Message notification{header->code == NM_RCLICK ? Event::RightClick : Event::DoubleClick, id,
                                 reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem};
            dialog->Dispatch(notification);
            break;
        }
        case LVN_ITEMCHANGED: {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            const bool selectionChanged =
                (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED);
            if (!selectionChanged || state.deletingItems) return FALSE;
            Message changed{Event::ItemChanged, id, change->iItem};
            dialog->Dispatch(changed);
            break;
        }
        case LVN_KEYDOWN: {
            // The list view takes the keys without passing them on, so the menu keys are read here; the
            // WM_CONTEXTMENU that the platform may still make of the same press then asks no more.
            const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
            state.menuKeyHandled = IsMenuKey(key);
            if (state.menuKeyHandled) SendContextMenu(*dialog, header->hwndFrom, id);
            break;
        }
        case LVN_COLUMNCLICK: {
            // The header's click, as the list passes it on; the header's own id is 0.
            Message click{Event::HeaderClick, 0, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem};
            dialog->Dispatch(click);
            break;
        }
        default: return FALSE;
        }
        if (dialog->state_->window == window) SetResult(window, 0);
        return TRUE;
    }
    case WM_SYSCOMMAND: {
        if (IsRowMenuKeyRelease(state, wParam, lParam)) return TRUE;
        state.systemCommandPosition = lParam;
        Message command{Event::SystemCommand, static_cast<int>(wParam)};
        dialog->Dispatch(command);
        return TRUE;
    }
    case WM_CONTEXTMENU: {
        // -1: from the keyboard (Shift+F10 or the Menu key), not from a click.
        if (lParam != -1 && static_cast<DWORD>(lParam) != 0xFFFFFFFF) return FALSE;
        const auto from = reinterpret_cast<HWND>(wParam);
        const Dialog::State::Control* entry = state.FindControlWindow(from);
        if (!entry || entry->control->kind != ControlKind::ListView) return FALSE;
        if (!std::exchange(state.menuKeyHandled, false)) SendContextMenu(*dialog, entry->window, entry->control->id);
        return TRUE;
    }
    case WM_CLOSE: {
        // The close box asks the dialog to cancel, unless a disabled Cancel button says no.
        if (state.inputBlocked) return TRUE;
        const Dialog::State::Control* cancel = state.Find(kIdCancel);
        if (cancel && !IsWindowEnabled(cancel->window)) return TRUE;
        Message click{Event::Click, kIdCancel};
        dialog->Dispatch(click);
        return TRUE;
    }
    case WM_SETCURSOR: {
        if (BusyCursor::IsShown()) {
            SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            SetResult(window, TRUE);
            return TRUE;
        }
        if (LOWORD(lParam) != HTCLIENT) return FALSE;  // the frame's sizing cursors
        const auto under = reinterpret_cast<HWND>(wParam);
        Dialog::State::Control* entry = under == window ? nullptr : state.FindControlWindow(under);
        if (under != window && !entry) return FALSE;
        Message setCursor{Event::SetCursor, entry ? entry->control->id : 0};
        dialog->Dispatch(setCursor);
        if (dialog->state_->window != window) return TRUE;  // the handler closed the window
        std::optional<Cursor>& shown = entry ? entry->cursor : state.windowCursor;
        shown.reset();
        if (setCursor.cursor && !setCursor.cursor->IsNull()) shown = setCursor.cursor;
        if (!shown) return FALSE;
        SetCursor(shown->Data()->cursor);
        SetResult(window, TRUE);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        const Dialog::State::Control* entry = state.FindControlWindow(reinterpret_cast<HWND>(lParam));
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
        ShowAppendedMenuItems(state);
        return FALSE;
    case WM_QUERYDRAGICON: return reinterpret_cast<INT_PTR>(WindowIcon(state, true));
    case WM_DPICHANGED:
        // FALSE: the dialog manager goes on to rescale the font and the controls (per-monitor v2); the
        // captions are fitted in the new font once it has.
        ChangeDpi(state, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        dialog->Post([&state] { FitCaptions(state); });
        return FALSE;
    case kRunPostedCall: {
        if (state.posts.empty()) return TRUE;
        const std::function<void()> call = std::move(state.posts.front());
        state.posts.pop_front();
        if (state.open) call();
        return TRUE;
    }
    case WM_NCDESTROY:
        std::erase(ModelessWindows(), window);
        ReleaseCaptionFonts(state);
        state.window = nullptr;
        state.controls.clear();
        state.posts.clear();
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace detail

Dialog::Dialog(const DialogTemplate& dialogTemplate, Dialog* owner)
    : template_(dialogTemplate), requestedOwner_(owner), state_(std::make_unique<State>())
{
}

Dialog::~Dialog() { DestroyWindow(); }

void Dialog::BuildWindow()
{
    State& state = *state_;
    detail::StartUiThread();
    state.owner =
        requestedOwner_ ? requestedOwner_ : (detail::ModalRuns().empty() ? nullptr : detail::ModalRuns().back());
    state.result = 0;
    state.templateBytes = detail::BuildDialogTemplate(template_);
}

int Dialog::RunModal()
{
    State& state = *state_;
    if (state.window) return state.result;
    BuildWindow();
    state.modal = true;
    HWND owner = state.owner ? DialogHandle(*state.owner) : nullptr;
    detail::ModalRuns().push_back(this);
    {
        const detail::StandardCursorScope standardCursor;
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                reinterpret_cast<LPCDLGTEMPLATEW>(state.templateBytes.data()), owner,
                                detail::DialogAccess::Procedure, reinterpret_cast<LPARAM>(this));
    }
    detail::ModalRuns().pop_back();
    state.modal = false;
    const int result = state.result;
    DestroyWindow();
    return result;
}

void Dialog::Create()
{
    State& state = *state_;
    if (state.window) return;
    BuildWindow();
    HWND owner = state.owner ? DialogHandle(*state.owner) : nullptr;
    HWND window = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEW>(state.templateBytes.data()), owner,
                                             detail::DialogAccess::Procedure, reinterpret_cast<LPARAM>(this));
    if (window) detail::ModelessWindows().push_back(window);
}

void Dialog::DestroyWindow()
{
    State& state = *state_;
    state.open = false;
    state.handOff->open = false;
    state.systemMenu.reset();
    state.systemMenuShown = 0;
    state.windowCursor.reset();
    state.pendingPosts.clear();
    if (HWND window = state.window) {
        std::erase(detail::ModelessWindows(), window);
        if (state.modal) {
            ::EndDialog(window, state.result);
        } else {
            ::DestroyWindow(window);
        }
    }
    state.window = nullptr;
    state.controls.clear();
    state.posts.clear();
}

void Dialog::EndDialog(int result)
{
    State& state = *state_;
    state.result = result;
    state.open = false;
    state.handOff->open = false;
    if (!state.window) return;
    if (state.modal) {
        ::EndDialog(state.window, result);
    } else {
        ShowWindow(state.window, SW_HIDE);
    }
}

bool Dialog::IsOpen() const { return state_->open; }
bool Dialog::IsActive() const { return state_->window && GetForegroundWindow() == state_->window; }
int Dialog::Result() const { return state_->result; }
Dialog* Dialog::Owner() const { return state_->owner; }

// Read again while the window exists: the dialog manager changes the font when the DPI changes.
BaseUnits Dialog::GetBaseUnits() const
{
    if (state_->window) state_->units = BaseUnitsOf(state_->window);
    return state_->units;
}

PixelRect Dialog::ControlRect(int id) const
{
    const State::Control* entry = state_->Find(id);
    if (!entry) return {};
    RECT place;
    GetWindowRect(entry->window, &place);
    MapWindowPoints(nullptr, state_->window, reinterpret_cast<POINT*>(&place), 2);
    return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

PixelRect Dialog::ClientRect() const
{
    if (!state_->window) return {};
    RECT client;
    GetClientRect(state_->window, &client);
    return {0, 0, client.right, client.bottom};
}

bool Dialog::HasControl(int id) const { return state_->Find(id) != nullptr; }

AnsiString Dialog::GetControlText(int id) const
{
    const State::Control* entry = state_->Find(id);
    return entry ? detail::FromWide(detail::WindowTextOf(entry->window)) : AnsiString();
}

void Dialog::SetControlText(int id, const AnsiString& text)
{
    State::Control* entry = state_->Find(id);
    if (!entry) return;
    SetWindowTextW(entry->window, detail::ToWide(text).c_str());
    detail::FitCaption(*state_, *entry);
}

void Dialog::EnableControl(int id, bool enable)
{
    if (State::Control* entry = state_->Find(id)) EnableWindow(entry->window, enable);
}

bool Dialog::IsControlEnabled(int id) const
{
    const State::Control* entry = state_->Find(id);
    return entry && IsWindowEnabled(entry->window);
}

void Dialog::ShowControl(int id, bool show)
{
    if (State::Control* entry = state_->Find(id)) ShowWindow(entry->window, show ? SW_SHOWNA : SW_HIDE);
}

bool Dialog::IsControlVisible(int id) const
{
    const State::Control* entry = state_->Find(id);
    return entry && (GetWindowLongW(entry->window, GWL_STYLE) & WS_VISIBLE);
}

int Dialog::GetCheck(int id) const
{
    const State::Control* entry = state_->Find(id);
    if (!entry || entry->control->kind != ControlKind::AutoCheckBox) return kUnchecked;
    return static_cast<int>(SendMessageW(entry->window, BM_GETCHECK, 0, 0));
}

void Dialog::SetCheck(int id, int state)
{
    const State::Control* entry = state_->Find(id);
    if (entry && entry->control->kind == ControlKind::AutoCheckBox)
        SendMessageW(entry->window, BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

int Dialog::FocusedControl() const
{
    HWND focused = GetFocus();
    const State::Control* entry = focused && state_->window ? state_->FindControlWindow(focused) : nullptr;
    return entry ? entry->control->id : 0;
}

Cursor Dialog::ControlCursor(int id) const
{
    const std::optional<Cursor>* shown = nullptr;
    if (id == 0) {
        shown = &state_->windowCursor;
    } else if (const State::Control* entry = state_->Find(id)) {
        shown = &entry->cursor;
    }
    return shown && *shown ? **shown : Cursor();
}

AnsiString Dialog::GetWindowText() const
{
    return state_->window ? detail::FromWide(detail::WindowTextOf(state_->window)) : Ansi(template_.caption);
}

void Dialog::SetIcon(const Icon& icon, bool big)
{
    (big ? state_->bigIcon : state_->smallIcon) = icon;
    if (state_->window) detail::ShowWindowIcon(*state_, big);
}

Icon Dialog::GetIcon(bool big) const { return big ? state_->bigIcon : state_->smallIcon; }

Menu* Dialog::GetSystemMenu() { return state_->systemMenu ? &*state_->systemMenu : nullptr; }

void Dialog::DefaultSystemCommand(int command)
{
    if (state_->window)
        DefWindowProcW(state_->window, WM_SYSCOMMAND, static_cast<WPARAM>(command), state_->systemCommandPosition);
}

void Dialog::ShowPopupMenu(const Menu& menu, ScreenPoint at)
{
    if (!state_->window) return;
    const int command = CurrentPopupMenuService().Track(menu, at, *this);
    if (command == 0) return;
    Post([this, command] {
        Message message{Event::Command, command};
        Dispatch(message);
    });
}

HandOff Dialog::GetHandOff() const { return HandOff(state_->handOff); }

void Dialog::Post(std::function<void()> call)
{
    State& state = *state_;
    if (!state.window) {
        state.pendingPosts.push_back(std::move(call));
        return;
    }
    state.posts.push_back(std::move(call));
    PostMessageW(state.window, kRunPostedCall, 0, 0);
}

std::size_t Dialog::ControlCount() const { return state_->window ? state_->controls.size() : 0; }

int Dialog::FocusedControlIndex() const
{
    HWND focused = GetFocus();
    if (!focused || !state_->window) return -1;
    const std::vector<State::Control>& controls = state_->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].window == focused || IsChild(controls[i].window, focused)) return static_cast<int>(i);
    }
    return -1;
}

bool Dialog::ControlTakesFocus(std::size_t index) const
{
    HWND control = state_->controls.at(index).window;
    return IsWindowEnabled(control) && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
}

// As the dialog manager moves the focus, so that a push button that takes it becomes the default one.
void Dialog::FocusControlAt(std::size_t index)
{
    SendMessageW(state_->window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(state_->controls.at(index).window), TRUE);
}

HWND DialogHandle(const Dialog& dialog) { return detail::DialogAccess::Of(dialog).window; }

HWND ControlHandle(const Dialog& dialog, int id)
{
    const detail::DialogState::Control* entry = detail::DialogAccess::Of(dialog).Find(id);
    return entry ? entry->window : nullptr;
}

HWND ControlHandleAt(const Dialog& dialog, std::size_t index)
{
    const detail::DialogState& state = detail::DialogAccess::Of(dialog);
    return state.window && index < state.controls.size() ? state.controls[index].window : nullptr;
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
