// The owner that a window wait gives its work: the work's message boxes are shown by the window
// itself, on the user-interface thread.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/hand_off.h"
#include "platform/ui/owner_window.h"
#include "platform/ui/stop_signal.h"

namespace ui::detail {

class HandedOffOwner : public OwnerWindow {
public:
    explicit HandedOffOwner(Dialog& window) : window_(window), handOff_(window.GetHandOff()) {}

    void ShowErrorMessage(const AnsiString& text, const AnsiString& caption) override
    {
        handOff_.Run(abandoned_, [&] { window_.ShowErrorMessage(text, caption); });
    }

    // The user-interface thread no longer serves the work (the application is ending): a box not
    // shown by now is never shown, and the work goes on without it.
    void Abandon() { abandoned_.Raise(); }

private:
    Dialog& window_;
    HandOff handOff_;
    StopSignal abandoned_;
};

}  // namespace ui::detail
