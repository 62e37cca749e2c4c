// Qt's side of the keyboard focus across a command (the rule itself is in dispatch.cpp and
// command_focus_rule.cpp). Qt pushes the focus on to the next widget when the focused one is disabled
// or hidden, so the layer moves it itself.
#include "platform/ui/detail/command_focus_rule.h"
#include "platform/ui/qt/detail/dialog_state.h"

namespace ui {

namespace {

bool HasFocusIn(const QWidget* window, const QWidget* widget)
{
    const QWidget* focused = window->focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

}  // namespace

std::size_t Dialog::ControlCount() const { return state_->window ? state_->controls.size() : 0; }

int Dialog::FocusedControlIndex() const
{
    const State& state = *state_;
    const QWidget* focused = state.window ? state.window->focusWidget() : nullptr;
    if (!focused) return -1;
    for (std::size_t i = 0; i < state.controls.size(); ++i) {
        const QWidget* widget = state.controls[i].widget;
        if (widget == focused || widget->isAncestorOf(focused)) return static_cast<int>(i);
    }
    return -1;
}

bool Dialog::ControlTakesFocus(std::size_t index) const
{
    const QWidget* widget = state_->controls.at(index).widget;
    return widget->isEnabled() && widget->isVisibleTo(state_->window);
}

// Not a Tab: an edit that gets the focus back keeps its cursor and selection.
void Dialog::FocusControlAt(std::size_t index) { state_->controls.at(index).widget->setFocus(Qt::OtherFocusReason); }

void Dialog::ReleaseFocus(std::size_t from)
{
    State& state = *state_;
    const State::Control& entry = state.controls.at(from);
    if (!state.window || !HasFocusIn(state.window, entry.widget)) return;
    if (commands_.depth > 0) {
        state.window->setFocus(Qt::OtherFocusReason);  // held by the window until the command ends
        return;
    }
    const int heir = detail::FocusHeir(template_.controls, state.controls.size(), from,
                                       [this](std::size_t index) { return ControlTakesFocus(index); });
    if (heir >= 0) {
        FocusControlAt(static_cast<std::size_t>(heir));
    } else {
        state.window->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace ui
