#include "platform/ui/menu.h"

namespace ui {

Menu Menu::FromTemplate(const MenuTemplate& menuTemplate)
{
    Menu menu;
    for (const MenuTemplateItem& item : menuTemplate.items) {
        if (item.command == kSeparator) {
            menu.AppendSeparator();
        } else {
            menu.AppendItem(item.command, Ansi(item.text));
        }
    }
    return menu;
}

void Menu::AppendSeparator() { items_.push_back({kSeparator, {}}); }

void Menu::AppendItem(int command, const AnsiString& text) { items_.push_back({command, text}); }

}  // namespace ui
