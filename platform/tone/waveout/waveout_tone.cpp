#include "platform/tone/waveout/waveout_tone.h"

#include <windows.h>
// Needs <windows.h> first.
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "platform/threads/threads.h"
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

WaveOutCalls SystemCalls()
{
    return {[](void** out, unsigned device, const void* format, void* event) -> unsigned {
                return waveOutOpen(reinterpret_cast<HWAVEOUT*>(out), device, static_cast<const WAVEFORMATEX*>(format),
                                   reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT);
            },
            [](void* out) { waveOutClose(static_cast<HWAVEOUT>(out)); }};
}

// The device's opening, shared by the caller and the thread that opens it, whichever ends last.
struct Opening {
    explicit Opening(const WaveOutCalls& calls) : calls(calls) {}

    const WaveOutCalls calls;
    WAVEFORMATEX format{};
    const Event done{false};  // the device's own: signalled as long as the device is open
    const Event ready{true};  // set once the opening has a result for the caller
    std::mutex mutex;
    bool abandoned = false;  // the caller has given up: a device opened now is closed at once
    std::optional<MMRESULT> result;
    void* out = nullptr;

    // The opening thread's body.
    void Open(unsigned device)
    {
        void* opened = nullptr;
        const MMRESULT outcome = calls.open(&opened, device, &format, done.get());
        {
            std::lock_guard lock(mutex);
            if (!abandoned) {
                result = outcome;
                out = opened;
                SetEvent(ready.get());
                return;
            }
        }
        if (outcome == MMSYSERR_NOERROR) calls.close(opened);
    }

    // The caller's, once it waits no longer: true when the opening has a result by then, which is the
    // caller's to act on; otherwise the opening is abandoned and closes what it opens.
    bool Claim()
    {
        std::lock_guard lock(mutex);
        abandoned = !result;
        return result.has_value();
    }
};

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

WaveOutTone::WaveOutTone(unsigned device, WaveOutCalls calls)
    : device_(device), calls_(calls.open && calls.close ? std::move(calls) : SystemCalls())
{
}

ToneOutcome WaveOutTone::Play(int frequencyHz, int durationMs, std::stop_token stop)
{
    if (durationMs <= 0) return ToneOutcome::Played;
    if (stop.stop_requested()) return ToneOutcome::Dropped;
    const Clock::time_point start = Clock::now();
    const Clock::time_point toneDeadline = start + milliseconds(durationMs + kToneMarginMs);
    try {
        std::vector<std::int16_t> samples = SineTone(frequencyHz, durationMs);
        const Event ended(true);
        const auto opening = std::make_shared<Opening>(calls_);
        if (!ended.get() || !opening->done.get() || !opening->ready.get()) return ToneOutcome::Skipped;
        const Sounding sounding(*this, ended.get());
        const std::stop_callback onStop(stop, [&] { SetEvent(ended.get()); });

        WAVEFORMATEX& format = opening->format;
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = kSampleRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        threads::Start([opening, device = device_] { opening->Open(device); }).detach();
        // The system's first opening takes long (it loads the driver): it may take up to the tone's own
        // bound, and the tone then plays what of it is left.
        const HANDLE opened[] = {ended.get(), opening->ready.get()};
        WaitForMultipleObjects(2, opened, FALSE, MillisecondsUntil(toneDeadline));
        const bool endedEarly = WaitForSingleObject(ended.get(), 0) == WAIT_OBJECT_0;
        if (!opening->Claim()) return endedEarly ? ToneOutcome::Dropped : ToneOutcome::Skipped;
        if (*opening->result != MMSYSERR_NOERROR) return ToneOutcome::Skipped;
        HWAVEOUT out = static_cast<HWAVEOUT>(opening->out);
        const ToneOutcome outcome = endedEarly
                                        ? ToneOutcome::Dropped
                                        : PlayBuffer(out, opening->done.get(), ended.get(), samples, toneDeadline);
        calls_.close(out);
        return outcome;
    } catch (const std::exception&) {
        return ToneOutcome::Skipped;  // no memory for the samples or the list of tones, or no thread to open on
    }
}

void WaveOutTone::EndTones()
{
    std::unique_lock lock(mutex_);
    for (void* ended : endEvents_) SetEvent(ended);
    changed_.wait_for(lock, milliseconds(kDeviceWaitMs), [&] { return endEvents_.empty(); });
}

}  // namespace tone
