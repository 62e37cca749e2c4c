#include "platform/tone/waveout/waveout_tone.h"

#include <atomic>
#include <utility>
#include <vector>

#include "platform/tone/sine_tone.h"

namespace tone {

namespace {

// How long the player waits on the device at a time before it looks again whether it is still wanted.
constexpr int kSliceMs = 10;

// A tone's device with its header, and its samples: the player thread's.
struct Buffer {
    Buffer(std::vector<std::int16_t> samples, std::unique_ptr<WaveOutDevice> device)
        : samples(std::move(samples)), device(std::move(device))
    {
    }

    std::vector<std::int16_t> samples;
    std::unique_ptr<WaveOutDevice> device;
    Buffer* next = nullptr;  // among the kept ones
};

// The buffers that a device may still hold, kept for the rest of the process.
std::atomic<Buffer*> kept{nullptr};

// Allocates nothing, so that it cannot fail: it runs once the device has had the buffer.
void Keep(std::unique_ptr<Buffer> buffer)
{
    Buffer* const held = buffer.release();
    held->next = kept.load();
    while (!kept.compare_exchange_weak(held->next, held)) {}
}

ToneOutcome PlayBuffer(WaveOutDevice& device, std::span<std::int16_t> samples, const Playback& tone)
{
    if (device.Prepare(samples) != WaveOutDevice::kNoError || device.Write() != WaveOutDevice::kNoError) {
        return ToneOutcome::Dropped;
    }
    while (!device.Done()) {
        if (!tone.Wanted()) return ToneOutcome::Dropped;
        device.WaitForDone(kSliceMs);
    }
    return ToneOutcome::Played;
}

// Takes the buffer back and closes the device; true once the device holds nothing of the tone's.
bool LetGo(WaveOutDevice& device, const Playback& tone)
{
    // A reset that fails (a device unplugged) may leave the buffer queued, which the unprepare tells.
    device.Reset();
    // Such a buffer plays out within the tone's length; asked again a slice apart for that long, and a
    // margin.
    int tries = (tone.durationMs + kToneMarginMs) / kSliceMs;
    unsigned unprepared = device.Unprepare();
    while (unprepared == WaveOutDevice::kStillPlaying && tries-- > 0) {
        device.WaitForDone(kSliceMs);
        unprepared = device.Unprepare();
    }
    const bool closed = device.Close() == WaveOutDevice::kNoError;
    return unprepared == WaveOutDevice::kNoError && closed;
}

// The player thread's body. The samples are made before the device opens, so that nothing fails once
// the device may hold them.
void PlayOnDevice(const WaveOutDevices& devices, unsigned deviceId, Playback& tone)
{
    auto buffer = std::make_unique<Buffer>(SineTone(tone.frequencyHz, tone.durationMs), devices());
    WaveOutDevice* const device = buffer->device.get();
    if (!device || device->Open(deviceId) != WaveOutDevice::kNoError) return;
    // An opening that ends after its caller has given up closes the device unplayed.
    if (tone.Wanted()) {
        tone.Sounding();
        tone.Ended(PlayBuffer(*device, buffer->samples, tone));
    }
    if (!LetGo(*device, tone)) Keep(std::move(buffer));
}

}  // namespace

WaveOutTone::WaveOutTone(WaveOutDevices devices, unsigned deviceId)
    : TonePlayer([devices = std::move(devices), deviceId](Playback& tone) { PlayOnDevice(devices, deviceId, tone); })
{
}

}  // namespace tone
