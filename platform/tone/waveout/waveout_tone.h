// The tone as a sine wave through waveOut (mono, 48 kHz, 16 bit). Beep plays nothing under Wine
// and goes to the sound device on current Windows anyway; waveOut plays, and can be recorded.
#pragma once

#include <functional>

#include "platform/tone/tone.h"

namespace tone {

enum class ToneOutcome {
    Played,
    NoDevice,  // no device, or it failed: the rest of the duration passed in silence
};

class WaveOutTone : public ToneService {
public:
    using Sleep = std::function<void(int milliseconds)>;

    // The device as waveOutOpen numbers it; the default is the wave mapper (the user's choice).
    explicit WaveOutTone(unsigned device = kWaveMapper, Sleep sleep = {});

    void Beep(int frequencyHz, int durationMs) override { Play(frequencyHz, durationMs); }
    ToneOutcome Play(int frequencyHz, int durationMs);

    static constexpr unsigned kWaveMapper = 0xFFFFFFFF;

private:
    unsigned device_;
    Sleep sleep_;
};

}  // namespace tone
