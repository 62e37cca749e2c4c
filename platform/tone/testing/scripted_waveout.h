// Test double for the waveOut player's devices (platform/tone/waveout/waveout_tone.h): each call
// answers as the test's script says, and an opening or a closing may hang until the test lets it go.
// Whenever the device holds the buffer (from its preparing until it is unprepared) it reads the
// samples as a device could, at each of its calls and when the test asks: a player that lets the
// samples go too early shows as changed samples, and as a use after free under AddressSanitizer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tone/waveout/waveout_tone.h"

namespace tone {

struct WaveOutScript {
    static constexpr int kForever = -1;

    unsigned openAnswer = WaveOutDevice::kNoError;  // 2, MMSYSERR_BADDEVICEID: no such device
    bool openHangs = false;
    bool plays = true;        // the buffer is done as it is written; else it stays queued until a reset
    bool resetFails = false;  // answers 6, MMSYSERR_NODRIVER, as an unplugged device does, and keeps the buffer
    int stillPlaying = 0;     // unprepare answers WAVERR_STILLPLAYING that many times first (kForever)
    bool closeHangs = false;
};

class ScriptedWaveOut {
public:
    explicit ScriptedWaveOut(WaveOutScript script = {});
    // Lets whatever hangs return: the player threads may outlive the test.
    ~ScriptedWaveOut();
    ScriptedWaveOut(const ScriptedWaveOut&) = delete;
    ScriptedWaveOut& operator=(const ScriptedWaveOut&) = delete;

    // The devices for a WaveOutTone, each following the script of its making.
    WaveOutDevices Devices() const;
    // Lets every call that hangs return; the devices made from now on follow `next`.
    void Release(WaveOutScript next = {});

    // The calls that have returned, of every device, in order: "open", "prepare", "write", "reset",
    // "unprepare", "close".
    std::vector<std::string> Calls() const;
    // Until `call` has returned, or 10 s have passed.
    bool WaitForCall(std::string_view call) const;
    // Until `call` hangs, or 10 s have passed.
    bool WaitForHang(std::string_view call) const;
    // Whether a buffer has been written to a device.
    bool Receiving() const;
    // The tone the devices have played since the last call, in ms.
    double TakePlayedMs();
    // The devices made and not yet destroyed.
    int Alive() const;
    // What no device should have met, the reading of every held buffer's samples included: a device
    // destroyed while open or while holding its buffer, samples changed while held.
    std::vector<std::string> Faults() const;

private:
    struct State;
    class Device;
    std::shared_ptr<State> state_;
};

}  // namespace tone
