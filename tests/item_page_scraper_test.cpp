// The item page scrapers on hand-made pages, one per edge of the value reading, and on pages saved
// from auction-sim in both layouts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "monitor/euc_to_sjis.h"
#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"

namespace {

// The state a poll starts from: the five values emptied, the candidate text of an earlier poll kept.
void StartPoll(const char* nickname = "", const char* earlierText = "earlier")
{
    ItemStatus = {};
    ItemStatus.candidateText = earlierText;
    AlertState = {};
    watchNickname = Ansi(nickname);
    MonitoredItem = {};
    // The buy-it-now price comes from the monitored item, not from the page. A scraper copies it
    // to ItemStatus.blowPrice only once the page has given all five values, so a non-empty text
    // here shows whether that happened.
    MonitoredItem.blowPrice = Ansi("9,000円");
}

std::string SavedPage(const char* name)
{
    std::ifstream file(std::string(KOBANTO_TEST_DATA_DIR) + "/pages/" + name, std::ios::binary);
    // A function that returns a value cannot use ASSERT. If the file does not open, the failure is
    // recorded and the caller goes on with an empty page.
    EXPECT_TRUE(file) << name;
    return EucToSjis(std::string(std::istreambuf_iterator<char>(file), {}));
}

// ---- the value after a label ----

TEST(ReadLabelValueTest, EachEdgeOfTheReading)
{
    // The label "現在価格<" is 9 bytes; with "/th>" after it the value's search starts at byte 13.
    const char* const price = "現在価格<";
    const char* const bids = "入札件数<";
    struct Case {
        const char* name;
        const char* label;
        std::string page;  // UTF-8, read as code page 932
        ValueRule rule;
        // Nothing and "" are different results. Nothing means that the label, or a > after it, is
        // not in the window; "" means that the reading got past that > and found no byte of a
        // value.
        std::optional<std::string> value;  // UTF-8; nothing: the value cannot be read
    };
    // The window is 500 bytes from the label's first byte, counted from 0. In "window ends right
    // before the value" the label and "/th>" take 13 bytes, "<" one, the blanks 485 and ">" one,
    // so the value would start at byte 500, just outside. With 480 blanks it starts at byte 495
    // and five digits fit. A caption of 486 bytes has its > at byte 499 with nothing after it;
    // with 485 bytes the "v" is byte 499 and is read.
    const Case cases[] = {
        {"text after the closing tag and a tag", price, "<th>現在価格</th><td><span>500円</span>", {}, "500円"},
        {"colons and tags skipped", price, "現在価格</th>:<td>:</td>::<td><b>10分</b>", {}, "10分"},
        {"line break as the whole value", price, "現在価格</th>\n<td>500円</td>", {}, "\n"},
        {"a blank is the first byte", price, "現在価格</th> <td>500円</td>", {}, " "},
        {"first occurrence of the label", price, "現在価格</th><td>1円</td>現在価格</th><td>2円</td>", {}, "1円"},
        {"value up to the end of the page", price, "現在価格</th><td>500円", {}, "500円"},
        {"label missing", price, "<th>現在の価格</th><td>500円</td>", {}, std::nullopt},
        {"no > in the window", price, "現在価格<" + std::string(600, 'a') + ">1円<", {}, std::nullopt},
        {"no > after the label at all", price, "現在価格<", {}, std::nullopt},
        {"a > before the label does not count", price, "><td>現在価格<", {}, std::nullopt},
        {"window ends inside the colons", price, "現在価格<>" + std::string(600, ':') + "1円<", {}, ""},
        {"window ends inside a tag", price, "現在価格</th><td" + std::string(600, ' ') + ">1円<", {}, ""},
        {"window ends right before the value", price, "現在価格</th><" + std::string(485, ' ') + ">1円<", {}, ""},
        {"value cut at the window's end",
         price,
         "現在価格</th><" + std::string(480, ' ') + ">1234567890<",
         {},
         "12345"},
        {"( ends a bid count", bids, "入札件数</th><td>2(<a>入札履歴</a>)", {.stopAtParen = true}, "2"},
        {"( is text where it is no stop byte", bids, "入札件数</th><td>2(<a>入札履歴</a>)", {}, "2("},
        {"( right away: an empty value", bids, "入札件数</th>(3)", {.stopAtParen = true}, ""},
        {"caption and its closing tag skipped",
         price,
         "現在価格</th><td><span>ただいまの価格</span>3,000円<span>",
         {.skipCaption = true},
         "3,000円"},
        {"without the skip the caption is read",
         price,
         "現在価格</th><td><span>ただいまの価格</span>3,000円<span>",
         {},
         "ただいまの価格"},
        {"the skip takes one run and one > only",
         price,
         "現在価格</th>a>b>3,000円<",
         {.skipCaption = true},
         "b>3,000円"},
        {"caption without a closing tag",
         price,
         "現在価格</th>ただいまの価格" + std::string(480, 'x'),
         {.skipCaption = true},
         ""},
        {"caption closed at the window's last byte",
         price,
         "現在価格</th>" + std::string(486, 'c') + ">v",
         {.skipCaption = true},
         ""},
        {"caption closed one byte sooner",
         price,
         "現在価格</th>" + std::string(485, 'c') + ">v",
         {.skipCaption = true},
         "v"},
    };
    for (const Case& c : cases) {
        // The window counts bytes, so the pages must be converted first: 現在価格 takes 8 bytes in
        // code page 932 but 12 in UTF-8.
        const std::optional<AnsiString> value = ReadLabelValue(Ansi(c.page), Ansi(c.label), c.rule);
        // ASSERT ends the test on a mismatch, so below this line c.value holds a text whenever
        // value does.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.name;
        if (value) {
            EXPECT_EQ(*value, Ansi(*c.value)) << c.name;
        }
    }
}

// ---- the result codes ----

// A layout's labels in the order its scraper reads them: the page row of each, the field it fills and
// the value read from the row.
struct LabelRow {
    const char* row;
    AnsiString ItemStatusFields::*field;
    const char* value;
};

struct Layout {
    const char* name;
    int (*scrape)(std::string_view);
    // The position is the label's number: with row i missing the scraper returns 255 - i. Rows put
    // in another order than the scraper reads them would break the expected codes.
    LabelRow rows[5];
};

using F = ItemStatusFields;

// The same code means different labels in the two layouts: 255 is a missing current price in the
// primary one and a missing time left in the alternate one. The bid count ends at "(" in both, the
// quantity only in the alternate one: "1(最大)" is kept whole, "1(最大落札数 1)" becomes "1".
const Layout kLayouts[] = {
    {"primary",
     &ScrapeItemPage,
     {{"<tr valign=\"top\"><th>現在価格</th><td>:</td><td><span>500円</span>（税別）</td></tr>\n", &F::currentPrice,
       "500円"},
      {"<tr valign=\"top\"><th>残り時間</th><td>:</td><td><b>10分</b></td></tr>\n", &F::timeLeft, "10分"},
      {"<tr valign=\"top\"><th>出品個数</th><td>:</td><td>1(最大)</td></tr>\n", &F::quantity, "1(最大)"},
      {"<tr valign=\"top\"><th>入札件数</th><td>:</td><td>2(<a href=\"bid#bidlist\">入札履歴</a>)</td></tr>\n",
       &F::bidCount, "2"},
      {"<tr valign=\"top\"><th>開始価格</th><td>:</td><td>1円</td></tr>\n", &F::startPrice, "1円"}}},
    {"alternate",
     &ScrapeItemPageAlt,
     {{"<tr><th>残り時間 ：</th><td>3日</td></tr>\n", &F::timeLeft, "3日"},
      {"<tr><th>開始価格 ：</th><td>3,000円</td></tr>\n", &F::startPrice, "3,000円"},
      {"<tr><th>入札件数 ：</th><td>1(<a href=\"bid#bidlist\">入札履歴を見る</a>)</td></tr>\n", &F::bidCount, "1"},
      {"<tr><th>出品個数 ：</th><td>1(最大落札数 1)</td></tr>\n", &F::quantity, "1"},
      {"<tr><th>現在価格</th><td><span class=\"caption\">ただいまの価格</span>3,500円<span>（税込）</span></td></tr>\n",
       &F::currentPrice, "3,500円"}}},
};

// The layout's rows but the one missing (-1: none), and a candidate row of "taro".
std::string PageWithout(const Layout& layout, int missing)
{
    std::string page = "<html><body><table>\n";
    for (int i = 0; i < 5; ++i) {
        if (i != missing) page += layout.rows[i].row;
    }
    // The candidate row stays on the page when a label is missing, so a test can see that an
    // incomplete page does not get as far as the candidate search.
    page += "</table><table>\n<tr valign=\"top\"><td><img src=\"/img/kouho.gif\"></td><td>taro</td></tr>\n";
    return Ansi(page + "<tr valign=\"top\"></tr>\n</table></body></html>\n");
}

TEST(ScrapeItemPageTest, EachMissingLabelGivesItsCodeAndKeepsWhatWasReadBeforeIt)
{
    for (const Layout& layout : kLayouts) {
        for (int missing = 0; missing < 5; ++missing) {
            const std::string what = std::string(layout.name) + ", label " + std::to_string(missing) + " missing";
            StartPoll("taro");
            EXPECT_EQ(layout.scrape(PageWithout(layout, missing)), 255 - missing) << what;
            for (int i = 0; i < 5; ++i) {
                const LabelRow& row = layout.rows[i];
                // Reading stops at the first label not found, although the later rows are on the
                // page. With label 2 missing the code is 253, values 0 and 1 are filled and values
                // 2 to 4 stay empty.
                EXPECT_EQ(ItemStatus.*row.field, i < missing ? Ansi(row.value) : "") << what << ", value " << i;
            }
            EXPECT_EQ(ItemStatus.blowPrice, "") << what;
            EXPECT_EQ(ItemStatus.candidateText, "earlier") << what;
            EXPECT_FALSE(AlertState.wasCandidate) << what;
        }
    }
}

TEST(ScrapeItemPageTest, AWholePageFillsEveryValueAndTheBuyItNowPrice)
{
    for (const Layout& layout : kLayouts) {
        StartPoll("");
        EXPECT_EQ(layout.scrape(PageWithout(layout, -1)), kScrapeComplete) << layout.name;
        for (const LabelRow& row : layout.rows) EXPECT_EQ(ItemStatus.*row.field, Ansi(row.value)) << layout.name;
        EXPECT_EQ(ItemStatus.blowPrice, Ansi("9,000円")) << layout.name;
        EXPECT_EQ(ItemStatus.candidateText, "") << layout.name << ": no nickname empties the text";
    }
    // With a nickname the item page decides; the alternate layout leaves it to the bid list.
    StartPoll("taro");
    EXPECT_EQ(ScrapeItemPage(PageWithout(kLayouts[0], -1)), kScrapeComplete);
    EXPECT_EQ(ItemStatus.candidateText, WinningCandidateText());
    // A find also sets the flag that lets a later miss count as a drop-out.
    EXPECT_TRUE(AlertState.wasCandidate);
    StartPoll("taro");
    EXPECT_EQ(ScrapeItemPageAlt(PageWithout(kLayouts[1], -1)), kScrapeComplete);
    EXPECT_EQ(ItemStatus.candidateText, "earlier");
    EXPECT_FALSE(AlertState.wasCandidate);
}

TEST(ScrapeItemPageTest, TheAlternateLayoutIsSignalledByTheMissingTimeLeftAfterTheCurrentPrice)
{
    StartPoll("taro");
    // 現在価格 is followed directly by "<" in both layouts, so the primary reading gets past it. The
    // other alternate labels have a blank and a colon before the "<", which makes 残り時間, label 1,
    // the first one not found.
    EXPECT_EQ(ScrapeItemPage(PageWithout(kLayouts[1], -1)), kAlternateLayoutSign);
    // The primary reading of the alternate price cell stops at the caption.
    EXPECT_EQ(ItemStatus.currentPrice, Ansi("ただいまの価格"));
    EXPECT_EQ(ItemStatus.timeLeft, "");
    StartPoll();
    EXPECT_EQ(ScrapeItemPageAlt(PageWithout(kLayouts[0], -1)), 255);
    EXPECT_EQ(ScrapeItemPage(""), 255);
    // Neither of the two calls above may write anything. The candidate text stays too, although
    // the nickname is empty, because only a complete page empties it.
    ItemStatusFields untouched;
    untouched.candidateText = "earlier";
    EXPECT_EQ(ItemStatus, untouched);
}

// ---- pages saved from auction-sim ----

struct Values {
    const char* currentPrice;
    const char* timeLeft;
    const char* quantity;
    const char* bidCount;
    const char* startPrice;
};

void ExpectValues(const Values& v, const std::string& what)
{
    EXPECT_EQ(ItemStatus.currentPrice, Ansi(v.currentPrice)) << what;
    EXPECT_EQ(ItemStatus.timeLeft, Ansi(v.timeLeft)) << what;
    EXPECT_EQ(ItemStatus.quantity, Ansi(v.quantity)) << what;
    EXPECT_EQ(ItemStatus.bidCount, Ansi(v.bidCount)) << what;
    EXPECT_EQ(ItemStatus.startPrice, Ansi(v.startPrice)) << what;
}

TEST(SavedPageTest, PrimaryItemPage)
{
    const std::string page = SavedPage("primary_item.html");
    struct Case {
        const char* nickname;
        const char* text;
    };
    const Case cases[] = {
        {"mikan_hime", "落札候補"},  // the marked row
        {"kumagoro", "落札候補外"},  // a bidder's row without the mark
        {"mikan", "落札候補外"},     // the beginning of a candidate's name
        {"", ""},
    };
    for (const Case& c : cases) {
        StartPoll(c.nickname);
        EXPECT_EQ(ScrapeItemPage(page), kScrapeComplete) << c.nickname;
        ExpectValues({"500円", "10分", "1", "2", "1円"}, c.nickname);
        EXPECT_EQ(ItemStatus.blowPrice, Ansi("9,000円"));
        EXPECT_EQ(ItemStatus.candidateText, Ansi(c.text)) << c.nickname;
    }
}

TEST(SavedPageTest, SealedBidPrimaryItemPageShowsClosedWhateverTheRowsSay)
{
    const std::string page = SavedPage("primary_item_sealed.html");
    for (const char* nickname : {"fukurou", "hanabi-kun", "sora_iro"}) {
        StartPoll(nickname);
        EXPECT_EQ(ScrapeItemPage(page), kScrapeComplete);
        ExpectValues({"クローズド", "5時間", "2", "3", "20,000円"}, nickname);
        EXPECT_EQ(ItemStatus.candidateText, ClosedText()) << nickname;
        // The row search still runs for a sealed auction: the flag tells the two candidates from
        // sora_iro while the shown text is the same for all three. The string_view makes !=
        // compare characters instead of addresses.
        EXPECT_EQ(AlertState.wasCandidate, std::string_view(nickname) != "sora_iro") << nickname;
    }
}

TEST(SavedPageTest, AlternateItemPageAndItsBidList)
{
    struct Case {
        const char* itemPage;
        const char* bidList;
        Values values;
        const char* candidate;
        // A nickname that is not among the winning candidates. "zen" is the beginning of "zenmai",
        // so a search that accepted part of a name would fail here.
        const char* other;
    };
    const Case cases[] = {
        {"alternate_item.html", "alternate_bid_list.html", {"3,000円", "3日", "1", "1", "3,000円"}, "zenmai", "zen"},
        {"alternate_item_ended.html",
         "alternate_bid_list_ended.html",
         {"1,500円", "終了", "1", "4", "1円"},
         "tanuki_ya",
         "chikuwa"},
    };
    for (const Case& c : cases) {
        const std::string itemPage = SavedPage(c.itemPage);
        const std::string bidList = SavedPage(c.bidList);
        StartPoll(c.candidate);
        // The alternate reading follows on the same page once the primary one has returned the
        // sign. By then the primary reading has left the caption in currentPrice, and the
        // alternate one has to overwrite it.
        ASSERT_EQ(ScrapeItemPage(itemPage), kAlternateLayoutSign) << c.itemPage;
        EXPECT_EQ(ScrapeItemPageAlt(itemPage), kScrapeComplete) << c.itemPage;
        ExpectValues(c.values, c.itemPage);
        EXPECT_EQ(ItemStatus.candidateText, "earlier");
        ScanBidListPage(bidList);
        EXPECT_EQ(ItemStatus.candidateText, WinningCandidateText()) << c.bidList;

        // StartPoll must not run between the two scans: wasCandidate, set by the find just above,
        // is what turns this miss into a drop-out.
        watchNickname = Ansi(c.other);
        ScanBidListPage(bidList);
        EXPECT_EQ(ItemStatus.candidateText, NotWinningCandidateText()) << c.bidList;
        EXPECT_TRUE(AlertState.dropOutPending) << c.bidList;
    }
}

// ---- the final minutes ----

TEST(IsFinalMinutesTest, OnlyTheWholeTextsOfTheLastFiveMinutes)
{
    struct Case {
        const char* timeLeft;
        bool inWindow;
        bool ended;
    };
    // The text has to match as a whole, so a blank at either end or a full-width digit is enough
    // to miss. "45秒" is outside the window although less than a minute is left.
    const Case cases[] = {
        {"5分", true, false},    {"4分", true, false},    {"3分", true, false},   {"2分", true, false},
        {"1分", true, false},    {"10分", false, false},  {"6分", false, false},  {"0分", false, false},
        {"45秒", false, false},  {"5時間", false, false}, {"3日", false, false},  {"", false, false},
        {" 5分", false, false},  {"5分 ", false, false},  {"５分", false, false}, {"終了", false, true},
        {"終了 ", false, false}, {"5", false, false},
    };
    for (const Case& c : cases) {
        // IsFinalMinutes does not clear auctionEnded, so without this reset the cases after "終了"
        // would still see it set.
        AlertState = {};
        EXPECT_EQ(IsFinalMinutes(Ansi(c.timeLeft)), c.inWindow) << c.timeLeft;
        EXPECT_EQ(AlertState.auctionEnded, c.ended) << c.timeLeft;
        EXPECT_EQ(AlertState, AlertFlags{.auctionEnded = c.ended}) << c.timeLeft;
    }
    // Once set, only a window's start-up clears it.
    AlertState = {.auctionEnded = true};
    // The answer depends on the text alone, even after the end. A caller that has to stay silent
    // then must look at auctionEnded itself.
    EXPECT_TRUE(IsFinalMinutes(Ansi("5分")));
    EXPECT_TRUE(AlertState.auctionEnded);
}

}  // namespace
