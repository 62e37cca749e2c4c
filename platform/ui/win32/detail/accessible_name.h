// The name a screen reader says for a control, where the template gives one: without it the system
// names an edit or a list by whatever static text precedes it, often another control's label.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <string>

namespace ui::detail {

// From now until the control's window goes, its accessible object (what an accessibility client gets
// for OBJID_CLIENT) reports this name and is otherwise the system's own. An empty name: none at all.
// Once per control window.
void SetAccessibleName(HWND control, std::wstring name);

}  // namespace ui::detail
