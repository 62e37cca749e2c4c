// The status window against auction-sim: an item of each layout watched through its polls while the
// control interface bids, moves the end of the auction and breaks replies. The polls are stepped on a
// test clock; the tones are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "monitor/item_status.h"
#include "monitor/monitored_item.h"
#include "monitor/poll_item_status.h"
#include "monitor/realtime_status.h"
#include "monitor/status_window.h"
#include "platform/tone/testing/tone_recorder.h"
#include "res/resource.h"
#include "tests/support/sim_process.h"
#include "tests/support/status_window_fixture.h"

namespace {

using namespace res::status_dialog;
using tone::Tone;

const std::string kListings = std::string(KOBANTO_TEST_DATA_DIR) + "/sim/listings.tsv";
constexpr char kWatcher[] = "kobanto_fan";

struct Layout {
    const char* name;
    const char* code;
    const char* blowPrice;  // as the item commands would copy it
};

class StatusWindowSimTest : public ::testing::TestWithParam<Layout> {
protected:
    StatusWindowSimTest()
        : sim({"--port", "0", "--speed", "0", "--start", "2010-09-15 12:00:00", "--catalogue", kListings,
               "--no-bidders"})
    {
        MonitoredItem = {};
        MonitoredItem.itemUrl = sim.Base() + "/item/" + GetParam().code + "/";
        MonitoredItem.blowPrice = Ansi(GetParam().blowPrice);
        ItemStatus = {};
        watchNickname.clear();
    }
    ~StatusWindowSimTest() override
    {
        // The polling thread uses the simulator, the stepper and the recorder. This body runs
        // before the members are destroyed, so closing the window and waiting here makes sure the
        // thread has ended while they still exist.
        window.reset();
        monitorRunning = 0;
        WaitForEarlierPolling();
    }

    void Control(const std::string& action)
    {
        const test::SimProcess::ControlAnswer answer = sim.Control(action);
        // ASSERT leaves only this helper. A refused command is recorded as a failure, but the test
        // that called it goes on.
        ASSERT_EQ(answer.status, 200) << action << ": " << answer.text;
    }
    void Bid(const std::string& nickname, int price)
    {
        Control("bid?item=" + std::string(GetParam().code) + "&nickname=" + nickname +
                "&price=" + std::to_string(price));
    }
    void EndIn(int seconds)
    {
        Control("timeleft?item=" + std::string(GetParam().code) + "&seconds=" + std::to_string(seconds));
    }
    AnsiString Text(int id) const { return window->GetControlText(id); }

    test::SimProcess sim;
    test::PollStepper polls;
    tone::ToneRecorder tones;
    std::unique_ptr<CRealtimeStatus> window;
};

TEST_P(StatusWindowSimTest, WatchesAnItemThroughBidsFaultsAndItsEnd)
{
    monitorRunning = 1;
    window = std::make_unique<CRealtimeStatus>();
    window->Create();
    window->SetControlText(kNickname, kWatcher);
    window->SetCheck(kUseBeep, ui::kChecked);
    polls.WaitForPolls(1);
    EXPECT_NE(Text(kCurrentPrice), "");
    EXPECT_NE(Text(kTimeLeft), "");
    EXPECT_EQ(Text(kQuantity), "1");
    EXPECT_EQ(Text(kBlowPrice), Ansi(GetParam().blowPrice));
    EXPECT_EQ(Text(kCandidate), "");

    Bid(kWatcher, 5000);
    polls.Next();
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補"));
    EXPECT_EQ(tones.Tones(), std::vector<Tone>{});

    // With a quantity of 1 there is one winning candidate, so the higher bid pushes the watcher
    // out. The recorder keeps its tones for the whole test, so the lists below grow from here.
    Bid("other_bidder", 6000);
    polls.Next();
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補外"));
    EXPECT_EQ(tones.Tones(), (std::vector<Tone>{{880, 2000}}));

    Control("next?count=1&kind=error500&target=site");
    polls.Next();
    for (int id : {kBlowPrice, kCurrentPrice, kTimeLeft, kQuantity, kBidCount, kStartPrice}) {
        EXPECT_EQ(Text(id), "") << id;
    }
    // A failed fetch empties the values but makes no candidate decision, so the text of the poll
    // before remains.
    EXPECT_EQ(Text(kCandidate), Ansi("落札候補外"));
    Control("next?count=1&kind=cut&target=site");
    // The first of these polls takes the cut reply and what it shows is not checked; the second
    // gets a whole page again.
    polls.Next();
    polls.Next();
    EXPECT_NE(Text(kCurrentPrice), "") << "the window polls on after a broken reply";

    // 300 seconds read as "5分", the upper edge of the final minutes. The watcher is still outbid,
    // but that drop-out has already sounded, so only the two beeps are added.
    EndIn(300);
    polls.Next();
    EXPECT_EQ(Text(kTimeLeft), Ansi("5分"));
    EXPECT_EQ(tones.Tones(), (std::vector<Tone>{{880, 2000}, {440, 200}, {440, 200}}));

    EndIn(0);
    polls.Next();
    EXPECT_EQ(Text(kTimeLeft), Ansi("終了"));
    polls.Next();
    EXPECT_TRUE(AlertState.auctionEnded);
    // The three are the drop-out tone and the two beeps from before the end.
    EXPECT_EQ(tones.Tones().size(), 3u) << "nothing sounds after the end";
}

INSTANTIATE_TEST_SUITE_P(Layouts, StatusWindowSimTest,
                         ::testing::Values(Layout{"Primary", "10000000001", ""},
                                           Layout{"Alternate", "10000000002", "9,000円"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
