#include "platform/tone/tone_player.h"

#include <chrono>
#include <exception>
#include <system_error>

#include "platform/threads/threads.h"

namespace tone {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

}  // namespace

void Playback::Sounding()
{
    std::lock_guard lock(mutex_);
    sounding_ = true;
    changed_.notify_all();
}

void Playback::Ended(ToneOutcome outcome)
{
    std::lock_guard lock(mutex_);
    if (!outcome_) outcome_ = outcome;
    changed_.notify_all();
}

void Playback::Finish()
{
    std::lock_guard lock(mutex_);
    if (!outcome_) outcome_ = sounding_ ? ToneOutcome::Dropped : ToneOutcome::Skipped;
    changed_.notify_all();
}

void Playback::Abandon()
{
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
}

struct TonePlayer::Device {
    explicit Device(Body body) : body(std::move(body)) {}

    // The player thread's body; the thread owns its share of the device and of the tone.
    static void Play(const std::shared_ptr<Device>& device, Playback& tone)
    {
        try {
            device->body(tone);
        } catch (const std::exception&) {
            // No memory for the tone's samples: it is not played.
        }
        tone.Finish();
        std::lock_guard lock(device->mutex);
        device->playing.reset();
        device->changed.notify_all();
    }

    const Body body;
    std::mutex mutex;
    std::condition_variable_any changed;
    std::shared_ptr<Playback> playing;  // the tone whose player holds the device
};

TonePlayer::TonePlayer(Body body) : device_(std::make_shared<Device>(std::move(body))) {}

ToneOutcome TonePlayer::Play(int frequencyHz, int durationMs, std::stop_token stop)
{
    if (durationMs <= 0) return ToneOutcome::Played;
    if (stop.stop_requested()) return ToneOutcome::Dropped;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deviceDeadline = start + milliseconds(kDeviceWaitMs);
    const Clock::time_point toneDeadline = start + milliseconds(durationMs + kToneMarginMs);
    Device& device = *device_;
    std::shared_ptr<Playback> tone;
    {
        std::unique_lock lock(device.mutex);
        // The player of the tone before lets the device go as soon as it has ended it.
        if (!device.changed.wait_until(lock, stop, deviceDeadline, [&] { return !device.playing; })) {
            return stop.stop_requested() ? ToneOutcome::Dropped : ToneOutcome::Skipped;
        }
        try {
            tone = std::make_shared<Playback>(frequencyHz, durationMs);
            device.playing = tone;
            threads::Start([device = device_, tone] { Device::Play(device, *tone); }).detach();
        } catch (const std::exception&) {
            device.playing.reset();  // no memory, or no thread to be had
            return ToneOutcome::Skipped;
        }
    }
    std::unique_lock lock(tone->mutex_);
    const bool had = tone->changed_.wait_until(lock, stop, deviceDeadline,
                                               [&] { return tone->sounding_ || tone->outcome_ || tone->abandoned_; });
    if (had) {
        tone->changed_.wait_until(lock, stop, toneDeadline, [&] { return tone->outcome_ || tone->abandoned_; });
    }
    if (tone->outcome_) return *tone->outcome_;
    const bool endedEarly = tone->sounding_ || tone->abandoned_ || stop.stop_requested();
    tone->abandoned_ = true;
    return endedEarly ? ToneOutcome::Dropped : ToneOutcome::Skipped;
}

void TonePlayer::EndTones()
{
    Device& device = *device_;
    std::unique_lock lock(device.mutex);
    if (device.playing) device.playing->Abandon();
    device.changed.wait_for(lock, milliseconds(kDeviceWaitMs), [&] { return !device.playing; });
}

}  // namespace tone
