// The polling thread of a status window. One thread per window: it polls at once and then every
// 15 seconds until the window's stop signal is raised or monitorRunning is 0. It fetches, converts and
// scrapes on its own; the reading of the nickname and the display run on the user-interface thread
// through the window's hand-off, so only while that window is open.
#pragma once

#include "platform/ui/hand_off.h"
#include "platform/ui/stop_signal.h"

class CRealtimeStatus;

inline constexpr int kPollIntervalMs = 15000;

// The thread's body; the window is touched only inside calls through its hand-off.
void PollItemStatus(CRealtimeStatus& window, const ui::HandOff& handOff, const ui::StopSignal& stop);

// Starts the polling thread of a window whose start-up has run. On the user-interface thread. When no
// thread can be had the window stays without updates.
void StartPolling(CRealtimeStatus& window, const ui::StopSignal& stop);

// Waits until the thread of a window that has closed has ended; returns at once when there is none.
// On the user-interface thread, with no status window open: a thread whose stop signal is raised no
// longer waits for the user-interface thread, and its fetch, pause and tone end on that signal.
void WaitForEarlierPolling();
