// What a Dialog keeps and does the same over every window system: its runs and their owners, the open
// state and the result, the calls posted to it, the cursors its handlers chose, its icons and window
// menu, and what a derived dialog does unless it says otherwise. The window and its controls are the
// window system's part (native_dialog.h).
#include "platform/ui/dialog.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/detail/hand_off_target.h"
#include "platform/ui/detail/modal_runs.h"
#include "platform/ui/detail/standard_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_observer.h"
#include "platform/ui/native_dialog.h"

namespace ui {

namespace detail {

std::vector<Dialog*>& ModalRuns()
{
    static std::vector<Dialog*> runs;
    return runs;
}

}  // namespace detail

struct Dialog::State {
    struct Control {
        const ControlTemplate* control;
        std::optional<Cursor> cursor;  // set by the last SetCursor handling
    };

    explicit State(Dialog& dialog) : native(dialog) {}

    NativeDialog native;
    std::vector<Control> controls;  // template order, while the window exists
    Dialog* owner = nullptr;
    bool modal = false;
    bool open = false;
    int result = 0;
    std::optional<Menu> systemMenu;
    std::optional<Cursor> windowCursor;
    Icon bigIcon;
    Icon smallIcon;
    std::shared_ptr<detail::HandOffTarget> handOff = std::make_shared<detail::HandOffTarget>();
    std::vector<std::function<void()>> pendingPosts;  // posted before the window existed
};

NativeDialog& NativeDialog::Of(const Dialog& dialog) { return dialog.state_->native; }

int NativeDialog::IndexOf(int id) const { return dialog_.IndexOf(id); }

const std::optional<Cursor>* NativeDialog::SetCursorOver(int index)
{
    Message message{Event::SetCursor, index < 0 ? 0 : IdAt(static_cast<std::size_t>(index))};
    Dispatch(message);
    Dialog::State& state = *dialog_.state_;
    if (!state.native.Exists()) return nullptr;
    const auto place = static_cast<std::size_t>(index);
    if (index >= 0 && place >= state.controls.size()) return nullptr;
    std::optional<Cursor>& shown = index < 0 ? state.windowCursor : state.controls[place].cursor;
    shown.reset();
    if (message.cursor && !message.cursor->IsNull()) shown = message.cursor;
    return &shown;
}

Dialog::Dialog(const DialogTemplate& dialogTemplate, Dialog* owner)
    : template_(dialogTemplate), requestedOwner_(owner), state_(std::make_unique<State>(*this))
{
}

Dialog::~Dialog() { DestroyWindow(); }

int Dialog::IndexOf(int id) const
{
    if (!state_->native.Exists()) return -1;
    for (std::size_t i = 0; i < state_->controls.size(); ++i) {
        if (state_->controls[i].control->id == id) return static_cast<int>(i);
    }
    return -1;
}

void Dialog::BeginRun()
{
    State& state = *state_;
    state.owner =
        requestedOwner_ ? requestedOwner_ : (detail::ModalRuns().empty() ? nullptr : detail::ModalRuns().back());
    state.result = 0;
}

void Dialog::WindowCreated(std::size_t controls)
{
    State& state = *state_;
    for (std::size_t i = 0; i < controls && i < template_.controls.size(); ++i)
        state.controls.push_back({&template_.controls[i], std::nullopt});
    for (const AccessibleName& name : template_.accessibleNames) {
        const int index = IndexOf(name.id);
        if (index >= 0) state.native.SetAccessibleName(static_cast<std::size_t>(index), Ansi(name.name));
    }
    commands_.messageMap = GetMessageMap();
    if (template_.styles & kSystemMenu) state.systemMenu = state.native.WindowMenu();
    state.native.ShowIcon(true);
    state.native.ShowIcon(false);
    state.handOff = std::make_shared<detail::HandOffTarget>();
    state.handOff->window = this;
    state.handOff->open = true;
    state.open = true;
}

void Dialog::InitDialog()
{
    State& state = *state_;
    DoDataExchange(Exchange::Load);
    state.native.InitialFocus(OnInitDialog());
    if (state.systemMenu && state.native.Exists()) state.native.ShowWindowMenu(*state.systemMenu);
    // A handler may destroy the window, and the controls with it.
    for (std::size_t i = 0; state.native.Exists() && i < state.controls.size(); ++i) {
        Message message{Event::ControlColour, state.controls[i].control->id};
        Dispatch(message);
        if (state.native.Exists()) state.native.SetTextColour(i, message.textColour);
    }
}

void Dialog::StartPosts()
{
    State& state = *state_;
    std::vector<std::function<void()>> pending;
    pending.swap(state.pendingPosts);
    for (std::function<void()>& call : pending) Post(std::move(call));
    if (state.modal) {
        if (ModalObserver* observer = CurrentModalObserver()) Post([this, observer] { observer->OnModalRun(*this); });
    }
}

int Dialog::RunModal()
{
    State& state = *state_;
    if (state.native.Exists()) return state.result;
    BeginRun();
    state.modal = true;
    detail::ModalRuns().push_back(this);
    {
        const detail::StandardCursorScope standardCursor;
        state.native.RunModal(state.owner);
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
    if (state.native.Exists()) return;
    BeginRun();
    state.native.Create(state.owner);
}

void Dialog::DestroyWindow()
{
    State& state = *state_;
    state.open = false;
    state.handOff->open = false;
    state.controls.clear();
    state.systemMenu.reset();
    state.windowCursor.reset();
    state.pendingPosts.clear();
    state.native.Destroy(state.result, state.modal);
}

void Dialog::EndDialog(int result)
{
    State& state = *state_;
    state.result = result;
    state.open = false;
    state.handOff->open = false;
    if (state.native.Exists()) state.native.End(result, state.modal);
}

bool Dialog::IsOpen() const { return state_->open; }
bool Dialog::IsActive() const { return state_->native.Exists() && state_->native.IsActive(); }
int Dialog::Result() const { return state_->result; }
Dialog* Dialog::Owner() const { return state_->owner; }

BaseUnits Dialog::GetBaseUnits() const { return state_->native.Units(); }

PixelRect Dialog::ControlRect(int id) const
{
    const int index = IndexOf(id);
    return index < 0 ? PixelRect{} : state_->native.Rect(static_cast<std::size_t>(index));
}

PixelRect Dialog::ClientRect() const { return state_->native.Exists() ? state_->native.ClientRect() : PixelRect{}; }

bool Dialog::HasControl(int id) const { return IndexOf(id) >= 0; }

AnsiString Dialog::GetControlText(int id) const
{
    const int index = IndexOf(id);
    return index < 0 ? AnsiString() : state_->native.Text(static_cast<std::size_t>(index));
}

void Dialog::SetControlText(int id, const AnsiString& text)
{
    const int index = IndexOf(id);
    if (index >= 0) state_->native.SetText(static_cast<std::size_t>(index), text);
}

void Dialog::EnableControl(int id, bool enable)
{
    const int index = IndexOf(id);
    if (index >= 0) state_->native.Enable(static_cast<std::size_t>(index), enable);
}

bool Dialog::IsControlEnabled(int id) const
{
    const int index = IndexOf(id);
    return index >= 0 && state_->native.IsEnabled(static_cast<std::size_t>(index));
}

void Dialog::ShowControl(int id, bool show)
{
    const int index = IndexOf(id);
    if (index >= 0) state_->native.Show(static_cast<std::size_t>(index), show);
}

bool Dialog::IsControlVisible(int id) const
{
    const int index = IndexOf(id);
    return index >= 0 && state_->native.IsVisible(static_cast<std::size_t>(index));
}

int Dialog::GetCheck(int id) const
{
    const int index = IndexOf(id);
    return index < 0 ? kUnchecked : state_->native.Check(static_cast<std::size_t>(index));
}

void Dialog::SetCheck(int id, int state)
{
    const int index = IndexOf(id);
    if (index >= 0) state_->native.SetCheck(static_cast<std::size_t>(index), state);
}

int Dialog::FocusedControl() const
{
    const int index = FocusedControlIndex();
    return index < 0 ? 0 : state_->controls[static_cast<std::size_t>(index)].control->id;
}

Cursor Dialog::ControlCursor(int id) const
{
    const std::optional<Cursor>* shown = nullptr;
    if (id == 0) {
        shown = &state_->windowCursor;
    } else if (const int index = IndexOf(id); index >= 0) {
        shown = &state_->controls[static_cast<std::size_t>(index)].cursor;
    }
    return shown && *shown ? **shown : Cursor();
}

AnsiString Dialog::GetWindowText() const
{
    return state_->native.Exists() ? state_->native.WindowText() : Ansi(template_.caption);
}

void Dialog::SetIcon(const Icon& icon, bool big)
{
    (big ? state_->bigIcon : state_->smallIcon) = icon;
    if (state_->native.Exists()) state_->native.ShowIcon(big);
}

Icon Dialog::GetIcon(bool big) const { return big ? state_->bigIcon : state_->smallIcon; }

Menu* Dialog::GetSystemMenu() { return state_->systemMenu ? &*state_->systemMenu : nullptr; }

void Dialog::DefaultSystemCommand(int command)
{
    if (state_->native.Exists()) state_->native.DefaultSystemCommand(command);
}

void Dialog::ShowPopupMenu(const Menu& menu, ScreenPoint at)
{
    if (!state_->native.Exists()) return;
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
    if (!state.native.Exists()) {
        state.pendingPosts.push_back(std::move(call));
        return;
    }
    state.native.Post([this, call = std::move(call)] {
        if (state_->open) call();
    });
}

std::size_t Dialog::ControlCount() const { return state_->native.Exists() ? state_->controls.size() : 0; }

int Dialog::FocusedControlIndex() const { return state_->native.Exists() ? state_->native.FocusedIndex() : -1; }

bool Dialog::ControlTakesFocus(std::size_t index) const { return state_->native.TakesFocus(index); }

void Dialog::FocusControlAt(std::size_t index) { state_->native.Focus(index); }

void Dialog::ShowErrorMessage(const AnsiString& text, const AnsiString& caption)
{
    ShowMessageBox(this, text, caption, MessageIcon::Error);
}

void Dialog::DoDataExchange(Exchange) {}
bool Dialog::OnInitDialog() { return true; }
MessageMap Dialog::GetMessageMap() { return {}; }

void Dialog::OnOK()
{
    DoDataExchange(Exchange::Save);
    EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

}  // namespace ui
