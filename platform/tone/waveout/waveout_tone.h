// The tone as a sine wave through waveOut (mono, 48 kHz, 16 bit). Beep plays nothing under Wine
// and goes to the sound device on current Windows anyway; waveOut plays, and can be recorded.
//
// The caller's thread plays its tone and waits on the buffer's end and on an end event of the tone's
// own together, which the stop signal and EndTones set; the tone's bound ends the wait whatever the
// device does. The device opens on a thread of its own, as an opening can hang inside the system:
// the caller waits for it beside the end event, within the tone's bound, and an opening that comes
// too late closes its device itself.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <vector>

#include "platform/tone/tone.h"

namespace tone {

enum class ToneOutcome {
    Played,   // the device played the whole tone
    Skipped,  // no device, or none opened within the tone's bound: silence
    Dropped,  // ended early: stop raised, EndTones, the device failed, or the tone's bound passed
};

// How the device opens and closes: waveOutOpen (with CALLBACK_EVENT) and waveOutClose, unless a test
// stands in for them. open returns waveOutOpen's result.
struct WaveOutCalls {
    std::function<unsigned(void** out, unsigned device, const void* format, void* event)> open;
    std::function<void(void* out)> close;
};

class WaveOutTone : public ToneService {
public:
    // The device as waveOutOpen numbers it; the default is the wave mapper (the user's choice).
    explicit WaveOutTone(unsigned device = kWaveMapper, WaveOutCalls calls = {});

    void Beep(int frequencyHz, int durationMs, std::stop_token stop) override { Play(frequencyHz, durationMs, stop); }
    void EndTones() override;
    ToneOutcome Play(int frequencyHz, int durationMs, std::stop_token stop = {});

    static constexpr unsigned kWaveMapper = 0xFFFFFFFF;

private:
    class Sounding;

    const unsigned device_;
    const WaveOutCalls calls_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<void*> endEvents_;  // of the tones that sound now
};

}  // namespace tone
