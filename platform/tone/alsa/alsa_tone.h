// The tone as a sine wave on an ALSA playback device (mono, 48 kHz, 16 bit).
//
// A player thread of the tone's own opens the device without blocking and writes between short waits,
// checking whether its caller has given up on it; the caller waits for it only as long as tone.h
// allows. A device that hangs inside ALSA or the system (a plugin writing into a pipe nobody reads, a
// sound server that stops answering) thus holds that player thread alone, and the device counts as
// in use, so the tones after it are skipped, until the player lets it go.
#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "platform/tone/tone.h"

namespace tone {

enum class ToneOutcome {
    Played,   // the device played the whole tone
    Skipped,  // no device within kDeviceWaitMs: silence
    Dropped,  // ended early: stop raised, the device failed, or the tone's bound passed
};

class AlsaTone : public ToneService {
public:
    explicit AlsaTone(std::string device = "default");

    void Beep(int frequencyHz, int durationMs, std::stop_token stop) override { Play(frequencyHz, durationMs, stop); }
    void EndTones() override;
    ToneOutcome Play(int frequencyHz, int durationMs, std::stop_token stop = {});

private:
    struct Device;  // shared with the player threads, which may outlive this object
    std::shared_ptr<Device> device_;
};

}  // namespace tone
