// The sine tone over waveOut, which degrades to silence without a device.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tone/waveout/waveout_tone.h"

namespace tone {
namespace {

TEST(WaveOutTone, WithoutADeviceWaitsOutTheDurationInSilence)
{
    constexpr unsigned kNoSuchDevice = 4000;
    std::vector<int> sleeps;
    WaveOutTone speaker(kNoSuchDevice, [&](int milliseconds) { sleeps.push_back(milliseconds); });
    EXPECT_EQ(speaker.Play(440, 200), ToneOutcome::NoDevice);
    // What the failed opening took is not slept again.
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_LE(sleeps[0], 200);
}

TEST(WaveOutTone, NothingToPlayForNoDuration)
{
    std::vector<int> sleeps;
    WaveOutTone speaker(WaveOutTone::kWaveMapper, [&](int milliseconds) { sleeps.push_back(milliseconds); });
    EXPECT_EQ(speaker.Play(440, 0), ToneOutcome::Played);
    EXPECT_TRUE(sleeps.empty());
}

}  // namespace
}  // namespace tone
