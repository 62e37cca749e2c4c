// The real-time status window with its polling thread, against a page server on 127.0.0.1: opening
// and closing, the fixed fields, the polls and what they show, and the rules that keep a closed
// window's thread away from the window and from the next one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stop_token>

#include "monitor/item_status.h"
#include "monitor/monitored_item.h"
#include "monitor/poll_item_status.h"
#include "monitor/realtime_status.h"
#include "monitor/status_window.h"
#include "platform/threads/testing/refused_thread_start.h"
#include "platform/tone/testing/scripted_waveout.h"
#include "platform/tone/testing/tone_recorder.h"
#include "platform/tone/waveout/waveout_tone.h"
#include "platform/ui/pause.h"
#include "platform/ui/testing/attention_recorder.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/modal_script.h"
#include "res/resource.h"
#include "tests/support/status_window_fixture.h"
#include "tests/support/ui_doubles.h"
#ifndef _WIN32
#include "platform/tone/alsa/alsa_tone.h"
#include "tests/support/sound_device.h"
#endif

namespace {

using namespace res::status_dialog;
using test::ItemFacts;
using tone::Tone;

const Tone kDropOut{880, 2000};
const Tone kBeep{440, 200};

using Clock = std::chrono::steady_clock;

long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class StatusWindowTest : public ::testing::Test {
protected:
    StatusWindowTest()
    {
        MonitoredItem = {};
        MonitoredItem.itemUrl = site.ItemUrl();
        MonitoredItem.itemName = Ansi("腕時計 まとめ売り");
        MonitoredItem.blowPrice = Ansi("9,800円");
        ItemStatus = {};
        watchNickname.clear();
        site.Set(ItemFacts{});
    }
    // Before any member goes: the thread may still be using the tone service of a fixture.
    void TearDown() override
    {
        window.reset();
        monitorRunning = 0;
        WaitForEarlierPolling();
    }

    // Opens a window as the item commands do, without the modal loop, and waits for its first poll.
    void Open()
    {
        monitorRunning = 1;
        window = std::make_unique<CRealtimeStatus>();
        window->Create();
    }
    void Close()
    {
        window.reset();
        monitorRunning = 0;
    }
    // A window whose nickname "ゆき" the site lists among the winning candidates, after its first poll.
    ItemFacts OpenWatchingACandidate(bool alternate)
    {
        ItemFacts facts;
        facts.candidates = {"ゆき"};
        site.Set(facts, alternate);
        Open();
        TypeNickname("ゆき");
        polls.WaitForPolls(1);
        return facts;
    }
    // A window whose user has been a candidate since its second poll, with alerts on, and who is
    // missing from the page of the next poll.
    void DropOutFromAWatchedItem()
    {
        ItemFacts facts = OpenWatchingACandidate(false);
        polls.Next();
        window->SetCheck(kUseBeep, ui::kChecked);
        facts.candidates.clear();
        site.Set(facts);
    }
    AnsiString Text(int id) const { return window->GetControlText(id); }
    void TypeNickname(const char* utf8) { window->SetControlText(kNickname, Ansi(utf8)); }
    // While the thread of the window before is still held by its tone: closing and opening another,
    // which then polls, and ending the monitor each return within a second.
    void ExpectCloseReopenAndEndAtOnce()
    {
        Clock::time_point start = Clock::now();
        Close();
        Open();  // its start-up waits for the thread of the window before
        EXPECT_LT(MillisecondsSince(start), 1000);
        const int pollsBefore = polls.Polls();
        polls.WaitForPolls(pollsBefore + 1);

        Close();
        start = Clock::now();
        EndStatusMonitor();
        EXPECT_LT(MillisecondsSince(start), 1000);
    }

    test::ItemSite site;
    test::PollStepper polls;
    tone::ToneRecorder tones;
    std::unique_ptr<CRealtimeStatus> window;
};

TEST_F(StatusWindowTest, OpensModalOverTheMainWindowAndEndsByEachWayOfClosing)
{
    struct Way {
        const char* name;
        std::function<void(ui::Dialog&)> close;
        int result;
    } const ways[] = {
        {"button 1", [](ui::Dialog& d) { ui::testing::ClickControl(d, kClose); }, ui::kIdOk},
        {"Escape", [](ui::Dialog& d) { ui::testing::PressKey(d, kNickname, ui::testing::Key::Escape); }, ui::kIdCancel},
        {"close box", [](ui::Dialog& d) { ui::testing::PressCloseBox(d); }, ui::kIdCancel},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ui::testing::ProbeDialog main;
        int result = -1;
        int pollsBefore = 0;
        bool shown = false;
        ui::testing::ModalScript script({
            [&](ui::Dialog&) {
                // The thread of the window before has ended; from here on only this window's polls count.
                WaitForEarlierPolling();
                pollsBefore = polls.Polls();
                result = RunStatusWindow();
                EXPECT_EQ(monitorRunning, 0);
                main.EndDialog(ui::kIdOk);
            },
            [&](ui::Dialog& status) {
                shown = true;
                EXPECT_EQ(status.Owner(), &main);
                EXPECT_EQ(status.GetWindowText(), Ansi("リアルタイムステータス"));
                EXPECT_EQ(monitorRunning, 1);
                EXPECT_EQ(status.GetControlText(kNickname), "");
                EXPECT_EQ(status.GetCheck(kUseBeep), ui::kUnchecked);
                EXPECT_FALSE(status.IsControlVisible(kItemCode));
                polls.WaitForPolls(pollsBefore + 1);
                status.SetControlText(kNickname, Ansi("ゆき"));
                status.SetCheck(kUseBeep, ui::kChecked);
                way.close(status);
            },
        });
        main.RunModal();
        EXPECT_TRUE(shown);
        EXPECT_EQ(result, way.result);
        EXPECT_EQ(script.shownTemplates, (std::vector<int>{900, 129}));
    }
}

TEST_F(StatusWindowTest, ShowsTheFixedFieldsThroughItsOwnTables)
{
    struct Case {
        const char* tax;
        const char* postage;
        const char* card;
        const char* taxText;
        const char* postageText;
        const char* cardText;
    } const cases[] = {
        {"0", "0", "0", "税別", "送料込", "利用不可"},
        {"1", "1", "1", "税込", "送料別", "利用可"},
        {"2", "2", "2", "税なし", "", ""},
        {"3", "3", "", "非課税", "", ""},
        {"4", "", "10", "", "", ""},
        {" 1", "1 ", "01", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("tax ") + c.tax + " postage " + c.postage + " card " + c.card);
        MonitoredItem.taxFlag = c.tax;
        MonitoredItem.postageFlag = c.postage;
        MonitoredItem.creditCardFlag = c.card;
        MonitoredItem.startTime = "2010-09-15 12:00:00";
        MonitoredItem.endTime = "2010-09-22 21:00:00";
        MonitoredItem.shopName = Ansi("とけい屋");
        MonitoredItem.itemCode = "10026";
        Open();
        EXPECT_EQ(Text(kItemName), Ansi("腕時計 まとめ売り"));
        EXPECT_EQ(Text(kTax), Ansi(c.taxText));
        EXPECT_EQ(Text(kPostage), Ansi(c.postageText));
        EXPECT_EQ(Text(kCreditCard), Ansi(c.cardText));
        EXPECT_EQ(Text(kStartTime), "2010-09-15 12:00:00");
        EXPECT_EQ(Text(kEndTime), "2010-09-22 21:00:00");
        EXPECT_EQ(Text(kShopName), Ansi("とけい屋"));
        EXPECT_EQ(Text(kItemCode), "10026");
        polls.WaitForPolls(polls.Polls() + 1);
        Close();
        WaitForEarlierPolling();
    }
}

TEST_F(StatusWindowTest, PollsAtOnceAndShowsTheCandidateTextFromTheSecondPoll)
{
    OpenWatchingACandidate(false);
    EXPECT_EQ(site.Targets(), std::vector<std::string>{"/item/1/"});
    EXPECT_EQ(Text(kCurrentPrice), Ansi("1,200円"));
    EXPECT_EQ(Text(kTimeLeft), Ansi("3日"));
    EXPECT_EQ(Text(kQuantity), "1");
    EXPECT_EQ(Text(kBidCount), "2");
    EXPECT_EQ(Text(kStartPrice), Ansi("1,000円"));
    EXPECT_EQ(Text(kBlowPrice), Ansi("9,800円"));
    EXPECT_EQ(Text(kCandidate), "") << "the first display never shows a candidate text";
    polls.Next();
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補"));
    EXPECT_EQ(watchNickname, Ansi("ゆき"));
    EXPECT_EQ(polls.clock().Now(), kPollIntervalMs);
}

TEST_F(StatusWindowTest, AFailedFetchShowsEmptyValuesKeepsTheCandidateTextAndPollsOn)
{
    OpenWatchingACandidate(false);
    polls.Next();
    ASSERT_EQ(Text(kCandidate), Ansi("落札候補"));
    site.Fail(true);
    polls.Next();
    for (int id : {kBlowPrice, kCurrentPrice, kTimeLeft, kQuantity, kBidCount, kStartPrice}) {
        EXPECT_EQ(Text(id), "") << id;
    }
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補"));
    site.Fail(false);
    polls.Next();
    EXPECT_EQ(Text(kCurrentPrice), Ansi("1,200円"));
    EXPECT_EQ(site.Targets().size(), 4u);
}

// A pause that fails as an allocation may fail anywhere in a poll.
class FailingPause : public ui::PauseService {
public:
    void Pause(int, const ui::StopSignal&) override { throw std::bad_alloc(); }

private:
    service::ScopedReplacement<ui::PauseService> replacement_{*this};
};

// The polling thread that raises ends its polling: the window says so once, on its own thread, and
// stays open with the values of the last poll.
TEST_F(StatusWindowTest, APollThatRaisesEndsThePollingWithOneBoxOfTheWindow)
{
    ui::testing::MessageBoxRecorder boxes;
    const FailingPause failing;
    Open();
    test::ServeUntil([&] { return !boxes.boxes.empty(); });
    WaitForEarlierPolling();  // the thread has ended, the window still open

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, Ansi("予期しないエラーが発生しました。") + "\nstd::bad_alloc");
    EXPECT_EQ(boxes.boxes[0].caption, Ansi("リアルタイムステータス"));
    EXPECT_EQ(boxes.boxes[0].owner, window.get());
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(Text(kCurrentPrice), Ansi("1,200円"));
    EXPECT_EQ(site.Targets(), std::vector<std::string>{"/item/1/"});
}

