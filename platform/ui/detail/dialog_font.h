// The dialog font and its base units.
#pragma once

#include <QFont>

#include <string_view>

#include "platform/ui/dialog_units.h"

namespace ui::detail {

// The template's face where it is installed, else the installed Japanese fonts, at the template's
// point size on a 96 dpi display (the platform's standard).
QFont DialogFont(std::string_view face, int pointSize);

BaseUnits MeasureBaseUnits(const QFont& font);

}  // namespace ui::detail
