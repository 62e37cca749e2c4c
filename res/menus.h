// Menu 134, the result list's context menu.
#pragma once

#include "platform/ui/menu.h"

namespace res {

extern const ui::MenuTemplate kItemMenuTemplate;

}  // namespace res
