/*
 * Gives the icon and cursor data types their Qt contents.
 */
#pragma once

#include <QCursor>
#include <QIcon>

#include "platform/ui/image.h"

namespace ui::detail {

struct IconData {
    QIcon icon;
};

struct CursorData {
    QCursor cursor;
};

}  // namespace ui::detail
