#include "platform/ui/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <vector>

#include "platform/ui/detail/standard_cursor.h"

namespace ui {

namespace {

// Mirrors the application's override cursor stack: true for a busy cursor, false for a lifted one.
std::vector<bool>& OverrideStack()
{
    static std::vector<bool> stack;
    return stack;
}

void PushOverride(bool busy)
{
    OverrideStack().push_back(busy);
    QGuiApplication::setOverrideCursor(QCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor));
}

void PopOverride()
{
    OverrideStack().pop_back();
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace

BusyCursor::BusyCursor() { PushOverride(true); }

BusyCursor::~BusyCursor() { PopOverride(); }

bool BusyCursor::IsShown() { return !OverrideStack().empty() && OverrideStack().back(); }

namespace detail {

StandardCursorScope::StandardCursorScope() : lifted_(BusyCursor::IsShown())
{
    if (lifted_) PushOverride(false);
}

StandardCursorScope::~StandardCursorScope()
{
    if (lifted_) PopOverride();
}

}  // namespace detail

}  // namespace ui
