// The tone as a sine wave through waveOut (mono, 48 kHz, 16 bit). Beep plays nothing under Wine
// and goes to the sound device on current Windows anyway; waveOut plays, and can be recorded.
//
// The player thread (tone_player.h) opens the device, writes the tone as one buffer and waits on the
// device's done signal a slice at a time while its caller still wants the tone; then it resets the
// device, unprepares the buffer and closes the device. The device, the buffer's header and its
// samples are that thread's alone: any of these calls may hang in a stalled driver, and holds that
// thread alone. They are freed only once the device has given the buffer back and closed, and kept
// for the rest of the process otherwise, so a device that still holds the buffer never reads or
// writes freed memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/tone/tone_player.h"

namespace tone {

// One waveOut device for one tone, as the player calls it: winmm's functions on Windows
// (winmm_device.h), a test's script elsewhere. Each call answers as its waveOut function does.
class WaveOutDevice {
public:
    static constexpr unsigned kNoError = 0;        // MMSYSERR_NOERROR
    static constexpr unsigned kStillPlaying = 33;  // WAVERR_STILLPLAYING

    // Holds the device's done signal and the buffer's header: destroyed only once the device is
    // closed, or was never opened.
    virtual ~WaveOutDevice() = default;
    // waveOutOpen of the device numbered deviceId, for mono 16-bit PCM at kSampleRate, which signals
    // the done signal (CALLBACK_EVENT).
    virtual unsigned Open(unsigned deviceId) = 0;
    // waveOutPrepareHeader of a header over samples, which stay where they are until it is unprepared.
    virtual unsigned Prepare(std::span<std::int16_t> samples) = 0;
    virtual unsigned Write() = 0;  // waveOutWrite of that header
    // Whether the device has marked the buffer done (WHDR_DONE).
    virtual bool Done() const = 0;
    // Waits up to timeoutMs for the done signal, which the device gives as a buffer ends, and as it
    // opens and closes.
    virtual void WaitForDone(int timeoutMs) = 0;
    virtual unsigned Reset() = 0;      // waveOutReset
    virtual unsigned Unprepare() = 0;  // waveOutUnprepareHeader of that header
    virtual unsigned Close() = 0;      // waveOutClose
};

// Makes a device for each tone; nullptr when there is none to be had.
using WaveOutDevices = std::function<std::unique_ptr<WaveOutDevice>()>;

class WaveOutTone : public TonePlayer {
public:
    // The wave mapper: the device of the user's choice.
    static constexpr unsigned kWaveMapper = 0xFFFFFFFF;

    explicit WaveOutTone(WaveOutDevices devices, unsigned deviceId = kWaveMapper);
};

}  // namespace tone
