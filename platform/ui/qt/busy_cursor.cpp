#include <QCursor>
#include <QGuiApplication>

#include "platform/ui/detail/cursor_override.h"

namespace ui::detail {

// The application's own override cursor stack mirrors ours.
void PushCursorOverride(bool busy)
{
    QGuiApplication::setOverrideCursor(QCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor));
}

void PopCursorOverride(bool) { QGuiApplication::restoreOverrideCursor(); }

}  // namespace ui::detail
