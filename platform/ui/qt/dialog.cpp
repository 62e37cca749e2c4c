#include "platform/ui/dialog.h"

#include <QTimer>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/detail/modal_hook.h"
#include "platform/ui/detail/standard_cursor.h"
#include "platform/ui/qt/detail/caption_fit.h"
#include "platform/ui/qt/detail/controls.h"
#include "platform/ui/qt/detail/dialog_font.h"
#include "platform/ui/qt/detail/dialog_state.h"
#include "platform/ui/qt/detail/image_data.h"
#include "platform/ui/qt/detail/list_widget.h"
#include "platform/ui/qt/detail/qt_text.h"
#include "platform/ui/qt/widgets.h"

namespace ui {

namespace {

constexpr int kIconPixels = 32;

Qt::WindowFlags WindowFlags(unsigned styles)
{
    Qt::WindowFlags flags = (styles & kAppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if (styles & kCaption) flags |= Qt::WindowTitleHint;
    if (styles & kSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (styles & kMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (styles & kMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The window menu's own items, as the platform gives them to a window with these styles.
Menu StandardWindowMenu(unsigned styles)
{
    Menu menu;
    if (styles & (kMinimizeBox | kMaximizeBox)) menu.AppendItem(kScRestore, Ansi("元のサイズに戻す(&R)"));
    if (styles & kMinimizeBox) menu.AppendItem(kScMinimize, Ansi("最小化(&N)"));
    if (styles & kMaximizeBox) menu.AppendItem(kScMaximize, Ansi("最大化(&X)"));
    if (!menu.IsEmpty()) menu.AppendSeparator();
    menu.AppendItem(kScClose, Ansi("閉じる(&C)\tAlt+F4"));
    return menu;
}

// The button that Enter presses from a control that is not a push button (DM_GETDEFID).
int DefaultButton(const DialogTemplate& dialogTemplate)
{
    for (const ControlTemplate& control : dialogTemplate.controls) {
        if (control.kind == ControlKind::DefaultPushButton) return control.id;
    }
    return kIdOk;
}

QIcon WindowIcon(const Icon& big, const Icon& small)
{
    QIcon combined;
    for (const Icon* icon : {&big, &small}) {
        if (icon->IsNull()) continue;
        for (const QSize& size : icon->Data()->icon.availableSizes())
            combined.addPixmap(icon->Data()->icon.pixmap(size));
    }
    return combined;
}

}  // namespace

Dialog::State::Control* Dialog::State::FindWidget(const QWidget* widget)
{
    for (Control& entry : controls) {
        if (entry.widget == widget || entry.widget->isAncestorOf(widget)) return &entry;
    }
    return nullptr;
}

Dialog::Dialog(const DialogTemplate& dialogTemplate, Dialog* owner)
    : template_(dialogTemplate), requestedOwner_(owner), state_(std::make_unique<State>())
{
}

Dialog::~Dialog() { DestroyWindow(); }

void Dialog::BuildWindow()
{
    State& state = *state_;
    if (state.window) return;
    state.owner =
        requestedOwner_ ? requestedOwner_ : (detail::ModalRuns().empty() ? nullptr : detail::ModalRuns().back());
    state.result = 0;

    detail::UseDialogFaceForApplication();
    const QFont font = detail::DialogFont(template_.fontFace, template_.pointSize);
    state.units = detail::MeasureBaseUnits(font);
    auto* window = new detail::DialogWidget(*this, state.owner ? DialogWindow(*state.owner) : nullptr,
                                            WindowFlags(template_.styles));
    state.window = window;
    window->setFont(font);
    window->setWindowTitle(detail::TemplateText(template_.caption));
    const PixelRect client = MapDialogRect(state.units, 0, 0, template_.cx, template_.cy);
    if (template_.styles & kSizingFrame) {
        window->resize(client.width, client.height);
    } else {
        window->setFixedSize(client.width, client.height);
    }

    // Every control's notification comes from one of Qt's event handlers or signals.
    const detail::Notify notify = [this](Message& message) { detail::RunGuarded(this, [&] { Dispatch(message); }); };
    for (const ControlTemplate& control : template_.controls) {
        QWidget* widget = detail::CreateControl(control, window, notify);
        const PixelRect place = MapDialogRect(state.units, control.x, control.y, control.cx, control.cy);
        if (control.kind == ControlKind::Icon) {
            widget->setGeometry(place.x, place.y, kIconPixels, kIconPixels);
        } else {
            widget->setGeometry(place.x, place.y, place.width, place.height);
        }
        if (detail::HasCaption(control.kind)) detail::FitCaption(widget);
        if (control.kind == ControlKind::GroupBox) widget->lower();
        if (control.styles & kHidden) widget->hide();
        widget->installEventFilter(window);
        state.controls.push_back({&control, widget, std::nullopt});
    }
    for (const AccessibleName& name : template_.accessibleNames) {
        if (State::Control* entry = state.Find(name.id))
            entry->widget->setAccessibleName(detail::TemplateText(name.name));
    }
    state.defaultButton = DefaultButton(template_);

    commands_.messageMap = GetMessageMap();
    if (template_.styles & kSystemMenu) state.systemMenu = StandardWindowMenu(template_.styles);
    window->setWindowIcon(WindowIcon(state.bigIcon, state.smallIcon));
    state.handOff = std::make_shared<detail::HandOffTarget>();
    state.handOff->window = this;
    state.handOff->open = true;
    state.open = true;

    // As the dialog manager runs it inside WM_INITDIALOG: an initialisation that raises is reported
    // there, and the window opens as far as it got.
    detail::RunGuarded(this, [&] {
        DoDataExchange(Exchange::Load);
        if (OnInitDialog()) {
            for (const State::Control& entry : state.controls) {
                if ((entry.control->styles & kTabStop) && entry.widget->isEnabled() &&
                    entry.widget->isVisibleTo(window)) {
                    entry.widget->setFocus();
                    break;
                }
            }
        }
        // A handler may destroy the window, and the controls with it.
        for (std::size_t i = 0; state.window && i < state.controls.size(); ++i) {
            Message message{Event::ControlColour, state.controls[i].control->id};
            Dispatch(message);
            if (state.window && message.textColour)
                detail::SetTextColour(state.controls[i].widget, *message.textColour);
        }
    });

    std::vector<std::function<void()>> pending;
    pending.swap(state.pendingPosts);
    for (std::function<void()>& call : pending) Post(std::move(call));
}

int Dialog::RunModal()
{
    BuildWindow();
    if (const auto& hook = detail::ModalHook()) Post([this, hook] { hook(*this); });
    detail::ModalRuns().push_back(this);
    {
        const detail::StandardCursorScope standardCursor;
        if (state_->open) state_->window->exec();
    }
    detail::ModalRuns().pop_back();
    const int result = state_->result;
    DestroyWindow();
    return result;
}

void Dialog::Create()
{
    BuildWindow();
    if (state_->open) state_->window->show();
}

void Dialog::DestroyWindow()
{
    State& state = *state_;
    state.open = false;
    state.handOff->open = false;
    state.controls.clear();
    state.systemMenu.reset();
    state.windowCursor.reset();
    delete state.window.data();
}

void Dialog::EndDialog(int result)
{
    State& state = *state_;
    state.result = result;
    state.open = false;
    state.handOff->open = false;
    if (state.window) state.window->done(result);
}

bool Dialog::IsOpen() const { return state_->open; }
bool Dialog::IsActive() const { return state_->window && state_->window->isActiveWindow(); }
int Dialog::Result() const { return state_->result; }
Dialog* Dialog::Owner() const { return state_->owner; }

BaseUnits Dialog::GetBaseUnits() const { return state_->units; }

PixelRect Dialog::ControlRect(int id) const
{
    const State::Control* entry = state_->Find(id);
    if (!entry) return {};
    const QRect place = entry->widget->geometry();
    return {place.x(), place.y(), place.width(), place.height()};
}

PixelRect Dialog::ClientRect() const
{
    if (!state_->window) return {};
    return {0, 0, state_->window->width(), state_->window->height()};
}

bool Dialog::HasControl(int id) const { return state_->Find(id) != nullptr; }

AnsiString Dialog::GetControlText(int id) const
{
    const State::Control* entry = state_->Find(id);
    return entry ? detail::FromQString(detail::ControlText(entry->widget)) : AnsiString();
}

void Dialog::SetControlText(int id, const AnsiString& text)
{
    if (State::Control* entry = state_->Find(id)) detail::SetControlText(entry->widget, detail::ToQString(text));
}

void Dialog::EnableControl(int id, bool enable)
{
    State::Control* entry = state_->Find(id);
    if (!entry) return;
    if (!enable) ReleaseFocus(state_->IndexOf(*entry));
    entry->widget->setEnabled(enable);
}

bool Dialog::IsControlEnabled(int id) const
{
    const State::Control* entry = state_->Find(id);
    return entry && !entry->widget->testAttribute(Qt::WA_Disabled);
}

void Dialog::ShowControl(int id, bool show)
{
    State::Control* entry = state_->Find(id);
    if (!entry) return;
    if (!show) ReleaseFocus(state_->IndexOf(*entry));
    entry->widget->setVisible(show);
}

bool Dialog::IsControlVisible(int id) const
{
    const State::Control* entry = state_->Find(id);
    return entry && entry->widget->isVisibleTo(state_->window);
}

int Dialog::GetCheck(int id) const
{
    const State::Control* entry = state_->Find(id);
    return entry ? detail::ControlCheck(entry->widget) : kUnchecked;
}

void Dialog::SetCheck(int id, int state)
{
    if (State::Control* entry = state_->Find(id)) detail::SetControlCheck(entry->widget, state);
}

int Dialog::FocusedControl() const
{
    if (!state_->window) return 0;
    const QWidget* focused = state_->window->focusWidget();
    const State::Control* entry = focused ? state_->FindWidget(focused) : nullptr;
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
    return state_->window ? detail::FromQString(state_->window->windowTitle()) : Ansi(template_.caption);
}

void Dialog::SetIcon(const Icon& icon, bool big)
{
    (big ? state_->bigIcon : state_->smallIcon) = icon;
    if (state_->window) state_->window->setWindowIcon(WindowIcon(state_->bigIcon, state_->smallIcon));
}

Icon Dialog::GetIcon(bool big) const { return big ? state_->bigIcon : state_->smallIcon; }

Menu* Dialog::GetSystemMenu() { return state_->systemMenu ? &*state_->systemMenu : nullptr; }

void Dialog::DefaultSystemCommand(int command)
{
    QWidget* window = state_->window;
    if (!window) return;
    switch (command & 0xFFF0) {
    case kScRestore: window->showNormal(); break;
    case kScMinimize: window->showMinimized(); break;
    case kScMaximize: window->showMaximized(); break;
    case kScClose: {
        Message message{Event::Click, kIdCancel};  // WM_CLOSE of a dialog: its Cancel command
        Dispatch(message);
        break;
    }
    default: break;
    }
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
    if (!state_->window) {
        state_->pendingPosts.push_back(std::move(call));
        return;
    }
    QTimer::singleShot(0, state_->window.data(), [this, call = std::move(call)] {
        detail::RunGuarded(this, [&] {
            if (state_->open) call();
        });
    });
}

QWidget* DialogWindow(const Dialog& dialog) { return dialog.state_->window; }

QWidget* ControlWidget(const Dialog& dialog, int id)
{
    const Dialog::State::Control* entry = dialog.state_->Find(id);
    return entry ? entry->widget : nullptr;
}

QWidget* ControlWidgetAt(const Dialog& dialog, std::size_t index)
{
    const Dialog::State& state = *dialog.state_;
    return state.window && index < state.controls.size() ? state.controls[index].widget : nullptr;
}

}  // namespace ui
