// The real-time status window, template 129: the watched item's fixed facts, its six live values and
// the candidate text, kept up to date by a polling thread of its own while the window is open. It
// handles no message of its own: button 1, Escape and the close box end it and nothing is saved.
#pragma once

#include "monitor/alerts.h"
#include "platform/ui/dialog.h"
#include "platform/ui/stop_signal.h"

class CRealtimeStatus : public ui::Dialog {
public:
    CRealtimeStatus();
    // Raises the window's stop signal: its thread skips whatever touches the window and ends.
    ~CRealtimeStatus() override;

    // The display and alert step of a poll, on the user-interface thread while the window is open:
    // shows ItemStatus and the candidate text, and returns the alert that is due, asking for the
    // user's attention to the window when it is not the active one.
    Alert UpdateStatusWindow();

protected:
    // The load direction, when the window initialises, runs the start-up: the alert state and the
    // candidate text reset, the fixed fields shown, the polling thread started. Saving does nothing.
    void DoDataExchange(ui::Exchange direction) override;

private:
    void ShowFixedFields();

    ui::StopSignal stop_;
};
