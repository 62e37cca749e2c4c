// The candidate state over sequences of polls: each poll scrapes a page as the status window's loop
// does and checks the candidate text and the flags it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"

namespace {

// What varies between the generated pages. Closed changes only the price text. Incomplete drops
// one label row, the start price in the primary layout and the item count in the alternate one.
// The bid list page is built the same for each value.
enum class Page {
    Open,        // a complete page
    Closed,      // a complete page of a sealed-bid auction
    Incomplete,  // a label missing: the scrape stops early
};

// One poll's input together with what must hold after it. The flags are the whole accumulated
// state, not the change this poll makes. Strings are UTF-8 here and go through Ansi before they
// reach the scraper or a comparison.
struct Step {
    const char* nickname;
    std::vector<std::string> rows;  // the text of each candidate row's name cell
    Page page = Page::Open;
    // True raises dropOutSounded before the scrape; false leaves the flag as the earlier polls
    // left it, rather than clearing it.
    bool soundedBefore = false;  // the window sounded the drop-out tone after the poll before
    const char* text = "";
    AlertFlags flags{};
};

// The steps share the global state, so an expectation depends on the steps before it, and
// inserting or reordering steps changes the later ones.
struct Sequence {
    const char* name;
    bool alternate;  // candidates on the bid list page
    std::vector<Step> steps;
};

std::string PriceText(Page page) { return page == Page::Closed ? "クローズド" : "1,200円"; }

// The primary layout carries the candidate rows on the item page itself, in a second table after
// the labels, so one scrape yields both the price and the candidate state.
std::string PrimaryItemPage(const Step& step)
{
    std::string page = "<table>\n<tr valign=\"top\"><th>現在価格</th><td>:</td><td><span>" + PriceText(step.page) +
                       "</span></td></tr>\n<tr valign=\"top\"><th>残り時間</th><td>:</td><td>2日</td></tr>\n"
                       "<tr valign=\"top\"><th>出品個数</th><td>:</td><td>1</td></tr>\n"
                       "<tr valign=\"top\"><th>入札件数</th><td>:</td><td>4(<a>入札履歴</a>)</td></tr>\n";
    // The candidate rows are still written after the gap, so a scrape that ran on past the absent
    // label would reach them and change the state.
    if (step.page != Page::Incomplete) page += "<tr valign=\"top\"><th>開始価格</th><td>:</td><td>1円</td></tr>\n";
    page += "</table>\n<table>\n";
    // Names go in unescaped. A row text holding td or tr tags therefore makes further cells or
    // rows, which the first-occurrence sequence uses.
    for (const std::string& name : step.rows)
        page += "<tr valign=\"top\"><td><img src=\"/img/kouho.gif\"></td><td>" + name + "</td><td>1,200円</td></tr>\n";
    return Ansi(page + "<tr valign=\"bottom\"><td>入札履歴</td></tr>\n</table>\n");
}

// The alternate layout has no candidate rows: step.rows appears only in BidListPage. The labels
// carry their colon inside the th cell, unlike the primary page with its separate colon cell.
std::string AlternateItemPage(const Step& step)
{
    std::string page =
        "<table>\n<tr><th>現在価格</th><td><span>ただいまの価格</span>" + PriceText(step.page) +
        "</td></tr>\n<tr><th>残り時間 ：</th><td>2日</td></tr>\n<tr><th>開始価格 ：</th><td>1円</td></tr>\n"
        "<tr><th>入札件数 ：</th><td>4(<a>入札履歴を見る</a>)</td></tr>\n";
    if (step.page != Page::Incomplete) page += "<tr><th>出品個数 ：</th><td>1(最大落札数 1)</td></tr>\n";
    return Ansi(page + "</table>\n");
}

// Ignores step.page, so a closed auction can only be known from the item page scraped before. No
// rows gives an empty table, which counts as a miss.
std::string BidListPage(const Step& step)
{
    std::string page = "<table>\n";
    for (const std::string& name : step.rows) {
        page += "<tr><td><img src=\"/img/kouho.gif\"></td><td><a href=\"#bidlist\">" + name +
                "</a></td><td>1,200円</td></tr>\n";
    }
    return Ansi(page + "</table>\n");
}

// One poll's scraping, in the order the status window's loop runs it.
void Poll(const Sequence& sequence, const Step& step)
{
    // The status starts afresh but the candidate text is carried over, so a scrape that stops
    // early shows the text of the poll before. AlertState is not reset here, since drop-outs are
    // detected across polls.
    const std::string candidateText = ItemStatus.candidateText;
    ItemStatus = {};
    ItemStatus.candidateText = candidateText;
    // Only ever raises the flag. Clearing it is up to the scraping: in the first sequence poll 3
    // sets it, and poll 4, a find, must end with it false.
    if (step.soundedBefore) AlertState.dropOutSounded = true;
    if (!sequence.alternate) {
        ScrapeItemPage(PrimaryItemPage(step));
        return;
    }
    const std::string itemPage = AlternateItemPage(step);
    // The first scrape also tells the layouts apart. Without the sign the poll ends here and the
    // bid list is never scanned.
    if (ScrapeItemPage(itemPage) != kAlternateLayoutSign) return;
    ScrapeItemPageAlt(itemPage);
    // Must follow the alternate scrape, because the scan takes the closed state from the current
    // price left in ItemStatus.
    ScanBidListPage(BidListPage(step));
}

// Puts the given name in row number count, after fillers bidder1, bidder2 and so on. Rows(101,
// "taro") has 100 fillers and taro just past the limit; Rows(100, "taro") has taro in the last
// examined row.
std::vector<std::string> Rows(int count, const std::string& last)
{
    std::vector<std::string> rows;
    for (int i = 1; i < count; ++i) rows.push_back("bidder" + std::to_string(i));
    rows.push_back(last);
    return rows;
}

const char* const kIn = "落札候補";
const char* const kOut = "落札候補外";
const char* const kClosed = "クローズド";
constexpr AlertFlags kNone{};
// Also the state after a find that follows a drop-out: both drop-out flags must be down again.
constexpr AlertFlags kCandidate{.wasCandidate = true};
constexpr AlertFlags kDroppedOut{.dropOutPending = true};
// Sounding the tone does not end the pending drop-out; both flags stay up through further misses.
constexpr AlertFlags kDropOutSounded{.dropOutPending = true, .dropOutSounded = true};

const std::vector<Sequence>& Sequences()
{
    // A drop-out needs a miss on an open page while wasCandidate is set. In the closed sequence
    // poll 2 finds taro, poll 3 misses but keeps wasCandidate because the auction is closed, and
    // poll 4, open again, turns that into a pending drop-out. Poll 5 finds him and clears both
    // drop-out flags, though the text stays the closed one.
    static const std::vector<Sequence> sequences = {
        {"a find, a miss, a miss after the tone, a find again and a second drop-out",
         false,
         {{"taro", {"taro"}, Page::Open, false, kIn, kCandidate},
          {"taro", {"jiro"}, Page::Open, false, kOut, kDroppedOut},
          {"taro", {"jiro"}, Page::Open, true, kOut, kDropOutSounded},
          {"taro", {"jiro", "taro"}, Page::Open, false, kIn, kCandidate},
          {"taro", {}, Page::Open, false, kOut, kDroppedOut}}},
        {"misses while not a candidate raise nothing",
         false,
         {{"taro", {"jiro"}, Page::Open, false, kOut, kNone}, {"taro", {}, Page::Open, false, kOut, kNone}}},
        {"a closed auction shows its text and never drops out; a find there still counts",
         false,
         {{"taro", {}, Page::Closed, false, kClosed, kNone},
          {"taro", {"taro"}, Page::Closed, false, kClosed, kCandidate},
          {"taro", {"jiro"}, Page::Closed, false, kClosed, kCandidate},
          {"taro", {"jiro"}, Page::Open, false, kOut, kDroppedOut},
          {"taro", {"taro"}, Page::Closed, true, kClosed, kCandidate}}},
        {"only the first 100 rows are examined",
         false,
         {{"taro", Rows(101, "taro"), Page::Open, false, kOut, kNone},
          {"taro", Rows(100, "taro"), Page::Open, false, kIn, kCandidate},
          {"taro", Rows(101, "taro"), Page::Open, false, kOut, kDroppedOut}}},
        {"the start of a longer name is no find",
         false,
         {{"taro", {"taro"}, Page::Open, false, kIn, kCandidate},
          {"taro", {"taro_2"}, Page::Open, false, kOut, kDroppedOut},
          {"taro_2", {"taro_2"}, Page::Open, false, kIn, kCandidate}}},
        {"only the first occurrence in a row counts",
         false,
         {{"taro", {"taro_x</td><td>taro"}, Page::Open, false, kOut, kNone},
          {"taro", {"taro_x</td></tr><tr><td>taro"}, Page::Open, false, kOut, kNone},
          {"taro", {"taro</td><td>taro_x"}, Page::Open, false, kIn, kCandidate},
          {"taro", {"taro_x", "taro"}, Page::Open, false, kIn, kCandidate}}},
        {"a scrape that stops early, or no nickname, leaves the flags",
         false,
         {{"taro", {"taro"}, Page::Open, false, kIn, kCandidate},
          {"taro", {}, Page::Incomplete, false, kIn, kCandidate},
          {"", {}, Page::Open, false, "", kCandidate},
          {"taro", {}, Page::Open, false, kOut, kDroppedOut},
          {"", {"taro"}, Page::Open, false, "", kDroppedOut}}},
        {"the bid list decides in the alternate layout",
         true,
         {{"taro", {"taro"}, Page::Open, false, kIn, kCandidate},
          {"taro", {"taro", "jiro"}, Page::Open, false, kIn, kCandidate},
          {"taro", {}, Page::Open, false, kOut, kDroppedOut},
          // The bid list is scanned whatever the alternate scrape returned.
          {"taro", {"taro"}, Page::Incomplete, false, kIn, kCandidate},
          {"taro", {"taro"}, Page::Closed, false, kClosed, kCandidate},
          {"taro", {"taro_2"}, Page::Open, false, kOut, kDroppedOut},
          {"", {"taro"}, Page::Open, false, "", kDroppedOut}}},
    };
    return sequences;
}

TEST(CandidateStateTest, EachSequenceOfPolls)
{
    for (const Sequence& sequence : Sequences()) {
        // Reset once per sequence and not per step; otherwise no poll could see that the one
        // before had found the nickname.
        ItemStatus = {};
        AlertState = {};
        MonitoredItem = {};
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            const std::string what = std::string(sequence.name) + ", poll " + std::to_string(i + 1);
            // Set for each poll, as a sequence may change it midway: taro_2 is a miss while taro
            // is watched and a find once taro_2 is.
            watchNickname = Ansi(step.nickname);
            Poll(sequence, step);
            EXPECT_EQ(ItemStatus.candidateText, Ansi(step.text)) << what;
            EXPECT_EQ(AlertState.wasCandidate, step.flags.wasCandidate) << what;
            EXPECT_EQ(AlertState.dropOutPending, step.flags.dropOutPending) << what;
            EXPECT_EQ(AlertState.dropOutSounded, step.flags.dropOutSounded) << what;
        }
    }
}

// A failed bid list fetch leaves an empty page: a scan that does not find the nickname.
TEST(CandidateStateTest, AnEmptyBidListIsAMiss)
{
    ItemStatus = {};
    // Starting as a candidate makes the miss a drop-out: wasCandidate falls and dropOutPending
    // rises, in one scan.
    AlertState = {.wasCandidate = true};
    watchNickname = "taro";
    ScanBidListPage("");
    EXPECT_EQ(ItemStatus.candidateText, NotWinningCandidateText());
    EXPECT_EQ(AlertState, AlertFlags{.dropOutPending = true});
    // With a closed price a second miss changes only the text; the drop-out already pending is
    // neither cleared nor raised again.
    ItemStatus.currentPrice = ClosedText();
    ScanBidListPage("");
    EXPECT_EQ(ItemStatus.candidateText, ClosedText());
    EXPECT_EQ(AlertState, AlertFlags{.dropOutPending = true});
}

}  // namespace
