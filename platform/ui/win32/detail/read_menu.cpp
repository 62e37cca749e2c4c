#include "platform/ui/win32/detail/read_menu.h"

#include <iterator>

#include "platform/ui/win32/detail/wide_text.h"

namespace ui::detail {

Menu ReadMenu(HMENU menu)
{
    Menu items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        wchar_t text[256] = {};
        info.dwTypeData = text;
        info.cch = static_cast<UINT>(std::size(text));
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        if (info.fType & MFT_SEPARATOR) {
            items.AppendSeparator();
        } else {
            items.AppendItem(static_cast<int>(info.wID), FromWide(text));
        }
    }
    return items;
}

}  // namespace ui::detail
