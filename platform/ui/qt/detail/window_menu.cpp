// The window menu over Qt: Linux gives a program no window menu of its own, so the dialog's is a list
// of the platform's usual items, shown as a popup on a right click on the free area (dialog_widget.cpp),
// and its commands' default handling is Qt's.
#include "platform/ui/qt/detail/qt_window.h"

namespace ui {

namespace {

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

}  // namespace

std::optional<Menu> NativeDialog::WindowMenu() { return StandardWindowMenu(TheDialog().Template().styles); }

// The popup shows the dialog's menu as it is at the click, appended items and all.
void NativeDialog::ShowWindowMenu(const Menu&) {}

void NativeDialog::DefaultSystemCommand(int command)
{
    switch (command & 0xFFF0) {
    case kScRestore: window_->widget->showNormal(); break;
    case kScMinimize: window_->widget->showMinimized(); break;
    case kScMaximize: window_->widget->showMaximized(); break;
    case kScClose: {
        Message message{Event::Click, kIdCancel};  // WM_CLOSE of a dialog: its Cancel command
        Dispatch(message);
        break;
    }
    default: break;
    }
}

}  // namespace ui
