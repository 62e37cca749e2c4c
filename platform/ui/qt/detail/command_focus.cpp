// Qt's side of the keyboard focus across a command (the rule itself is in dispatch.cpp and
// command_focus_rule.cpp). Qt pushes the focus on to the next widget when the focused one is disabled
// or hidden, so the layer moves it itself.
#include "platform/ui/detail/command_focus_rule.h"
#include "platform/ui/qt/detail/qt_dialog.h"

namespace ui::detail {

namespace {

bool HasFocusIn(const QWidget* window, const QWidget* widget)
{
    const QWidget* focused = window->focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

}  // namespace

int QtDialog::IndexOfWidget(const QWidget* widget) const
{
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (widgets[i] == widget || widgets[i]->isAncestorOf(widget)) return static_cast<int>(i);
    }
    return -1;
}

int QtDialog::FocusedIndex() const
{
    const QWidget* focused = window ? window->focusWidget() : nullptr;
    return focused ? IndexOfWidget(focused) : -1;
}

bool QtDialog::TakesFocus(std::size_t index) const
{
    const QWidget* widget = widgets.at(index);
    return widget->isEnabled() && widget->isVisibleTo(window);
}

// Not a Tab: an edit that gets the focus back keeps its cursor and selection.
void QtDialog::Focus(std::size_t index) { widgets.at(index)->setFocus(Qt::OtherFocusReason); }

void QtDialog::InitialFocus(bool firstTabStop)
{
    if (!firstTabStop) return;
    const std::span<const ControlTemplate> controls = TheDialog().Template().controls;
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if ((controls[i].styles & kTabStop) && widgets[i]->isEnabled() && widgets[i]->isVisibleTo(window)) {
            widgets[i]->setFocus();
            return;
        }
    }
}

void QtDialog::ReleaseFocus(std::size_t from)
{
    if (!window || !HasFocusIn(window, widgets.at(from))) return;
    if (InCommand()) {
        window->setFocus(Qt::OtherFocusReason);  // held by the window until the command ends
        return;
    }
    const int heir = FocusHeir(TheDialog().Template().controls, widgets.size(), from,
                               [this](std::size_t index) { return TakesFocus(index); });
    if (heir >= 0) {
        Focus(static_cast<std::size_t>(heir));
    } else {
        window->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace ui::detail
