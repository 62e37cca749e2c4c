// Tones (Beep): a sine tone of a frequency for a duration, blocking the caller for that duration,
// through a service that tests replace with a recorder.
#pragma once

#include "platform/service/replaceable.h"

namespace tone {

// Replaced through service::ScopedReplacement<ToneService>; the standard one is the sound device.
class ToneService {
public:
    virtual ~ToneService() = default;
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// Returns when the tone has ended. Without a sound device it stays silent and still blocks for the
// duration, as a machine without a speaker would.
void Beep(int frequencyHz, int durationMs);

}  // namespace tone