TEST_F(StatusWindowTest, TheAlternateLayoutReadsTheBidListPageWithoutTheFragment)
{
    ItemFacts facts = OpenWatchingACandidate(true);
    polls.Next();
    EXPECT_EQ(site.Targets(), (std::vector<std::string>{"/item/1/", "/item/1/bid", "/item/1/", "/item/1/bid"}));
    EXPECT_EQ(Text(kCurrentPrice), Ansi("1,200円"));
    EXPECT_EQ(Text(kQuantity), "1");
    EXPECT_EQ(Text(kBidCount), "2");
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補"));
    facts.candidates = {"はる"};
    site.Set(facts, true);
    window->SetCheck(kUseBeep, ui::kChecked);
    polls.Next();
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補外"));
    EXPECT_EQ(tones.Tones(), std::vector<Tone>{kDropOut});
}

TEST_F(StatusWindowTest, AlertsSoundOnThePollingThreadOnlyWithTheBoxOn)
{
    ItemFacts facts;
    facts.timeLeft = "5分";
    site.Set(facts);
    Open();
    polls.WaitForPolls(1);
    polls.Next();
    EXPECT_EQ(tones.Tones(), std::vector<Tone>{});
    window->SetCheck(kUseBeep, ui::kChecked);
    polls.Next();
    EXPECT_EQ(tones.Tones(), (std::vector<Tone>{kBeep, kBeep}));
    polls.Next();
    EXPECT_EQ(tones.Tones().size(), 2u);
}

