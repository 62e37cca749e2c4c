// Test double: records every popup menu shown and answers with a chosen command at once.
#pragma once

#include <vector>

#include "platform/ui/popup_menu.h"

namespace ui::testing {

struct RecordedPopupMenu {
    Menu menu;
    ScreenPoint at;
    Dialog* owner;
};

class PopupMenuRecorder : public PopupMenuService {
public:
    int Track(const Menu& menu, ScreenPoint at, Dialog& owner) override
    {
        shown.push_back({menu, at, &owner});
        return answer;
    }

    int answer = 0;  // the command "chosen"; 0 dismisses the menu
    std::vector<RecordedPopupMenu> shown;

private:
    service::ScopedReplacement<PopupMenuService> replacement_{*this};
};

}  // namespace ui::testing
