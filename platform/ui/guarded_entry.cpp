#include "platform/ui/detail/guarded_entry.h"

#include <vector>

#include "platform/ui/detail/modal_runs.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace ui::detail {

void ReportUnexpectedError(Dialog* window, const char* what) noexcept
{
    if (!window && !ModalRuns().empty()) window = ModalRuns().back();
    try {
        AnsiString text = Ansi("予期しないエラーが発生しました。");
        if (what && *what) text.append("\n").append(what);
        if (window) {
            window->ShowErrorMessage(text, window->GetWindowText());
        } else {
            ShowMessageBox(nullptr, text, "Kobanto", MessageIcon::Error);
        }
    } catch (...) {
        // The box itself failed, out of memory as a rule: nothing is left to tell the user with.
    }
}

}  // namespace ui::detail
