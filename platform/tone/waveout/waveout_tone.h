// The tone as a sine wave through waveOut (mono, 48 kHz, 16 bit). Beep plays nothing under Wine
// and goes to the sound device on current Windows anyway; waveOut plays, and can be recorded.
//
// The caller's thread plays its tone and waits on the buffer's end and on an end event of the tone's
// own together, which the stop signal and EndTones set; the tone's bound ends the wait whatever the
// device does.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/tone/tone.h"

namespace tone {

enum class ToneOutcome {
    Played,   // the device played the whole tone
    Skipped,  // no device within kDeviceWaitMs: silence
    Dropped,  // ended early: stop raised, EndTones, the device failed, or the tone's bound passed
};

class WaveOutTone : public ToneService {
public:
    // The device as waveOutOpen numbers it; the default is the wave mapper (the user's choice).
    explicit WaveOutTone(unsigned device = kWaveMapper);

    void Beep(int frequencyHz, int durationMs, std::stop_token stop) override { Play(frequencyHz, durationMs, stop); }
    void EndTones() override;
    ToneOutcome Play(int frequencyHz, int durationMs, std::stop_token stop = {});

    static constexpr unsigned kWaveMapper = 0xFFFFFFFF;

private:
    class Sounding;

    const unsigned device_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<void*> endEvents_;  // of the tones that sound now
};

}  // namespace tone
