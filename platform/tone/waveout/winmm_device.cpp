#include "platform/tone/waveout/winmm_device.h"

#include <windows.h>
// Needs <windows.h> first.
#include <mmsystem.h>

#include "platform/tone/sine_tone.h"

namespace tone {

namespace {

static_assert(WaveOutDevice::kNoError == MMSYSERR_NOERROR && WaveOutDevice::kStillPlaying == WAVERR_STILLPLAYING);

class Winmm : public WaveOutDevice {
public:
    Winmm() = default;
    ~Winmm() override
    {
        if (done_) CloseHandle(done_);
    }
    Winmm(const Winmm&) = delete;
    Winmm& operator=(const Winmm&) = delete;

    unsigned Open(unsigned deviceId) override
    {
        if (!done_) return MMSYSERR_NOMEM;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 1;
        format.nSamplesPerSec = kSampleRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = format.nChannels * format.wBitsPerSample / 8;
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        return waveOutOpen(&out_, deviceId, &format, reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT);
    }
    unsigned Prepare(std::span<std::int16_t> samples) override
    {
        header_.lpData = reinterpret_cast<LPSTR>(samples.data());
        header_.dwBufferLength = static_cast<DWORD>(samples.size_bytes());
        return waveOutPrepareHeader(out_, &header_, sizeof header_);
    }
    unsigned Write() override { return waveOutWrite(out_, &header_, sizeof header_); }
    // The device sets the flag from a thread of its own, then signals the done event.
    bool Done() const override
    {
        const volatile DWORD& flags = header_.dwFlags;
        return flags & WHDR_DONE;
    }
    void WaitForDone(int timeoutMs) override { WaitForSingleObject(done_, static_cast<DWORD>(timeoutMs)); }
    unsigned Reset() override { return waveOutReset(out_); }
    unsigned Unprepare() override { return waveOutUnprepareHeader(out_, &header_, sizeof header_); }
    unsigned Close() override { return waveOutClose(out_); }

private:
    const HANDLE done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWAVEOUT out_ = nullptr;
    WAVEHDR header_{};
};

}  // namespace

std::unique_ptr<WaveOutDevice> WinmmDevice() { return std::make_unique<Winmm>(); }

}  // namespace tone
