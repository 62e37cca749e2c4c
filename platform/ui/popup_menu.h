// Popup menus shown at a screen position, through a service that tests replace.
#pragma once

#include "platform/service/replaceable.h"
#include "platform/ui/menu.h"

namespace ui {

class Dialog;

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

ScreenPoint CursorPos();  // GetCursorPos

// Replaced through service::ScopedReplacement<PopupMenuService>.
class PopupMenuService {
public:
    virtual ~PopupMenuService() = default;
    // Shows the menu with its top-left corner at `at`, modal to the owner, until the user chooses an
    // item or dismisses it. Returns the chosen command, or 0.
    virtual int Track(const Menu& menu, ScreenPoint at, Dialog& owner) = 0;
};

// The replacement installed, or else the real popup menu.
PopupMenuService& CurrentPopupMenuService();

}  // namespace ui
