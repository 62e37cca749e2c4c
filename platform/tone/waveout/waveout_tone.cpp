#include "platform/tone/waveout/waveout_tone.h"

#include <windows.h>
// Needs <windows.h> first.
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <thread>
#include <vector>

namespace tone {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kRate = 48000;
constexpr double kAmplitude = 0.3 * 32767;
constexpr long kFadeFrames = kRate / 200;  // 5 ms at each end, so the tone starts and stops without a click
// A device that has not finished this long after the tone's end has failed.
constexpr std::chrono::milliseconds kDrainMargin{500};

std::vector<std::int16_t> SineWave(int frequencyHz, long frames)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    for (long frame = 0; frame < frames; ++frame) {
        const double envelope = std::min(
            {1.0, static_cast<double>(frame) / kFadeFrames, static_cast<double>(frames - frame) / kFadeFrames});
        const double phase = 2 * std::numbers::pi * frequencyHz * static_cast<double>(frame) / kRate;
        samples[frame] = static_cast<std::int16_t>(std::lround(kAmplitude * envelope * std::sin(phase)));
    }
    return samples;
}

// One buffer on an open device, played to its end: false when the device fails or overruns.
bool PlayBuffer(HWAVEOUT out, HANDLE done, std::vector<std::int16_t>& samples, Clock::time_point deadline)
{
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof samples[0]);
    if (waveOutPrepareHeader(out, &header, sizeof header) != MMSYSERR_NOERROR) return false;
    bool played = waveOutWrite(out, &header, sizeof header) == MMSYSERR_NOERROR;
    // The device sets WHDR_DONE from its own thread and then signals the event.
    const volatile DWORD& flags = header.dwFlags;
    while (played && !(flags & WHDR_DONE)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            played = false;
        } else {
            WaitForSingleObject(done, static_cast<DWORD>(left.count()));
        }
    }
    waveOutReset(out);  // hands back a buffer still playing
    waveOutUnprepareHeader(out, &header, sizeof header);
    return played;
}

}  // namespace

WaveOutTone::WaveOutTone(unsigned device, Sleep sleep) : device_(device), sleep_(std::move(sleep))
{
    if (!sleep_)
        sleep_ = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
}

ToneOutcome WaveOutTone::Play(int frequencyHz, int durationMs)
{
    if (durationMs <= 0) return ToneOutcome::Played;
    const Clock::time_point start = Clock::now();
    const std::chrono::milliseconds duration(durationMs);
    std::vector<std::int16_t> samples = SineWave(frequencyHz, static_cast<long>(kRate) * durationMs / 1000);

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;

    bool played = false;
    if (HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        HWAVEOUT out = nullptr;
        if (waveOutOpen(&out, device_, &format, reinterpret_cast<DWORD_PTR>(done), 0, CALLBACK_EVENT) ==
            MMSYSERR_NOERROR) {
            played = PlayBuffer(out, done, samples, start + duration + kDrainMargin);
            waveOutClose(out);
        }
        CloseHandle(done);
    }
    if (played) return ToneOutcome::Played;
    // The caller still waits as long as the tone would have sounded.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(start + duration - Clock::now());
    sleep_(static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
    return ToneOutcome::NoDevice;
}

}  // namespace tone
