// Menus as data: a menu resource (one popup) transcribed into the source, and the run-time menu that
// popups and the window menu are built from.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/codepage/codepage.h"

namespace ui {

inline constexpr int kSeparator = 0;  // the command of a separator line

struct MenuTemplateItem {
    int command;            // or kSeparator
    std::string_view text;  // UTF-8 in the source; "&" marks the access key
};

struct MenuTemplate {
    int id;
    std::span<const MenuTemplateItem> items;  // the items of its first popup, in order
};

struct MenuItem {
    int command;  // or kSeparator
    AnsiString text;
};

class Menu {
public:
    Menu() = default;
    static Menu FromTemplate(const MenuTemplate& menuTemplate);  // LoadMenu + GetSubMenu(0)

    void AppendSeparator();                                // AppendMenu(MF_SEPARATOR)
    void AppendItem(int command, const AnsiString& text);  // AppendMenu(MF_STRING)
    const std::vector<MenuItem>& Items() const { return items_; }
    bool IsEmpty() const { return items_.empty(); }

private:
    std::vector<MenuItem> items_;
};

// Window menu commands with their default handling (the identifiers of the platform).
inline constexpr int kScRestore = 0xF120;
inline constexpr int kScMinimize = 0xF020;
inline constexpr int kScMaximize = 0xF030;
inline constexpr int kScClose = 0xF060;

}  // namespace ui
