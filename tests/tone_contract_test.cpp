// What every sound device keeps (platform/tone/tone.h), one body for each of the build's: on Linux
// ALSA's over devices of the test's own configuration and waveOut's player over scripted devices; on
// Windows waveOut's player over winmm and over scripted devices.
//
// Winmm's device that plays is the recording one of tests/waveout_tone_under_wine.sh, which runs
// ToneContract/Winmm.*; elsewhere the cases that need it are skipped. Winmm cannot be made to hang.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/threads/testing/refused_thread_start.h"
#include "platform/tone/sine_tone.h"
#include "platform/tone/testing/scripted_waveout.h"
#include "platform/tone/waveout/waveout_tone.h"
#ifdef _WIN32
#include <filesystem>

#include "platform/tone/waveout/winmm_device.h"
#include "tests/support/wine_recording.h"
#else
#include "platform/tone/alsa/alsa_tone.h"
#include "tests/support/sound_device.h"
#endif

namespace tone {
namespace {

using Clock = std::chrono::steady_clock;

// Room for a loaded machine or Wine beyond a bound the device keeps.
constexpr int kSlackMs = 500;
// What the contract calls at once, well short of any tone's length.
constexpr int kAtOnceMs = 1000;
constexpr const char* kNoSuchDevice =
    "no such device here (winmm's that plays is the recording one of tests/waveout_tone_under_wine.sh, and winmm "
    "cannot be made to hang)";

long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The devices a rig offers; a rig returns no speaker for a device it cannot make.
enum class Device {
    Plays,          // takes the whole tone and plays it
    Missing,        // answers that it is not there
    StillSounding,  // has taken some of a tone of the rig's kSoundingToneMs and still sounds it when the test acts
    HangsOpening,   // its opening does not return until the rig releases it
    HangsSounding,  // takes some of a tone and then nothing more, until the rig releases it
};

// A rig: Speaker(device); Receiving(), whether the device has taken some of the tone; TakePlayedMs(),
// the tone the devices played since the last call; Release(), which ends a hang, after which the
// device plays short tones.

#ifndef _WIN32
// ALSA's devices of the test's configuration (tests/support/sound_device.h).
class Alsa {
public:
    static constexpr int kSoundingToneMs = 2000;  // the FIFO takes about a third of a second of it

    std::unique_ptr<TonePlayer> Speaker(Device device)
    {
        test::UseTestSoundConfig();
        switch (device) {
        case Device::Plays: return std::make_unique<AlsaTone>(test::RecordingDevice());
        case Device::Missing: return std::make_unique<AlsaTone>("kobanto_no_such_device");
        case Device::HangsOpening: hung_.emplace(test::Hang::NobodyOpens); break;
        case Device::StillSounding:
        case Device::HangsSounding: hung_.emplace(test::Hang::NobodyReads); break;
        }
        return std::make_unique<AlsaTone>();
    }
    bool Receiving() const { return hung_ && hung_->Receiving(); }
    double TakePlayedMs()
    {
        double ms = 0;
        for (const test::Samples& tone : test::TakeRecordings()) ms += tone.size() * 1000.0 / kSampleRate;
        return ms;
    }
    void Release()
    {
        hung_.reset();
        hung_.emplace(test::Hang::NobodyReads);  // the pipe takes the whole of a short tone
    }

private:
    std::optional<test::HungSoundDevice> hung_;
};
#endif

// The waveOut player over scripted devices; none may meet a fault.
class ScriptedWaveOutRig {
public:
    static constexpr int kSoundingToneMs = 2000;

    ~ScriptedWaveOutRig()
    {
        if (device_) {
            EXPECT_EQ(device_->Faults(), std::vector<std::string>{});
        }
    }

    std::unique_ptr<TonePlayer> Speaker(Device device)
    {
        WaveOutScript script;
        switch (device) {
        case Device::Plays: break;
        case Device::Missing: script.openAnswer = 2; break;  // MMSYSERR_BADDEVICEID
        case Device::HangsOpening: script.openHangs = true; break;
        case Device::StillSounding:
        case Device::HangsSounding:
            script.plays = false;
            script.closeHangs = true;
            break;
        }
        device_ = std::make_unique<ScriptedWaveOut>(script);
        return std::make_unique<WaveOutTone>(device_->Devices());
    }
    bool Receiving() const { return device_->Receiving(); }
    double TakePlayedMs() { return device_ ? device_->TakePlayedMs() : 0; }
    void Release() { device_->Release(); }

private:
    std::unique_ptr<ScriptedWaveOut> device_;
};

#ifdef _WIN32
// The waveOut player over winmm, under Wine.
class Winmm {
public:
    // Wine's device takes the samples faster than they play: a long tone still sounds when the test
    // acts.
    static constexpr int kSoundingToneMs = 20000;

