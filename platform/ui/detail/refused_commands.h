#pragma once

namespace ui {
class Dialog;
}

namespace ui::detail {

// While one lives, the dialog's dispatch runs none of its handlers, whatever delivered the message:
// user input, an accessibility action that Qt turns into a click, a programmatic click, a posted
// popup command. Scopes nest.
class RefusedCommands {
public:
    explicit RefusedCommands(Dialog& dialog);
    ~RefusedCommands();
    RefusedCommands(const RefusedCommands&) = delete;
    RefusedCommands& operator=(const RefusedCommands&) = delete;

private:
    Dialog& dialog_;
};

}  // namespace ui::detail
