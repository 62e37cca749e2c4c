// A dialog template as the dialog manager reads it: DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items, in
// memory, with the template's own font, styles, positions and sizes in dialog units.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <vector>

#include "platform/ui/dialog_template.h"

namespace ui::detail {

// Window styles of the dialog and of each control, from the template's kinds and style bits.
DWORD DialogWindowStyle(unsigned styles);
DWORD DialogExtendedStyle(unsigned styles);
DWORD ControlWindowStyle(const ControlTemplate& control);
DWORD ControlExtendedStyle(const ControlTemplate& control);

// The template's bytes, DWORD-aligned as DialogBoxIndirectParamW and CreateDialogIndirectParamW
// expect them.
std::vector<DWORD> BuildDialogTemplate(const DialogTemplate& dialogTemplate);

}  // namespace ui::detail
