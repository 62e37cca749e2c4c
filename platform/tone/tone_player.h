// A sound device whose tones play on player threads, one tone at a time, the same on every platform.
//
// Each tone has a player thread of its own, which alone touches the device: it opens it, plays the
// tone while its caller still wants it, and lets the device go. The caller waits for that thread only
// as long as tone.h allows. A device call that hangs in the system thus holds that player thread
// alone; the device counts as held until the player returns, so the tones after it are skipped
// meanwhile, and no more than one player is ever stuck on a device.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

#include "platform/tone/tone.h"

namespace tone {

enum class ToneOutcome {
    Played,   // the device played the whole tone
    Skipped,  // no device within kDeviceWaitMs: silence
    Dropped,  // ended early: stop raised, EndTones, the device failed, or the tone's bound passed
};

// One tone, between its caller and its player thread.
class Playback {
public:
    Playback(int frequencyHz, int durationMs) : frequencyHz(frequencyHz), durationMs(durationMs) {}

    const int frequencyHz;
    const int durationMs;

    // False once the caller has given up on the tone: the player drops it and lets the device go.
    bool Wanted() const { return !abandoned_; }
    // The player has the device: from now on its caller waits for the tone's end.
    void Sounding();
    // The tone is over, whether played or not, and its caller returns; the first word counts. The
    // device stays the player's until it returns.
    void Ended(ToneOutcome outcome);

private:
    friend class TonePlayer;
    void Abandon();
    void Finish();  // a tone its player did not end is skipped, or dropped once it sounded

    std::atomic<bool> abandoned_{false};
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool sounding_ = false;
    std::optional<ToneOutcome> outcome_;
};

class TonePlayer : public ToneService {
public:
    // What a tone's player thread does, from opening the device to letting it go. Copied with the
    // device to every thread, which may outlive this object.
    using Body = std::function<void(Playback& tone)>;

    explicit TonePlayer(Body body);

    void Beep(int frequencyHz, int durationMs, std::stop_token stop) override { Play(frequencyHz, durationMs, stop); }
    void EndTones() override;
    ToneOutcome Play(int frequencyHz, int durationMs, std::stop_token stop = {});

private:
    struct Device;  // shared with the player threads
    std::shared_ptr<Device> device_;
};

}  // namespace tone
