// Tones: the recorder, and the sine tone over ALSA, which degrades to silence without a device.
#include <thread>

#include <gtest/gtest.h>

#include "platform/tone/alsa_tone.h"
#include "platform/tone/tone_recorder.h"

namespace tone {
namespace {

TEST(Tone, TheRecorderKeepsTheTonesOfEveryThreadInOrder)
{
    ToneRecorder recorder;
    std::thread polling([] {
        Beep(440, 200);
        Beep(440, 200);
    });
    polling.join();
    Beep(880, 2000);
    EXPECT_EQ(recorder.Tones(), (std::vector<Tone>{{440, 200}, {440, 200}, {880, 2000}}));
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
