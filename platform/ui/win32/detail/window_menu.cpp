// The window menu over Win32: the system's own, read once the window exists, with the items the
// dialog appends added to it; its commands' default handling is the system's.
#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/win32/detail/read_menu.h"
#include "platform/ui/win32/detail/wide_text.h"
#include "platform/ui/win32/detail/win32_window.h"

namespace ui {

using namespace detail;

std::optional<Menu> NativeDialog::WindowMenu()
{
    HMENU menu = ::GetSystemMenu(window_->window, FALSE);
    if (!menu) return std::nullopt;
    Menu read = ReadMenu(menu);
    window_->systemMenuShown = read.Items().size();
    return read;
}

// What the window menu holds beyond what the platform gave it: the items the dialog appended.
void NativeDialog::ShowWindowMenu(const Menu& menu)
{
    HMENU shown = ::GetSystemMenu(window_->window, FALSE);
    const std::vector<MenuItem>& items = menu.Items();
    for (std::size_t& next = window_->systemMenuShown; next < items.size(); ++next) {
        const MenuItem& item = items[next];
        if (item.command == kSeparator) {
            AppendMenuW(shown, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenuW(shown, MF_STRING, static_cast<UINT_PTR>(item.command), ToWide(item.text).c_str());
        }
    }
}

void NativeDialog::DefaultSystemCommand(int command)
{
    DefWindowProcW(window_->window, WM_SYSCOMMAND, static_cast<WPARAM>(command), window_->systemCommandPosition);
}

}  // namespace ui
