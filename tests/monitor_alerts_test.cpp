// The alert rules of the status window over sequences of polls: what each poll's scan decides, which
// tone its display step sounds, and when the alerts re-arm. Tones are recorded, pauses take no time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/alerts.h"
#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "platform/tone/testing/tone_recorder.h"
#include "platform/ui/testing/test_clock.h"
#ifndef _WIN32
#include "platform/tone/alsa/alsa_tone.h"
#include "tests/support/sound_device.h"
#endif

namespace {

using tone::Tone;

enum class Scan { None, Found, Missed };

struct Poll {
    const char* timeLeft;  // UTF-8
    Scan scan;
    bool alertsOn;
    std::vector<Tone> tones;  // sounded by this poll
    bool closed = false;      // the current price reads "クローズド"
};

const Tone kDropOut{880, 2000};
const Tone kBeep{440, 200};
const std::vector<Tone> kDoubleTone{kBeep, kBeep};

struct Sequence {
    const char* name;
    std::vector<Poll> polls;
};

const Sequence kSequences[] = {
    {"DropOutSoundsOncePerDropOut",
     {{"3日", Scan::Found, true, {}},
      {"3日", Scan::Missed, true, {kDropOut}},
      {"3日", Scan::Missed, true, {}},
      {"3日", Scan::Found, true, {}},
      {"3日", Scan::Missed, true, {kDropOut}}}},
    {"MissWhileNotACandidateIsSilent", {{"3日", Scan::Missed, true, {}}, {"3日", Scan::Missed, true, {}}}},
    {"DoubleToneOncePerEntryIntoTheFinalMinutes",
     {{"10分", Scan::None, true, {}},
      {"5分", Scan::None, true, kDoubleTone},
      {"5分", Scan::None, true, {}},
      {"4分", Scan::None, true, {}},
      {"6分", Scan::None, true, {}},
      {"5分", Scan::None, true, kDoubleTone},
      {"45秒", Scan::None, true, {}},
      {"1分", Scan::None, true, kDoubleTone}}},
    {"AnEmptyTimeLeftReArms",
     {{"2分", Scan::None, true, kDoubleTone}, {"", Scan::None, true, {}}, {"2分", Scan::None, true, kDoubleTone}}},
    {"ReArmedOnlyWhileAlertsAreOn",
     {{"5分", Scan::None, true, kDoubleTone},
      {"6分", Scan::None, false, {}},
      {"5分", Scan::None, true, {}},
      {"4分", Scan::None, true, {}}}},
    {"DropOutWinsWhenBothAreDue",
     {{"10分", Scan::Found, true, {}},
      {"5分", Scan::Missed, true, {kDropOut}},
      {"4分", Scan::None, true, kDoubleTone}}},
    {"NothingAfterTheEnd",
     {{"5分", Scan::None, true, kDoubleTone},
      {"終了", Scan::None, true, {}},
      {"6分", Scan::None, true, {}},
      {"5分", Scan::None, true, {}}}},
    {"NothingWhileTheBoxIsOff",
     {{"3日", Scan::Found, false, {}},
      {"5分", Scan::Missed, false, {}},
      {"4分", Scan::None, false, {}},
      {"終了", Scan::None, false, {}}}},
    {"APendingDropOutSoundsWhenTheBoxIsSwitchedOn",
     {{"3日", Scan::Found, false, {}}, {"3日", Scan::Missed, false, {}}, {"3日", Scan::None, true, {kDropOut}}}},
    {"AFindInBetweenCancelsThePendingDropOut",
     {{"3日", Scan::Found, false, {}},
      {"3日", Scan::Missed, false, {}},
      {"3日", Scan::Found, false, {}},
      {"3日", Scan::None, true, {}}}},
    {"AClosedAuctionNeverDropsOut",
     {{"3日", Scan::Found, true, {}, true},
      {"3日", Scan::Missed, true, {}, true},
      {"3日", Scan::Missed, true, {kDropOut}}}},
    {"TheEndIsNoticedOnlyWithAlertsOn", {{"終了", Scan::None, false, {}}, {"5分", Scan::None, true, kDoubleTone}}},
};

class AlertRules : public ::testing::TestWithParam<Sequence> {};

TEST_P(AlertRules, TonesFollowThePolls)
{
    AlertState = {};
    ItemStatus = {};
    watchNickname = Ansi("ゆき");
    ui::testing::TestClock clock;
    const ui::StopSignal stop;
    int index = 0;
    for (const Poll& poll : GetParam().polls) {
        SCOPED_TRACE("poll " + std::to_string(++index) + " time left " + poll.timeLeft);
        tone::ToneRecorder recorder;
        ItemStatus.timeLeft = Ansi(poll.timeLeft);
        ItemStatus.currentPrice = Ansi(poll.closed ? "クローズド" : "1,200円");
        if (poll.scan != Scan::None) DecideCandidate(poll.scan == Scan::Found);
        SoundAlert(ChooseAlert(poll.alertsOn), stop);
        EXPECT_EQ(recorder.Tones(), poll.tones);
    }
}

INSTANTIATE_TEST_SUITE_P(Polls, AlertRules, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AlertTones, TheDoubleToneHasItsGapAndTheRestIsSkippedOnceTheWindowHasClosed)
{
    ui::testing::TestClock clock;
    {
        tone::ToneRecorder recorder;
        const ui::StopSignal stop;
        SoundAlert(Alert::FinalMinutes, stop);
        EXPECT_EQ(recorder.Tones(), kDoubleTone);
        EXPECT_EQ(clock.Pauses(), std::vector<int>{50});
    }
    tone::ToneRecorder recorder;
    ui::StopSignal closed;
    closed.Raise();
    SoundAlert(Alert::FinalMinutes, closed);
    EXPECT_EQ(recorder.Tones(), std::vector<Tone>{kBeep});
}

// The recording sound device is ALSA's; on Windows, waveOut's own test records through Wine's ALSA.
#ifndef _WIN32
// Both alerts as the sound device records them: one tone of 880 Hz for 2 s, two of 440 Hz for 200 ms.
TEST(AlertTones, TheSoundDeviceRecordsTheDropOutToneAndTheDoubleTone)
{
    tone::AlsaTone speaker(test::RecordingDevice());
    const service::ScopedReplacement<tone::ToneService> sound(speaker);
    const ui::StopSignal stop;
    SoundAlert(Alert::DropOut, stop);
    SoundAlert(Alert::FinalMinutes, stop);
    speaker.EndTones();  // the last recording is whole once its player has closed the device
    const std::vector<test::Samples> recordings = test::TakeRecordings();

    const std::vector<Tone> expected{kDropOut, kBeep, kBeep};
    ASSERT_EQ(recordings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const test::ToneFacts facts = test::Analyse(recordings[i]);
        EXPECT_DOUBLE_EQ(facts.durationMs, expected[i].durationMs) << i;
        EXPECT_NEAR(facts.frequencyHz, expected[i].frequencyHz, 0.5) << i;
    }
}
#endif

}  // namespace
