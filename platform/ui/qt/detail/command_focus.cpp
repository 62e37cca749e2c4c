// Qt's side of the keyboard focus across a command (the rule itself is in dispatch.cpp and
// command_focus_rule.cpp). Qt pushes the focus on to the next widget when the focused one is disabled
// or hidden, so the layer moves it itself.
#include "platform/ui/detail/command_focus_rule.h"
#include "platform/ui/qt/detail/qt_window.h"

namespace ui {

namespace {

bool HasFocusIn(const QWidget* window, const QWidget* widget)
{
    const QWidget* focused = window->focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

}  // namespace

int NativeDialog::Window::IndexOfWidget(const QWidget* control) const
{
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i] == control || controls[i]->isAncestorOf(control)) return static_cast<int>(i);
    }
    return -1;
}

int NativeDialog::FocusedIndex() const
{
    const QWidget* focused = window_->widget ? window_->widget->focusWidget() : nullptr;
    return focused ? window_->IndexOfWidget(focused) : -1;
}

bool NativeDialog::TakesFocus(std::size_t index) const
{
    const QWidget* control = window_->controls.at(index);
    return control->isEnabled() && control->isVisibleTo(window_->widget);
}

// Not a Tab: an edit that gets the focus back keeps its cursor and selection.
void NativeDialog::Focus(std::size_t index) { window_->controls.at(index)->setFocus(Qt::OtherFocusReason); }

void NativeDialog::InitialFocus(bool firstTabStop)
{
    if (!firstTabStop) return;
    const std::span<const ControlTemplate> made = TheDialog().Template().controls;
    const std::vector<QWidget*>& controls = window_->controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if ((made[i].styles & kTabStop) && controls[i]->isEnabled() && controls[i]->isVisibleTo(window_->widget)) {
            controls[i]->setFocus();
            return;
        }
    }
}

void NativeDialog::Window::ReleaseFocus(std::size_t from)
{
    if (!widget || !HasFocusIn(widget, controls.at(from))) return;
    if (native.InCommand()) {
        widget->setFocus(Qt::OtherFocusReason);  // held by the window until the command ends
        return;
    }
    const int heir = detail::FocusHeir(native.TheDialog().Template().controls, controls.size(), from,
                                       [this](std::size_t index) { return native.TakesFocus(index); });
    if (heir >= 0) {
        native.Focus(static_cast<std::size_t>(heir));
    } else {
        widget->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace ui
