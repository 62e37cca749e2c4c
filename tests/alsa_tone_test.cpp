// The sine tone over ALSA, which degrades to silence without a device.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tone/alsa/alsa_tone.h"

namespace tone {
namespace {

TEST(Tone, PlaysOnADeviceOrWaitsOutTheDurationInSilence)
{
    struct Case {
        const char* device;
        ToneOutcome outcome;
        std::vector<int> sleeps;
    } const cases[] = {
        {"null", ToneOutcome::Played, {}},  // ALSA's sink that takes every sample
        {"kobanto_no_such_device", ToneOutcome::NoDevice, {200}},
    };
    for (const Case& c : cases) {
        std::vector<int> sleeps;
        AlsaTone speaker(c.device, [&](int milliseconds) { sleeps.push_back(milliseconds); });
        EXPECT_EQ(speaker.Play(440, 200), c.outcome) << c.device;
        EXPECT_EQ(sleeps, c.sleeps) << c.device;
    }
}

}  // namespace
}  // namespace tone
