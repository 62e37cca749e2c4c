// The keyboard focus across a command. A command may disable the very button that started it (a
// paging button at the last page), and Qt then pushes the focus on to the next widget, where the next
// Space would type a blank instead of pressing the button again. So the focus belongs to the control
// that had it when the command began, and goes back there when the command ends; a control that ended
// disabled or hidden hands it to its heir.
#include <utility>
#include <vector>

#include "platform/ui/qt/detail/dialog_state.h"

namespace ui {

namespace {

bool IsButton(const ControlTemplate& control)
{
    return control.kind == ControlKind::PushButton || control.kind == ControlKind::DefaultPushButton;
}

bool HasFocusIn(const QWidget* window, const QWidget* widget)
{
    const QWidget* focused = window->focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

}  // namespace

// As in a row of buttons: a push button beside it among the tab stops (the next, else the previous)
// when that one is enabled; else the next enabled tab stop in template order.
QWidget* Dialog::State::FocusHeir(const Control& from) const
{
    std::vector<const Control*> stops;
    std::size_t at = 0;
    for (const Control& entry : controls) {
        if (&entry == &from) at = stops.size();
        if (&entry == &from || (entry.control->styles & kTabStop)) stops.push_back(&entry);
    }
    const auto takesFocus = [&](const Control* entry) {
        return entry != &from && entry->widget->isEnabled() && entry->widget->isVisibleTo(window);
    };
    const auto buttonBeside = [&](std::size_t index) {
        return index < stops.size() && IsButton(*stops[index]->control) && takesFocus(stops[index]);
    };
    if (IsButton(*from.control)) {
        if (buttonBeside(at + 1)) return stops[at + 1]->widget;
        if (at > 0 && buttonBeside(at - 1)) return stops[at - 1]->widget;
    }
    for (std::size_t step = 1; step < stops.size(); ++step) {
        const Control* next = stops[(at + step) % stops.size()];
        if (takesFocus(next)) return next->widget;
    }
    return nullptr;
}

void Dialog::State::BeginCommand()
{
    if (commandDepth++ > 0) return;
    focusHome = window ? window->focusWidget() : nullptr;
}

void Dialog::State::EndCommand()
{
    if (--commandDepth > 0) return;
    const QPointer<QWidget> home = std::exchange(focusHome, nullptr);
    if (!open || !window || !home) return;
    const Control* entry = FindWidget(home);
    if (!entry) return;
    QWidget* target =
        (entry->widget->isEnabled() && entry->widget->isVisibleTo(window)) ? entry->widget : FocusHeir(*entry);
    // Not a Tab: an edit that gets the focus back keeps its cursor and selection.
    if (target) target->setFocus(Qt::OtherFocusReason);
}

void Dialog::State::ReleaseFocus(const Control& entry)
{
    if (!window || !HasFocusIn(window, entry.widget)) return;
    if (commandDepth > 0) {
        window->setFocus(Qt::OtherFocusReason);  // held by the window until the command ends
    } else if (QWidget* heir = FocusHeir(entry)) {
        heir->setFocus(Qt::OtherFocusReason);
    } else {
        window->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace ui
