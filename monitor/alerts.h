// The alert rules of a status window: which tone a poll's display step calls for, and the tones
// themselves. The choice runs on the user-interface thread with the display; the tone sounds on the
// polling thread, which it blocks for its duration.
#pragma once

#include "platform/ui/stop_signal.h"

enum class Alert {
    None,
    DropOut,       // 880 Hz for 2000 ms
    FinalMinutes,  // 440 Hz for 200 ms, 50 ms of silence, 440 Hz for 200 ms
};

inline constexpr int kDropOutHz = 880;
inline constexpr int kDropOutMs = 2000;
inline constexpr int kFinalMinutesHz = 440;
inline constexpr int kFinalMinutesMs = 200;
inline constexpr int kFinalMinutesGapMs = 50;

// Steps 4 to 8 of the display step, on AlertState and the timeLeft of ItemStatus: with alerts off
// nothing is due and no flag changes; a pending drop-out wins over the final minutes.
Alert ChooseAlert(bool alertsOn);

// Sounds the alert. Once stop is raised (the window has closed) the tone in progress ends at once and
// the rest of a double tone is skipped.
void SoundAlert(Alert alert, const ui::StopSignal& stop);
