// The sine tone over ALSA: what the device records, and the bounds that hold whatever the device
// does.
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>

#include "platform/threads/testing/refused_thread_start.h"
#include "platform/tone/alsa/alsa_tone.h"
#include "tests/support/sound_device.h"

namespace tone {
namespace {

using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(AlsaTone, RecordsTheSineToneOfItsFrequencyAndLength)
{
    AlsaTone speaker(test::RecordingDevice());
    EXPECT_EQ(speaker.Play(880, 2000), ToneOutcome::Played);
    EXPECT_EQ(speaker.Play(440, 200), ToneOutcome::Played);
    const std::vector<test::Samples> recordings = test::TakeRecordings();

    ASSERT_EQ(recordings.size(), 2u);
    const struct {
        double frequencyHz;
        double durationMs;
    } expected[] = {{880, 2000}, {440, 200}};
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        const test::ToneFacts facts = test::Analyse(recordings[i]);
        EXPECT_DOUBLE_EQ(facts.durationMs, expected[i].durationMs) << i;
        EXPECT_NEAR(facts.frequencyHz, expected[i].frequencyHz, 0.5) << i;
        EXPECT_NEAR(facts.peak, 0.3 * 32767, 50) << i;
        // Faded in and out, so that the tone starts and ends without a click.
        EXPECT_LT(std::abs(recordings[i].front()), 100) << i;
        EXPECT_LT(std::abs(recordings[i].back()), 100) << i;
    }
}

TEST(AlsaTone, WithoutADeviceOrAThreadTheToneIsSkippedAtOnce)
{
    struct Case {
        const char* name;
        const char* device;
        bool refuseThreads;
        ToneOutcome outcome;
    } const cases[] = {
        {"ALSA's sink that takes every sample", "null", false, ToneOutcome::Played},
        {"no such device", "kobanto_no_such_device", false, ToneOutcome::Skipped},
        {"no thread to be had", "null", true, ToneOutcome::Skipped},
    };
    test::UseTestSoundConfig();  // in which "null" is defined
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<threads::RefusedThreadStart> refused;
        if (c.refuseThreads) refused.emplace();
        AlsaTone speaker(c.device);
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(speaker.Play(880, 2000), c.outcome);
        EXPECT_LT(MillisecondsSince(start), 1000);
    }
}

// Nothing the device does holds the caller: its tone ends within a second beyond its length, the tones
// after it are skipped while the device stays hung, the stop signal ends a tone at once, and the way
// out does not wait for the device.
TEST(AlsaTone, AHungDeviceHoldsNoCaller)
{
    struct Case {
        const char* name;
        test::Hang hang;
        ToneOutcome outcome;
    } const cases[] = {
        {"nobody opens the FIFO", test::Hang::NobodyOpens, ToneOutcome::Skipped},
        {"nobody reads the FIFO", test::Hang::NobodyReads, ToneOutcome::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlsaTone speaker;
        {
            test::HungSoundDevice hung(c.hang);
            Clock::time_point start = Clock::now();
            EXPECT_EQ(speaker.Play(880, 2000), c.outcome);
            EXPECT_LT(MillisecondsSince(start), 2000 + 1000);

            start = Clock::now();
            EXPECT_EQ(speaker.Play(440, 200), ToneOutcome::Skipped) << "the device is still held";
            EXPECT_LT(MillisecondsSince(start), 1000);

            std::stop_source stop;
            std::thread closing([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                stop.request_stop();
            });
            start = Clock::now();
            EXPECT_EQ(speaker.Play(880, 2000, stop.get_token()), ToneOutcome::Dropped);
            EXPECT_LT(MillisecondsSince(start), 1000) << "ended by the stop signal, not by the tone's bound";
            closing.join();

            start = Clock::now();
            speaker.EndTones();
            EXPECT_LT(MillisecondsSince(start), 1000);
        }
        // Once the device has let the stuck player go, the tones sound again.
        test::HungSoundDevice unread(test::Hang::NobodyReads);
        EXPECT_EQ(speaker.Play(440, 200), ToneOutcome::Played) << "the pipe takes the whole of a short tone";
    }
}

// The stop signal comes while the device is taking the tone's samples.
TEST(AlsaTone, TheStopSignalEndsASoundingToneAtOnce)
{
    test::HungSoundDevice hung(test::Hang::NobodyReads);
    AlsaTone speaker;
    std::stop_source stop;
    std::thread closing([&] {
        while (!hung.Receiving()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.request_stop();
    });
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(speaker.Play(880, 2000, stop.get_token()), ToneOutcome::Dropped);
    EXPECT_LT(MillisecondsSince(start), 1000);
    closing.join();
}

}  // namespace
}  // namespace tone
