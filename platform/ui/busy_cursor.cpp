#include "platform/ui/busy_cursor.h"

#include <vector>

#include "platform/ui/detail/cursor_override.h"
#include "platform/ui/detail/standard_cursor.h"

namespace ui {

namespace {

// The cursors pushed, innermost last: true for a busy cursor, false for a lifted one.
std::vector<bool>& OverrideStack()
{
    static std::vector<bool> stack;
    return stack;
}

void PushOverride(bool busy)
{
    OverrideStack().push_back(busy);
    detail::PushCursorOverride(busy);
}

void PopOverride()
{
    OverrideStack().pop_back();
    detail::PopCursorOverride(BusyCursor::IsShown());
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
