// The sine tone over ALSA: what the device records. The bounds that hold whatever the device does
// are the contract's (tone_contract_test.cpp).
#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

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
    speaker.EndTones();  // the last recording is whole once its player has closed the device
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

// ALSA's sink takes every sample at once: the tone has played as soon as the device says so.
TEST(AlsaTone, ADeviceThatTakesTheToneAtOnceHasPlayedItAtOnce)
{
    test::UseTestSoundConfig();  // in which "null" is defined
    AlsaTone speaker("null");
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(speaker.Play(880, 2000), ToneOutcome::Played);
    EXPECT_LT(MillisecondsSince(start), 1000);
}

}  // namespace
}  // namespace tone
