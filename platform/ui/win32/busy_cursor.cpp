#include "platform/ui/busy_cursor.h"

#include "platform/ui/win32/detail/windows_api.h"

#include <vector>

#include "platform/ui/detail/standard_cursor.h"

namespace ui {

namespace {

// The cursors pushed, innermost last: true for a busy cursor, false for a lifted one. The dialogs'
// WM_SETCURSOR shows the busy one while it is on top.
std::vector<bool>& OverrideStack()
{
    static std::vector<bool> stack;
    return stack;
}

void ShowTop()
{
    const bool busy = !OverrideStack().empty() && OverrideStack().back();
    SetCursor(LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void PushOverride(bool busy)
{
    OverrideStack().push_back(busy);
    ShowTop();
}

void PopOverride()
{
    OverrideStack().pop_back();
    ShowTop();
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
