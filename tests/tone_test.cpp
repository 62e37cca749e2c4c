// Tones: reaching the service that is installed, and the sine tone over ALSA, which degrades to silence without a
// device.
#include <thread>

#include <gtest/gtest.h>

#include "platform/tone/alsa/alsa_tone.h"
#include "platform/tone/testing/tone_recorder.h"

namespace tone {
namespace {

// The polling thread beeps while the UI thread's test installs and restores replacements.
TEST(Tone, BeepsFromAnyThreadReachTheInnermostReplacementUntilItsScopeEnds)
{
    ToneRecorder outer;
    {
        ToneRecorder inner;
        std::thread polling([] {
            Beep(440, 200);
            Beep(440, 200);
        });
        polling.join();
        EXPECT_EQ(inner.Tones(), (std::vector<Tone>{{440, 200}, {440, 200}}));
    }
    std::thread polling([] { Beep(880, 2000); });
    polling.join();
    EXPECT_EQ(outer.Tones(), (std::vector<Tone>{{880, 2000}}));
}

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
