#include "platform/tone/alsa/alsa_tone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/threads/threads.h"
#include "platform/tone/sine_tone.h"

namespace tone {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kRate = kSampleRate;
constexpr unsigned kLatencyUs = 100000;
constexpr long kChunkFrames = kRate / 50;
// How long the player waits on the device at a time before it looks again whether it is still wanted.
constexpr int kSliceMs = 10;

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a missing device on stderr; a machine without sound is normal here.
void SilenceAlsaErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(Quiet); });
}

// One tone, between its caller and its player thread.
struct Playback {
    Playback(int frequencyHz, int durationMs) : frequencyHz(frequencyHz), durationMs(durationMs) {}

    int frequencyHz;
    int durationMs;
    std::atomic<bool> abandoned{false};  // the caller has returned: drop the tone and let the device go
    // Guarded by the device's mutex.
    bool sounding = false;
    std::optional<ToneOutcome> outcome;  // set once the player has let the device go
};

// The device is the player's until its outcome is set; every call returns within a slice, except
// where a plugin or the system blocks, which only the caller's own bound gets past.
class Player {
public:
    explicit Player(Playback& tone) : tone_(tone), frames_(ToneFrames(tone.durationMs)) {}
    ~Player()
    {
        if (pcm_) snd_pcm_close(pcm_);  // drops what the device still holds
    }

    // Calls sounding once the device is open and set up.
    ToneOutcome Run(const std::string& deviceName, const std::function<void()>& sounding)
    {
        if (!Open(deviceName)) return ToneOutcome::Skipped;
        sounding();
        return WriteTone() && PlayOut() ? ToneOutcome::Played : ToneOutcome::Dropped;
    }

private:
    bool Wanted() const { return !tone_.abandoned; }

    // A device held by another program answers busy at once; it is asked again until the caller gives up.
    bool Open(const std::string& deviceName)
    {
        int result = 0;
        while ((result = snd_pcm_open(&pcm_, deviceName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK)) ==
                   -EBUSY ||
               result == -EAGAIN) {
            if (!Wanted()) return false;
            std::this_thread::sleep_for(milliseconds(kSliceMs));
        }
        if (result < 0) {
            pcm_ = nullptr;
            return false;
        }
        return snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kLatencyUs) ==
                   0 &&
               Wanted();
    }

    // A chunk the device took only in part is made again from where it stopped.
    bool WriteTone()
    {
        std::vector<std::int16_t> chunk(kChunkFrames);
        long written = 0;
        while (written < frames_) {
            if (!Wanted()) return false;
            const long count = std::min(kChunkFrames, frames_ - written);
            for (long i = 0; i < count; ++i) chunk[i] = SineSample(written + i, frames_, tone_.frequencyHz);
            const snd_pcm_sframes_t done = snd_pcm_writei(pcm_, chunk.data(), count);
            if (done == -EAGAIN) {
                snd_pcm_wait(pcm_, kSliceMs);
            } else if (done < 0) {
                if (snd_pcm_recover(pcm_, static_cast<int>(done), 1) < 0) return false;
            } else {
                written += done;
            }
        }
        return true;
    }

    // Waits, a slice at a time, until the device has played what it holds; no drain, which would block.
    bool PlayOut()
    {
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);  // a tone shorter than the buffer
        while (Wanted()) {
            snd_pcm_sframes_t delay = 0;
            if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0) {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(std::clamp<long>(delay * 1000 / kRate, 1, kSliceMs)));
        }
        return false;
    }

    Playback& tone_;
    const long frames_;
    snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

struct AlsaTone::Device {
    explicit Device(std::string name) : name(std::move(name)) {}

    // The player thread's body; the thread owns its share of the device and of the tone.
    static void Play(const std::shared_ptr<Device>& device, const std::shared_ptr<Playback>& tone)
    {
        const ToneOutcome outcome = Player(*tone).Run(device->name, [&] {
            std::lock_guard lock(device->mutex);
            tone->sounding = true;
            device->changed.notify_all();
        });
        std::lock_guard lock(device->mutex);
        tone->outcome = outcome;
        device->playing.reset();
        device->changed.notify_all();
    }

    const std::string name;
    std::mutex mutex;
    std::condition_variable_any changed;
    std::shared_ptr<Playback> playing;  // the tone whose player holds the device
};

AlsaTone::AlsaTone(std::string device) : device_(std::make_shared<Device>(std::move(device))) {}

ToneOutcome AlsaTone::Play(int frequencyHz, int durationMs, std::stop_token stop)
{
    if (durationMs <= 0) return ToneOutcome::Played;
    if (stop.stop_requested()) return ToneOutcome::Dropped;
    SilenceAlsaErrors();
    const Clock::time_point start = Clock::now();
    const Clock::time_point deviceDeadline = start + milliseconds(kDeviceWaitMs);
    const Clock::time_point toneDeadline = start + milliseconds(durationMs + kToneMarginMs);
    Device& device = *device_;

    std::unique_lock lock(device.mutex);
    // The player of the tone before lets the device go as soon as it has ended it.
    if (!device.changed.wait_until(lock, stop, deviceDeadline, [&] { return !device.playing; })) {
        return stop.stop_requested() ? ToneOutcome::Dropped : ToneOutcome::Skipped;
    }
    auto tone = std::make_shared<Playback>(frequencyHz, durationMs);
    device.playing = tone;
    try {
        threads::Start([device = device_, tone] { Device::Play(device, tone); }).detach();
    } catch (const std::system_error&) {
        device.playing.reset();
        return ToneOutcome::Skipped;
    }
    const bool opened =
        device.changed.wait_until(lock, stop, deviceDeadline, [&] { return tone->sounding || tone->outcome; });
    const bool ended =
        opened && device.changed.wait_until(lock, stop, toneDeadline, [&] { return tone->outcome.has_value(); });
    if (ended) return *tone->outcome;
    tone->abandoned = true;
    return tone->sounding || stop.stop_requested() ? ToneOutcome::Dropped : ToneOutcome::Skipped;
}

void AlsaTone::EndTones()
{
    Device& device = *device_;
    std::unique_lock lock(device.mutex);
    if (device.playing) device.playing->abandoned = true;
    device.changed.wait_for(lock, milliseconds(kDeviceWaitMs), [&] { return !device.playing; });
}

}  // namespace tone
