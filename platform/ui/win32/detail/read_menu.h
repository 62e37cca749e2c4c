// A menu of the platform's, read back into the layer's menu: its items and separators, in order.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/menu.h"

namespace ui::detail {

Menu ReadMenu(HMENU menu);

}  // namespace ui::detail
