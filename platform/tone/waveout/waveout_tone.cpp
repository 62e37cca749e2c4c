#include "platform/tone/waveout/waveout_tone.h"

#include <windows.h>
// Needs <windows.h> first.
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <vector>

#include "platform/tone/sine_tone.h"

namespace tone {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class Event {
public:
    explicit Event(bool manualReset) : handle_(CreateEventW(nullptr, manualReset, FALSE, nullptr)) {}
    ~Event()
    {
        if (handle_) CloseHandle(handle_);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

DWORD MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    return static_cast<DWORD>(std::max<milliseconds::rep>(left, 0));
}

// One buffer on an open device, until it has played, `ended` is set, or the deadline passes; the
// buffer is the device's until waveOutReset hands it back.
ToneOutcome PlayBuffer(HWAVEOUT out, HANDLE done, HANDLE ended, std::vector<std::int16_t>& samples,
                       Clock::time_point deadline)
{
    WAVEHDR header{};
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof samples[0]);
    if (waveOutPrepareHeader(out, &header, sizeof header) != MMSYSERR_NOERROR) return ToneOutcome::Dropped;
    ToneOutcome outcome =
        waveOutWrite(out, &header, sizeof header) == MMSYSERR_NOERROR ? ToneOutcome::Played : ToneOutcome::Dropped;
    // The device sets WHDR_DONE from its own thread and then signals `done`, which its opening and
    // closing signal too.
    const volatile DWORD& flags = header.dwFlags;
    const HANDLE events[] = {ended, done};  // the end first, so that it wins over a buffer done at once
    while (outcome == ToneOutcome::Played && !(flags & WHDR_DONE)) {
        const DWORD waited = WaitForMultipleObjects(2, events, FALSE, MillisecondsUntil(deadline));
        if (waited != WAIT_OBJECT_0 + 1) outcome = ToneOutcome::Dropped;
    }
    waveOutReset(out);
    waveOutUnprepareHeader(out, &header, sizeof header);
    return outcome;
}

}  // namespace

// Keeps a tone's end event where EndTones finds it while the tone sounds.
class WaveOutTone::Sounding {
public:
    Sounding(WaveOutTone& speaker, HANDLE ended) : speaker_(speaker), ended_(ended)
    {
        std::lock_guard lock(speaker_.mutex_);
        speaker_.endEvents_.push_back(ended_);
    }
    ~Sounding()
    {
        std::lock_guard lock(speaker_.mutex_);
        std::erase(speaker_.endEvents_, ended_);
        speaker_.changed_.notify_all();
    }
    Sounding(const Sounding&) = delete;
    Sounding& operator=(const Sounding&) = delete;

private:
    WaveOutTone& speaker_;
    HANDLE ended_;
};

WaveOutTone::WaveOutTone(unsigned device) : device_(device) {}

ToneOutcome WaveOutTone::Play(int frequencyHz, int durationMs, std::stop_token stop)
{
    if (durationMs <= 0) return ToneOutcome::Played;
    if (stop.stop_requested()) return ToneOutcome::Dropped;
    const Clock::time_point start = Clock::now();
    const Clock::time_point toneDeadline = start + milliseconds(durationMs + kToneMarginMs);
    try {
        std::vector<std::int16_t> samples = SineTone(frequencyHz, durationMs);
        const Event done(false), ended(true);
        if (!done.get() || !ended.get()) return ToneOutcome::Skipped;
        const Sounding sounding(*this, ended.get());
        const std::stop_callback onStop(stop, [&] { SetEvent(ended.get()); });

        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = kSampleRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        HWAVEOUT out = nullptr;
        if (waveOutOpen(&out, device_, &format, reinterpret_cast<DWORD_PTR>(done.get()), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR) {
            return ToneOutcome::Skipped;
        }
        // An opening that took long still plays: the tone's bound counts from the call.
        const ToneOutcome outcome = WaitForSingleObject(ended.get(), 0) == WAIT_OBJECT_0
                                        ? ToneOutcome::Dropped
                                        : PlayBuffer(out, done.get(), ended.get(), samples, toneDeadline);
        waveOutClose(out);
        return outcome;
    } catch (const std::exception&) {
        return ToneOutcome::Skipped;  // no memory for the samples or the list of tones
    }
}

void WaveOutTone::EndTones()
{
    std::unique_lock lock(mutex_);
    for (void* ended : endEvents_) SetEvent(ended);
    changed_.wait_for(lock, milliseconds(kDeviceWaitMs), [&] { return endEvents_.empty(); });
}

}  // namespace tone
