// The tone as a sine wave on an ALSA playback device (mono, 48 kHz, 16 bit).
#pragma once

#include <functional>
#include <string>

#include "platform/tone/tone.h"

namespace tone {

enum class ToneOutcome {
    Played,
    NoDevice,  // the device could not be opened or failed: the rest of the duration passed in silence
};

class AlsaTone : public ToneService {
public:
    using Sleep = std::function<void(int milliseconds)>;

    explicit AlsaTone(std::string device = "default", Sleep sleep = {});

    void Beep(int frequencyHz, int durationMs) override { Play(frequencyHz, durationMs); }
    ToneOutcome Play(int frequencyHz, int durationMs);

private:
    std::string device_;
    Sleep sleep_;
};

}  // namespace tone
