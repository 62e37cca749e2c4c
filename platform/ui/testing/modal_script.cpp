#include "platform/ui/testing/modal_script.h"

namespace ui::testing {

ModalScript::ModalScript(std::vector<Action> actions) : actions_(actions.begin(), actions.end()) {}

void ModalScript::Then(Action action) { actions_.push_back(std::move(action)); }

void ModalScript::OnModalRun(Dialog& dialog)
{
    shownTemplates.push_back(dialog.Template().id);
    if (actions_.empty()) {
        dialog.EndDialog(kIdCancel);
        return;
    }
    const Action action = std::move(actions_.front());
    actions_.pop_front();
    action(dialog);
}

}  // namespace ui::testing
