// The dialog font and its base units.
#pragma once

#include <QFont>

#include <string_view>

#include "platform/ui/dialog_units.h"

namespace ui::detail {

// The template's face where a font of that name is installed, else the first installed of the
// proportional Japanese faces, at the template's point size on a 96 dpi display (the platform's
// standard). The same face under every locale: no locale-dependent alias answers for the name.
QFont DialogFont(std::string_view face, int pointSize);

// The base units of DialogFont(face, pointSize): the letters are measured once per face and size,
// since shaping them costs a window's start-up more than most of its controls do.
BaseUnits DialogBaseUnits(std::string_view face, int pointSize);

// Makes the dialog face, at the size of the platform's menus and message boxes, the application's
// font, so that the windows Qt draws beside the templates (message boxes, popup menus, the edits'
// context menus, tool tips) use it too instead of the locale's default face. Called wherever the
// layer opens a window; does nothing once the font is set.
void UseDialogFaceForApplication();

}  // namespace ui::detail