// A tone that sounds while the user works in another window asks for attention to the status window
// as well; nothing else does, and nothing does while the box is off.
TEST_F(StatusWindowTest, AnAlertWhileTheUserIsInAnotherWindowAsksForAttention)
{
    struct Poll {
        const char* timeLeft;
        bool candidate;  // the nickname among the winning candidates
        bool alertsOn;
        bool active;  // the status window is the active one
        std::vector<Tone> tones;
        bool asks;
    };
    const Poll kPolls[] = {
        {"5分", true, false, false, {}, false},
        {"5分", true, true, false, {kBeep, kBeep}, true},
        {"4分", true, true, false, {}, false},
        {"10分", true, true, false, {}, false},
        {"5分", true, true, true, {kBeep, kBeep}, false},
        {"10分", false, true, false, {kDropOut}, true},
        {"10分", true, true, false, {}, false},
        {"10分", false, true, true, {kDropOut}, false},
    };
    ui::testing::AttentionRecorder attention;
    ui::testing::ProbeDialog elsewhere;
    OpenWatchingACandidate(false);
    elsewhere.Create();
    for (std::size_t i = 0; i < std::size(kPolls); ++i) {
        const Poll& poll = kPolls[i];
        SCOPED_TRACE(testing::Message() << "poll " << i + 2);
        ItemFacts facts;
        facts.timeLeft = poll.timeLeft;
        if (poll.candidate) facts.candidates = {"ゆき"};
        site.Set(facts);
        window->SetCheck(kUseBeep, poll.alertsOn ? ui::kChecked : ui::kUnchecked);
        ui::testing::Activate(poll.active ? static_cast<ui::Dialog&>(*window) : elsewhere);
        ASSERT_EQ(window->IsActive(), poll.active);
        const std::size_t tonesBefore = tones.Tones().size();
        const std::size_t asksBefore = attention.requests.size();
        polls.Next();
        const std::vector<Tone> all = tones.Tones();
        EXPECT_EQ(std::vector<Tone>(all.begin() + static_cast<std::ptrdiff_t>(tonesBefore), all.end()), poll.tones);
        EXPECT_EQ(attention.requests.size() - asksBefore, poll.asks ? 1u : 0u);
    }
    EXPECT_THAT(attention.requests, ::testing::Each(window.get()));
}