    Winmm() : file_(test::WineRecordingFile())
    {
        // The device starts the file afresh only once it opens: until then it holds an earlier tone.
        if (file_) std::filesystem::remove(*file_);
    }

    std::unique_ptr<TonePlayer> Speaker(Device device)
    {
        constexpr unsigned kNoSuchDevice = 4000;
        switch (device) {
        case Device::Missing: return std::make_unique<WaveOutTone>(WinmmDevice, kNoSuchDevice);
        case Device::Plays:
        case Device::StillSounding: return file_ ? std::make_unique<WaveOutTone>(WinmmDevice) : nullptr;
        case Device::HangsOpening:
        case Device::HangsSounding: return nullptr;
        }
        return nullptr;
    }
    bool Receiving() const { return test::Receiving(*file_); }
    double TakePlayedMs()
    {
        if (!file_) return 0;
        const double ms = test::AnalyseWav(test::ReadWav(*file_)).durationMs;
        std::filesystem::remove(*file_);
        return ms;
    }
    void Release() {}

private:
    std::optional<std::filesystem::path> file_;
};
#endif

template <class Rig>
class ToneContract : public ::testing::Test {
};

#ifdef _WIN32
using Rigs = ::testing::Types<Winmm, ScriptedWaveOutRig>;
#else
using Rigs = ::testing::Types<Alsa, ScriptedWaveOutRig>;
#endif

struct RigName {
    template <class Rig>
    static std::string GetName(int)
    {
        if constexpr (std::is_same_v<Rig, ScriptedWaveOutRig>) return "ScriptedWaveOut";
#ifdef _WIN32
        return "Winmm";
#else
        return "Alsa";
#endif
    }
};

TYPED_TEST_SUITE(ToneContract, Rigs, RigName);

// Until the device has taken some of the tone, within a generous bound.
template <class Rig>
bool WaitUntilReceiving(const Rig& rig)
{
    const Clock::time_point start = Clock::now();
    while (!rig.Receiving()) {
        if (MillisecondsSince(start) > 5000) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What the rig's devices played since the last call, once the speaker has let its device go: a
// recording is whole only then, as a tone's caller may return before its player has closed the device.
template <class Rig>
double TakePlayedMs(Rig& rig, TonePlayer& speaker)
{
    speaker.EndTones();
    return rig.TakePlayedMs();
}

TYPED_TEST(ToneContract, NothingToPlayForNoDuration)
{
    TypeParam rig;
    const auto speaker = rig.Speaker(Device::Missing);
    if (!speaker) GTEST_SKIP() << kNoSuchDevice;
    for (int durationMs : {0, -1}) EXPECT_EQ(speaker->Play(440, durationMs), ToneOutcome::Played) << durationMs;
    EXPECT_EQ(TakePlayedMs(rig, *speaker), 0);
}

TYPED_TEST(ToneContract, PlaysTheWholeToneWithinItsBound)
{
    TypeParam rig;
    const auto speaker = rig.Speaker(Device::Plays);
    if (!speaker) GTEST_SKIP() << kNoSuchDevice;
    for (const int durationMs : {2000, 200}) {
        SCOPED_TRACE(durationMs);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(speaker->Play(880, durationMs), ToneOutcome::Played);
        EXPECT_LT(MillisecondsSince(start), durationMs + kToneMarginMs + kSlackMs);
        EXPECT_NEAR(TakePlayedMs(rig, *speaker), durationMs, 50);
    }
}

TYPED_TEST(ToneContract, WithoutADeviceTheToneIsSkippedAtOnce)
{
    TypeParam rig;
    const auto speaker = rig.Speaker(Device::Missing);
    if (!speaker) GTEST_SKIP() << kNoSuchDevice;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(speaker->Play(880, 2000), ToneOutcome::Skipped);
    EXPECT_LT(MillisecondsSince(start), kAtOnceMs) << "no silent wait of the tone's length";
    speaker->EndTones();  // nothing sounds, nothing to end
}

TYPED_TEST(ToneContract, WithoutAThreadTheToneIsSkippedAtOnce)
{
    TypeParam rig;
    const auto speaker = rig.Speaker(Device::Plays);
    if (!speaker) GTEST_SKIP() << kNoSuchDevice;
    const threads::RefusedThreadStart refused;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(speaker->Play(880, 2000), ToneOutcome::Skipped);
    EXPECT_LT(MillisecondsSince(start), kAtOnceMs);
    EXPECT_EQ(refused.refused.load(), 1);
    EXPECT_EQ(TakePlayedMs(rig, *speaker), 0);
}

TYPED_TEST(ToneContract, AStopRaisedBeforeTheToneSoundsNothing)
{
    TypeParam rig;
    const auto speaker = rig.Speaker(Device::Plays);
    if (!speaker) GTEST_SKIP() << kNoSuchDevice;
    std::stop_source stop;
    stop.request_stop();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(speaker->Play(880, 2000, stop.get_token()), ToneOutcome::Dropped);
    EXPECT_LT(MillisecondsSince(start), kAtOnceMs);
    EXPECT_EQ(TakePlayedMs(rig, *speaker), 0);
}

TYPED_TEST(ToneContract, TheStopSignalEndsASoundingToneAtOnce)
{
    TypeParam rig;
    const auto speaker = rig.Speaker(Device::StillSounding);
    if (!speaker) GTEST_SKIP() << kNoSuchDevice;
    std::stop_source stop;
    bool received = false;
    Clock::time_point stoppedAt;
    std::thread closing([&] {
        received = WaitUntilReceiving(rig);
        stoppedAt = Clock::now();
        stop.request_stop();
    });
    EXPECT_EQ(speaker->Play(880, TypeParam::kSoundingToneMs, stop.get_token()), ToneOutcome::Dropped);
    const Clock::time_point returnedAt = Clock::now();
    closing.join();
    ASSERT_TRUE(received) << "the device took nothing";
    EXPECT_LT(returnedAt - stoppedAt, std::chrono::milliseconds(kAtOnceMs));
    EXPECT_LT(TakePlayedMs(rig, *speaker), TypeParam::kSoundingToneMs / 2) << "the rest of the tone reached the device";
}

TYPED_TEST(ToneContract, EndTonesEndsWhatStillSounds)
{
    TypeParam rig;
    const auto speaker = rig.Speaker(Device::StillSounding);
    if (!speaker) GTEST_SKIP() << kNoSuchDevice;
    std::optional<ToneOutcome> outcome;
    Clock::time_point returnedAt;
    std::thread sounding([&] {
        outcome = speaker->Play(880, TypeParam::kSoundingToneMs);
        returnedAt = Clock::now();
    });
    const bool received = WaitUntilReceiving(rig);
    const Clock::time_point endedAt = Clock::now();
    speaker->EndTones();
    EXPECT_LT(MillisecondsSince(endedAt), kDeviceWaitMs + kSlackMs);
    sounding.join();
    ASSERT_TRUE(received) << "the device took nothing";
    EXPECT_EQ(outcome, ToneOutcome::Dropped);
    EXPECT_LT(returnedAt - endedAt, std::chrono::milliseconds(kAtOnceMs));
}

// Nothing the device does holds the caller: its tone ends within its bound, the tones after it are
// skipped within the device wait while the device stays hung, the stop signal ends a tone at once,
// EndTones waits no longer than the device wait, and once the device lets its player go the tones
// sound again.
TYPED_TEST(ToneContract, AHungDeviceHoldsNoCaller)
{
    const struct {
        const char* name;
        Device device;
        ToneOutcome outcome;
    } cases[] = {
        {"an opening that hangs", Device::HangsOpening, ToneOutcome::Skipped},
        {"a device that stops taking samples", Device::HangsSounding, ToneOutcome::Dropped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam rig;
        const auto speaker = rig.Speaker(c.device);
        if (!speaker) GTEST_SKIP() << kNoSuchDevice;
        Clock::time_point start = Clock::now();
        EXPECT_EQ(speaker->Play(880, 2000), c.outcome);
        EXPECT_LT(MillisecondsSince(start), 2000 + kToneMarginMs + kSlackMs);

        start = Clock::now();
        EXPECT_EQ(speaker->Play(440, 200), ToneOutcome::Skipped) << "the device is still held";
        EXPECT_LT(MillisecondsSince(start), kDeviceWaitMs + kSlackMs);

        std::stop_source stop;
        std::thread closing([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            stop.request_stop();
        });
        start = Clock::now();
        EXPECT_EQ(speaker->Play(880, 2000, stop.get_token()), ToneOutcome::Dropped);
        EXPECT_LT(MillisecondsSince(start), kAtOnceMs) << "ended by the stop signal, not by the tone's bound";
        closing.join();

        start = Clock::now();
        speaker->EndTones();
        EXPECT_LT(MillisecondsSince(start), kDeviceWaitMs + kSlackMs);

        rig.Release();
        EXPECT_EQ(speaker->Play(440, 200), ToneOutcome::Played) << "the device let its stuck player go";
    }
}

}  // namespace
}  // namespace tone
