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

BaseUnits MeasureBaseUnits(const QFont& font);

}  // namespace ui::detail
