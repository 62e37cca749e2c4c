// The guard at each entry from the window system into the program: a window, dialog, hook or
// subclass procedure, an event handler, a posted call. An exception may not unwind through the
// system's frames beneath (undefined on Windows, unsupported by Qt), so it ends at the entry: by then
// every scope of the command it interrupted has unwound (its refusals, its busy cursor and flags, the
// dispatch's focus bookkeeping), and one error box, owned by the window, says that the command
// failed. The window then goes on taking messages.
#pragma once

#include <exception>
#include <utility>

namespace ui {
class Dialog;
}

namespace ui::detail {

// "予期しないエラーが発生しました。" with the exception's own text on a line below, where there is
// one; the window's caption. Without a window the innermost modal dialog owns the box, if any.
void ReportUnexpectedError(Dialog* window, const char* what) noexcept;

// Runs the call; false when it raised, which has then been reported.
template <class Call>
bool RunGuarded(Dialog* window, Call&& call) noexcept
{
    try {
        std::forward<Call>(call)();
        return true;
    } catch (const std::exception& failure) {
        ReportUnexpectedError(window, failure.what());
    } catch (...) {
        ReportUnexpectedError(window, nullptr);
    }
    return false;
}

}  // namespace ui::detail
