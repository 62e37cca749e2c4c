// Tones (Beep): a sine tone of a frequency for a duration, blocking the caller while it sounds,
// through a service that tests replace with a recorder.
//
// What every implementation keeps, whatever the sound device does:
// - Beep returns when the tone has been played, and never later than kToneMarginMs after its
//   duration, even when the device stops taking samples or hangs in the system. It does not wait for
//   the device to be let go: a reset or close that hangs holds no caller, and the device never reads
//   or writes memory that has been freed.
// - Once stop is raised, Beep returns at once; the tone in progress is dropped, not played out.
// - A device that cannot be had within kDeviceWaitMs (none, held by another program, an opening that
//   does not end, or still held by an earlier tone that did not let it go) means silence: the tone is
//   skipped, nothing is reported. A device that answers that it is not there skips the tone at once.
// - Nothing is thrown; a thread or a device that cannot be had is a skipped tone.
// - EndTones, on the program's way out, ends at once the tone that holds the device, whether it
//   sounds or its device is still opening, and waits no longer than kDeviceWaitMs for the device to
//   be let go; nothing of a tone touches the program's static objects afterwards.
#pragma once

#include <stop_token>

#include "platform/service/replaceable.h"

namespace tone {

inline constexpr int kToneMarginMs = 500;
// As long as the margin: a device had that late still plays the whole tone within its bound. Opening
// a device can take that long: Windows loads the driver at a process's first opening, and a sound
// server may be started by the first connection; a device that is busy answers at once and is asked
// again until then.
inline constexpr int kDeviceWaitMs = kToneMarginMs;

// Replaced through service::ScopedReplacement<ToneService>; the standard one is the sound device.
class ToneService {
public:
    virtual ~ToneService() = default;
    virtual void Beep(int frequencyHz, int durationMs, std::stop_token stop) = 0;
    // Doubles that sound nothing have nothing to end.
    virtual void EndTones() {}
};

void Beep(int frequencyHz, int durationMs, std::stop_token stop);

// On the program's way out, before its static objects go: ends any tone that still sounds.
void EndTones();

}  // namespace tone
