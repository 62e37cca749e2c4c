// Tones: reaching the service that is installed.
#include <thread>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tone
