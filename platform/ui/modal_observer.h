// What watches each modal run once its window is shown: nothing, unless a test script replaces the
// service (testing/modal_script.h) to act inside the run's loop.
#pragma once

#include "platform/service/replaceable.h"

namespace ui {

class Dialog;

// Replaced through service::ScopedReplacement<ModalObserver>.
class ModalObserver {
public:
    virtual ~ModalObserver() = default;
    // Called from inside the dialog's modal loop, once the calls posted before the run have run.
    virtual void OnModalRun(Dialog& dialog) = 0;
};

// The replacement installed, or nullptr: no modal run is watched.
inline ModalObserver* CurrentModalObserver() { return service::Replaceable<ModalObserver>::Installed(); }

}  // namespace ui
