// The sine tone over waveOut: the player over scripted devices (whatever the device does, the caller
// waits only its bound, and the device, its header and the samples go only once the device has let
// them go), and on Windows what winmm's device records.
//
// WaveOutToneOnDevice needs a device that records: tests/waveout_tone_under_wine.sh points Wine's
// ALSA at a WAV file before Wine starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/tone/testing/scripted_waveout.h"
#include "platform/tone/waveout/waveout_tone.h"
#ifdef _WIN32
#include <filesystem>

#include "platform/tone/waveout/winmm_device.h"
#include "tests/support/wine_recording.h"
#endif

namespace tone {
namespace {

using Clock = std::chrono::steady_clock;

// Room for a loaded machine or Wine beyond a bound the player keeps.
constexpr int kSlackMs = 500;

long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The caller waits for the device within the device wait, and the stop signal or EndTones end the
// wait at once; the device that opens after all is closed by its player, never played.
TEST(WaveOutTone, AnOpeningThatHangsHoldsTheToneNoLongerThanItsBound)
{
    enum class End { None, Stop, EndTones };
    const struct {
        const char* name;
        End end;
        ToneOutcome outcome;
    } cases[] = {{"nothing ends it", End::None, ToneOutcome::Skipped},
                 {"the stop signal", End::Stop, ToneOutcome::Dropped},
                 {"EndTones", End::EndTones, ToneOutcome::Dropped}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWaveOut device({.openHangs = true});
        WaveOutTone speaker(device.Devices());
        std::stop_source stop;
        std::thread ending([&] {
            ASSERT_TRUE(device.WaitForHang("open"));
            if (c.end == End::Stop) stop.request_stop();
            if (c.end == End::EndTones) speaker.EndTones();
        });
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(speaker.Play(880, 300, stop.get_token()), c.outcome);
        EXPECT_LT(MillisecondsSince(start), c.end == End::None ? kDeviceWaitMs + kSlackMs : kDeviceWaitMs)
            << "the tone waited on the opening";
        ending.join();

        device.Release();
        ASSERT_TRUE(device.WaitForCall("close"));
        const std::vector<std::string> calls = device.Calls();
        EXPECT_EQ(std::ranges::count(calls, "write"), 0) << "played after its caller gave up";
        EXPECT_EQ(calls.back(), "close");
        speaker.EndTones();  // until the player has let the device go
        EXPECT_EQ(device.Alive(), 0);
        EXPECT_EQ(device.Faults(), std::vector<std::string>{});
    }
}

// A teardown that fails or hangs holds the player thread alone: the caller returns as its tone ends,
// the tones after it are skipped while the device is still held, and EndTones waits no longer than
// the device wait. The device, its header and the samples go only once it has given the buffer back
// and closed; a device that never does keeps them for good (its reads of them are checked, and under
// AddressSanitizer so is their memory).
TEST(WaveOutTone, ATeardownThatFailsOrHangsHoldsNoCallerAndFreesNothingEarly)
{
    const struct {
        const char* name;
        WaveOutScript script;
        ToneOutcome outcome;
        long unprepares;  // 0: as often as the player asks
        int kept;
    } cases[] = {
        {"a reset that fails, an unprepare still playing three times, a close that hangs",
         {.resetFails = true, .stillPlaying = 3, .closeHangs = true},
         ToneOutcome::Played,
         4,
         0},
        {"a device unplugged while it sounds: the reset fails and the buffer stays queued",
         {.plays = false, .resetFails = true},
         ToneOutcome::Dropped,
         0,
         1},
        {"a device that never gives the buffer back, though it played it",
         {.stillPlaying = WaveOutScript::kForever},
         ToneOutcome::Played,
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedWaveOut device(c.script);
        WaveOutTone speaker(device.Devices());
        constexpr int kToneMs = 200;
        Clock::time_point start = Clock::now();
        EXPECT_EQ(speaker.Play(440, kToneMs), c.outcome);
        EXPECT_LT(MillisecondsSince(start), kToneMs + kToneMarginMs + kSlackMs);

        if (c.script.closeHangs) {
            ASSERT_TRUE(device.WaitForHang("close"));
            start = Clock::now();
            EXPECT_EQ(speaker.Play(440, kToneMs), ToneOutcome::Skipped) << "the device is still held";
            EXPECT_LT(MillisecondsSince(start), kDeviceWaitMs + kSlackMs);
            start = Clock::now();
            speaker.EndTones();
            EXPECT_LT(MillisecondsSince(start), kDeviceWaitMs + kSlackMs);
            EXPECT_EQ(device.Alive(), 1) << "freed while the device was closing";
            EXPECT_EQ(device.Faults(), std::vector<std::string>{});
            device.Release();
        }
        ASSERT_TRUE(device.WaitForCall("close"));
        speaker.EndTones();  // until the player has let the device go
        const std::vector<std::string> calls = device.Calls();
        if (c.unprepares) {
            EXPECT_EQ(std::ranges::count(calls, "unprepare"), c.unprepares);
        }
        EXPECT_EQ(calls.back(), "close");
        EXPECT_EQ(device.Alive(), c.kept);
        EXPECT_EQ(device.Faults(), std::vector<std::string>{});
    }
}

#ifdef _WIN32
class WaveOutToneOnDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<std::filesystem::path> file = test::WineRecordingFile();
        if (!file) GTEST_SKIP() << "needs the recording device of tests/waveout_tone_under_wine.sh";
        file_ = *file;
        std::filesystem::remove(file_);
    }

    std::filesystem::path file_;
};

TEST_F(WaveOutToneOnDevice, RecordsTheSineToneOfItsFrequencyAndLength)
{
    const struct {
        int frequencyHz;
        int durationMs;
    } tones[] = {{880, 2000}, {440, 200}};
    WaveOutTone speaker(WinmmDevice);
    for (const auto& tone : tones) {
        SCOPED_TRACE(tone.frequencyHz);
        const Clock::time_point start = Clock::now();
        ASSERT_EQ(speaker.Play(tone.frequencyHz, tone.durationMs), ToneOutcome::Played);
        EXPECT_LT(MillisecondsSince(start), tone.durationMs + kToneMarginMs + 100);
        // Each opening of the device starts its file afresh; the file is whole once the player has
        // closed the device.
        speaker.EndTones();
        const test::RecordedTone facts = test::AnalyseWav(test::ReadWav(file_));
        EXPECT_NEAR(facts.durationMs, tone.durationMs, 50);
        EXPECT_NEAR(facts.frequencyHz, tone.frequencyHz, 2);
        EXPECT_NEAR(facts.peak, 0.3 * 32767, 0.05 * 32767);
    }
}
#endif

}  // namespace
}  // namespace tone