// A tone service that holds the polling thread in its tone until the test lets it go or the stop
// signal ends the tone.
class HeldTone : public tone::ToneService {
public:
    ~HeldTone() override { Release(); }
    void Beep(int, int, std::stop_token stop) override
    {
        std::unique_lock lock(mutex_);
        sounding_ = true;
        changed_.notify_all();
        changed_.wait(lock, stop, [&] { return released_; });
    }
    bool Sounding()
    {
        std::lock_guard lock(mutex_);
        return sounding_;
    }
    void Release()
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool sounding_ = false;
    bool released_ = false;
    service::ScopedReplacement<tone::ToneService> replacement_{*this};
};

// Closing at each point of a poll: the thread touches nothing afterwards, ends, and the next window's
// thread alone serves the next window.
TEST_F(StatusWindowTest, ClosingDuringThePauseAFetchOrATone)
{
    enum class At { Pause, Fetch, Tone };
    for (At at : {At::Pause, At::Fetch, At::Tone}) {
        SCOPED_TRACE(static_cast<int>(at));
        ItemFacts facts;
        facts.timeLeft = "5分";
        site.Set(facts);
        std::unique_ptr<HeldTone> held;
        Open();
        polls.WaitForPolls(polls.Polls() + 1);
        if (at == At::Fetch) {
            site.Hold(true);
            const std::size_t before = site.Targets().size();
            polls.clock().Advance(kPollIntervalMs);
            test::ServeUntil([&] { return site.Targets().size() > before; });
        } else if (at == At::Tone) {
            held = std::make_unique<HeldTone>();
            window->SetCheck(kUseBeep, ui::kChecked);
            polls.clock().Advance(kPollIntervalMs);
            test::ServeUntil([&] { return held->Sounding(); });
        }
        const AnsiString nicknameBefore = watchNickname;
        Close();
        // The tone ends on the stop signal; the thread finds its window closed.
        const std::size_t fetchesBefore = site.Targets().size();
        site.Hold(false);
        // Another window at once: its start-up waits for the old thread, which touches nothing more.
        Open();
        const int pollsBefore = polls.Polls();
        TypeNickname("あき");
        polls.WaitForPolls(pollsBefore + 1);
        EXPECT_EQ(polls.Polls(), pollsBefore + 1) << "exactly one thread polls for the new window";
        EXPECT_EQ(site.Targets().size(), fetchesBefore + 1);
        EXPECT_EQ(watchNickname, Ansi("あき"));
        EXPECT_NE(nicknameBefore, watchNickname);
        Close();
        WaitForEarlierPolling();
        EXPECT_EQ(ItemStatus.candidateText, "");
    }
}

TEST_F(StatusWindowTest, ClosingWithButtonOneStartsNoThreadAndResetsNothing)
{
    ui::testing::ProbeDialog main;
    ui::testing::ModalScript script({
        [&](ui::Dialog&) {
            RunStatusWindow();
            main.EndDialog(ui::kIdOk);
        },
        [&](ui::Dialog& status) {
            polls.WaitForPolls(1);
            AlertState.wasCandidate = true;
            AlertState.auctionEnded = true;
            ui::testing::ClickControl(status, kClose);
        },
    });
    main.RunModal();
    WaitForEarlierPolling();
    EXPECT_TRUE(AlertState.wasCandidate);
    EXPECT_TRUE(AlertState.auctionEnded);
    EXPECT_EQ(polls.Polls(), 1);
    EXPECT_EQ(site.Targets().size(), 1u);
}

