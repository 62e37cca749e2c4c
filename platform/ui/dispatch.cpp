// The dialog's dispatch of its messages, the same over every platform: refused commands, the message
// map and the default handling, and the keyboard focus across a command.
#include <utility>

#include "platform/ui/detail/command_focus_rule.h"
#include "platform/ui/detail/refused_commands.h"
#include "platform/ui/dialog.h"

namespace ui {

namespace {

// Messages that run something of the window's; cursors and colours only ask how it looks, and are
// answered even while its commands are refused.
bool RunsSomething(Event event) { return event != Event::SetCursor && event != Event::ControlColour; }

// What a user starts: a click, a menu command, a window menu command.
bool IsCommand(Event event)
{
    return event == Event::Click || event == Event::Command || event == Event::SystemCommand;
}

// The window system's own window menu commands that start nothing of the program: minimise,
// restore, move, size, the screen saver, the task list... Close cancels the dialog, and the items a
// dialog appends (below 0xF000) are its own commands.
bool IsWindowSystemsOwn(const Message& message)
{
    return message.event == Event::SystemCommand && (message.id & 0xFFF0) >= 0xF000 &&
           (message.id & 0xFFF0) != kScClose;
}

}  // namespace

void Dialog::Dispatch(Message& message)
{
    if (commands_.refused > 0 && RunsSomething(message.event)) {
        // A window whose command waits still minimises and restores from the task bar, and lets the
        // screen saver start; none of the dialog's handlers runs for it.
        if (IsWindowSystemsOwn(message)) DefaultSystemCommand(message.id);
        return;
    }
    if (!IsCommand(message.event)) {
        DispatchToHandler(message);
        return;
    }
    struct CommandScope {
        explicit CommandScope(Dialog& dialog) : dialog(dialog) { dialog.BeginCommand(); }
        ~CommandScope() { dialog.EndCommand(); }
        Dialog& dialog;
    } command(*this);
    DispatchToHandler(message);
}

void Dialog::DispatchToHandler(Message& message)
{
    for (const MessageMapEntry& entry : commands_.messageMap) {
        if (entry.event == message.event && (entry.id == message.id || entry.id == kAnyId)) {
            entry.handler(message);
            return;
        }
    }
    if (message.event == Event::Click && message.id == kIdOk) {
        OnOK();
    } else if (message.event == Event::Click && message.id == kIdCancel) {
        OnCancel();
    } else if (message.event == Event::SystemCommand) {
        DefaultSystemCommand(message.id);
    }
}

// A command may disable the very button that started it (a paging button at the last page); the next
// Space must press a button again, not fall on whatever the platform moved the focus to.
void Dialog::BeginCommand()
{
    if (commands_.depth++ > 0) return;
    commands_.focusHome = FocusedControlIndex();
}

void Dialog::EndCommand()
{
    if (--commands_.depth > 0) return;
    const int home = std::exchange(commands_.focusHome, -1);
    if (!IsOpen() || home < 0 || static_cast<std::size_t>(home) >= ControlCount()) return;
    const auto index = static_cast<std::size_t>(home);
    const int target = ControlTakesFocus(index)
                           ? home
                           : detail::FocusHeir(template_.controls, ControlCount(), index,
                                               [this](std::size_t candidate) { return ControlTakesFocus(candidate); });
    if (target >= 0) FocusControlAt(static_cast<std::size_t>(target));
}

namespace detail {

RefusedCommands::RefusedCommands(Dialog& dialog) : dialog_(dialog) { ++dialog_.commands_.refused; }
RefusedCommands::~RefusedCommands() { --dialog_.commands_.refused; }

}  // namespace detail

}  // namespace ui
