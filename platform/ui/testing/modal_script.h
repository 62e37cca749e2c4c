// Test double for modal runs: while a script lives, each dialog that starts a modal run gets the next
// action of the script, run inside its loop once the window is shown. A dialog that finds the script
// used up is cancelled, so that a test never hangs in a modal loop.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/modal_observer.h"

namespace ui::testing {

class ModalScript : public ModalObserver {
public:
    using Action = std::function<void(Dialog&)>;

    explicit ModalScript(std::vector<Action> actions = {});
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void Then(Action action);
    std::vector<int> shownTemplates;  // template ids of the dialogs that ran, in order

private:
    void OnModalRun(Dialog& dialog) override;

    std::deque<Action> actions_;
    service::ScopedReplacement<ModalObserver> replacement_{*this};
};

}  // namespace ui::testing