TEST_F(StatusWindowTest, AWindowWhoseThreadCannotStartStaysOpenWithoutUpdates)
{
    std::optional<threads::RefusedThreadStart> refused;
    refused.emplace();
    ui::testing::ProbeDialog main;
    ui::testing::ModalScript script({
        [&](ui::Dialog&) {
            RunStatusWindow();
            EXPECT_EQ(monitorRunning, 0);
            main.EndDialog(ui::kIdOk);
        },
        [&](ui::Dialog& status) {
            EXPECT_EQ(monitorRunning, 1);
            EXPECT_EQ(status.GetControlText(kItemName), Ansi("腕時計 まとめ売り"));
            EXPECT_EQ(status.GetControlText(kCurrentPrice), "");
            ui::testing::ClickControl(status, kClose);
        },
    });
    main.RunModal();
    EXPECT_EQ(script.shownTemplates, (std::vector<int>{900, 129}));
    EXPECT_EQ(refused->refused, 1);
    EXPECT_TRUE(site.Targets().empty());
    EXPECT_EQ(polls.Polls(), 0);

    refused.reset();
    Open();
    polls.WaitForPolls(1);
    EXPECT_EQ(Text(kCurrentPrice), Ansi("1,200円")) << "the next window has its thread";
}

// The waveOut player on a device whose reset fails, whose unprepare answers still playing three times
// and whose close hangs: the poll that sounds the drop-out tone ends as the tone does, the polling
// thread is free while the player hangs, and closing the window, opening the next and the program's
// way out each return within a second.
TEST_F(StatusWindowTest, AToneWhoseDeviceHangsInItsTeardownHoldsNoWindow)
{
    tone::ScriptedWaveOut device({.resetFails = true, .stillPlaying = 3, .closeHangs = true});
    tone::WaveOutTone speaker(device.Devices());
    const service::ScopedReplacement<tone::ToneService> sound(speaker);
    DropOutFromAWatchedItem();
    Clock::time_point start = Clock::now();
    polls.Next();
    EXPECT_LT(MillisecondsSince(start), kDropOutMs + 1000);
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補外"));
    ASSERT_TRUE(device.WaitForHang("close"));

    ExpectCloseReopenAndEndAtOnce();
    EXPECT_EQ(device.Alive(), 1) << "freed while the device was closing";
    EXPECT_EQ(device.Faults(), std::vector<std::string>{});
}

// The hung sound device is ALSA's file plugin writing into a FIFO, which Wine cannot stand in for.
#ifndef _WIN32
// The status window over a sound device whose writes never complete (test::HungSoundDevice), with the
// tones of ALSA: nothing waits for the device beyond a second after the tone's length.
class HungToneTest : public StatusWindowTest {
protected:
    tone::AlsaTone speaker;
    service::ScopedReplacement<tone::ToneService> sound{speaker};
};

TEST_F(HungToneTest, APollThatSoundsTheDropOutToneEndsWithinASecondBeyondIt)
{
    for (test::Hang hang : {test::Hang::NobodyOpens, test::Hang::NobodyReads}) {
        SCOPED_TRACE(static_cast<int>(hang));
        test::HungSoundDevice device(hang);
        DropOutFromAWatchedItem();
        const Clock::time_point start = Clock::now();
        polls.Next();
        EXPECT_LT(MillisecondsSince(start), kDropOutMs + 1000);
        EXPECT_EQ(Text(kCandidate), Ansi("落札候補外"));
        Close();
        WaitForEarlierPolling();
    }
}

TEST_F(HungToneTest, ClosingDuringTheToneThenOpeningAnotherAndEndingReturnAtOnce)
{
    test::HungSoundDevice device(test::Hang::NobodyReads);
    DropOutFromAWatchedItem();
    polls.clock().Advance(kPollIntervalMs);
    test::ServeUntil([&] { return device.Receiving(); });  // the drop-out tone is sounding

    ExpectCloseReopenAndEndAtOnce();
}

#endif

}  // namespace
