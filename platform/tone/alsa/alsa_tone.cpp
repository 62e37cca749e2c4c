#include "platform/tone/alsa/alsa_tone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

namespace tone {

namespace {

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyUs = 100000;
constexpr double kAmplitude = 0.3 * 32767;
constexpr long kFadeFrames = kRate / 200;  // 5 ms at each end, so the tone starts and stops without a click
constexpr long kChunkFrames = kRate / 50;

void Quiet(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a missing device on stderr; a machine without sound is normal here.
void SilenceAlsaErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(Quiet); });
}

std::int16_t Sample(long frame, long frames, int frequencyHz)
{
    const double envelope =
        std::min({1.0, static_cast<double>(frame) / kFadeFrames, static_cast<double>(frames - frame) / kFadeFrames});
    const double phase = 2 * std::numbers::pi * frequencyHz * static_cast<double>(frame) / kRate;
    return static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(phase)));
}

}  // namespace

AlsaTone::AlsaTone(std::string device, Sleep sleep) : device_(std::move(device)), sleep_(std::move(sleep))
{
    if (!sleep_)
        sleep_ = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
}

ToneOutcome AlsaTone::Play(int frequencyHz, int durationMs)
{
    if (durationMs <= 0) return ToneOutcome::Played;
    SilenceAlsaErrors();
    const long frames = static_cast<long>(kRate) * durationMs / 1000;
    long written = 0;

    snd_pcm_t* pcm = nullptr;
    bool failed = snd_pcm_open(&pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0;
    if (!failed) {
        failed =
            snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1, kLatencyUs) < 0;
    }
    std::vector<std::int16_t> chunk(kChunkFrames);
    while (!failed && written < frames) {
        const long count = std::min(kChunkFrames, frames - written);
        for (long i = 0; i < count; ++i) chunk[i] = Sample(written + i, frames, frequencyHz);
        long offset = 0;
        while (!failed && offset < count) {
            const snd_pcm_sframes_t done = snd_pcm_writei(pcm, chunk.data() + offset, count - offset);
            if (done < 0) {
                failed = snd_pcm_recover(pcm, static_cast<int>(done), 1) < 0;
            } else {
                offset += done;
            }
        }
        written += offset;
    }
    if (pcm) {
        if (!failed) snd_pcm_drain(pcm);
        snd_pcm_close(pcm);
    }
    if (!failed) return ToneOutcome::Played;
    // The caller still waits as long as the tone would have sounded.
    sleep_(static_cast<int>((frames - written) * 1000 / kRate));
    return ToneOutcome::NoDevice;
}

}  // namespace tone
