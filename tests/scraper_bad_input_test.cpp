// Rows, names and pages far from what the site sends: the scans keep to the row's own bytes, find
// what is there whatever its length, and every page gives a result code.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "monitor/euc_to_sjis.h"
#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"

namespace {

constexpr std::string_view kItemRowEnd = "<tr valign=";
constexpr std::string_view kBidListRowEnd = "</a></td>";

std::string Row(const std::string& cells) { return "<td><img src=\"/img/kouho.gif\"></td>" + cells + "</tr>\n"; }

// Rows and names of any length are examined whole: the row of 5,000 bytes and the name of 1,000 bytes
// that do not fit the 512- and 256-byte fields of the original are read as views of the page.
TEST(CandidateRowBoundsTest, LongRowsAndNamesAreExaminedWhole)
{
    const std::string longCell(5000, 'x');
    const std::string longName(1000, 'n');
    struct Case {
        const char* name;
        std::string text;
        std::string nickname;
        bool found;
    };
    const Case cases[] = {
        {"nickname after 5,000 bytes of its row", Row("<td>" + longCell + "</td><td>taro</td>") + "<tr valign=", "taro",
         true},
        {"nickname before 5,000 bytes of its row",
         Row("<td>taro</td><td>" + longCell + "</td>") + "<tr valign=", "taro", true},
        {"nickname only past the row's end", Row("<td>" + longCell + "</td>") + "<tr valign=\"top\"><td>taro</td>",
         "taro", false},
        {"a name of 1,000 bytes", Row("<td>" + longName + "</td>") + "<tr valign=", longName, true},
        {"the first 300 bytes of a 1,000-byte name",
         Row("<td>" + longName + "</td>") + "<tr valign=", longName.substr(0, 300), false},
        {"a nickname longer than the name", Row("<td>" + longName.substr(1) + "</td>") + "<tr valign=", longName,
         false},
        {"a nickname longer than the row", Row("<td>taro</td>") + "<tr valign=", longName, false},
        {"the name runs to the row's end", "kouho.gif taro<tr valign=", "taro", true},
        {"the name would run past the row's end", "kouho.gif taro", "taro", false},
        {"no row end at all", Row("<td>" + longCell + "</td><td>taro</td>"), "taro", false},
        {"a nickname holding the row end's first byte", "kouho.gif taro<tr valign=", "taro<", false},
        {"a row end inside the mark", "kouho.gif", "kouho", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FindCandidateRow(c.text, kItemRowEnd, c.nickname), c.found) << c.name;
}

TEST(CandidateRowBoundsTest, NicknamesOfOneAndThreeHundredBytes)
{
    const std::string name300(300, 'n');
    struct Case {
        const char* name;
        std::string text;
        std::string_view rowEnd;
        std::string nickname;
        bool found;
    };
    const Case cases[] = {
        {"one byte on the item page", Row("<td>a</td>") + "<tr valign=", kItemRowEnd, "a", true},
        // Its first occurrence is the link's own "a", so the row does not count.
        {"one byte on the bid list", Row("<td><a href=\"#bidlist\">a</a></td>"), kBidListRowEnd, "a", false},
        {"the row end's first byte", Row("<td>a</td>") + "<tr valign=", kItemRowEnd, "<", false},
        {"300 bytes on the bid list", Row("<td><a href=\"#bidlist\">" + name300 + "</a></td>"), kBidListRowEnd, name300,
         true},
        {"300 bytes, one short in the row", Row("<td><a href=\"#bidlist\">" + name300.substr(1) + "</a></td>"),
         kBidListRowEnd, name300, false},
    };
    for (const Case& c : cases) EXPECT_EQ(FindCandidateRow(c.text, c.rowEnd, c.nickname), c.found) << c.name;
}

void StartPoll(const std::string& nickname)
{
    ItemStatus = {};
    ItemStatus.candidateText = "earlier";
    AlertState = {};
    watchNickname = nickname;
    MonitoredItem = {};
    MonitoredItem.blowPrice = "9000";
}

// Scrapes the page in both layouts and scans it as a bid list, as a poll of either layout would.
int ScrapeEveryWay(std::string_view page)
{
    const int code = ScrapeItemPage(page);
    ScrapeItemPageAlt(page);
    ScanBidListPage(page);
    return code;
}

TEST(ScraperBadInputTest, EmptyAndCutPages)
{
    StartPoll("taro");
    EXPECT_EQ(ScrapeItemPage(""), 255);
    EXPECT_EQ(ScrapeItemPageAlt(""), 255);
    EXPECT_EQ(ItemStatus.candidateText, "earlier");
    EXPECT_EQ(ItemStatus.blowPrice, "");

    // A zero byte ends the page for the scrapers, whoever passes it in.
    const std::string values = Ansi("現在価格</th><td>1円</td>残り時間</th><td>1分</td>");
    EXPECT_EQ(ScrapeItemPage(values), 253);
    StartPoll("taro");
    EXPECT_EQ(ScrapeItemPage(std::string(Ansi("現在価格</th><td>1円")) + '\0' + values), 254);
    EXPECT_EQ(ItemStatus.currentPrice, Ansi("1円"));
    EXPECT_EQ(ScrapeItemPage(EucToSjis("\xA4\x41" + values)), 255);
}

TEST(ScraperBadInputTest, LabelsAtTheVeryEndOfATenMegabytePage)
{
    // Bytes 0x80 to 0xFF throughout, converted as the loop converts them, cut at no zero byte.
    std::string euc(10 << 20, '\0');
    for (std::size_t i = 0; i < euc.size(); ++i) euc[i] = static_cast<char>(0x80 + i % 14);  // 0x80 to 0x8D
    const std::string filler = EucToSjis(euc);
    ASSERT_EQ(UpToFirstZero(filler).size(), euc.size());

    StartPoll("taro");
    EXPECT_EQ(ScrapeEveryWay(filler + Ansi("現在価格<")), 255) << "a label with no > after it";
    EXPECT_EQ(ItemStatus.currentPrice, "");
    EXPECT_EQ(ScrapeEveryWay(filler + Ansi("現在価格<>")), 254) << "a label whose window ends at the >";
    EXPECT_EQ(ItemStatus.currentPrice, "");
    const std::string all = Ansi("現在価格<>1<残り時間<>2<出品個数<>3<入札件数<>4<開始価格<>");
    StartPoll("taro");
    EXPECT_EQ(ScrapeItemPage(filler + all + "kouho.gif taro"), kScrapeComplete);
    EXPECT_EQ(ItemStatus.startPrice, "kouho.gif taro");
    EXPECT_EQ(ItemStatus.candidateText, NotWinningCandidateText()) << "kouho.gif with no row end";
}

TEST(ScraperBadInputTest, EveryHighByteAndRandomBytesGiveACode)
{
    std::string highBytes;
    for (int round = 0; round < 3; ++round) {
        for (int b = 0x80; b <= 0xFF; ++b) highBytes += static_cast<char>(b);
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string marks[] = {Ansi("現在価格<"),
                                 Ansi("残り時間<"),
                                 Ansi("入札件数 ：<"),
                                 "kouho.gif",
                                 "<tr valign=",
                                 "</a></td>",
                                 ">",
                                 "<",
                                 "(",
                                 ":"};
    for (int trial = 0; trial < 200; ++trial) {
        std::string page = trial == 0 ? highBytes : "";
        while (page.size() < 3000) {
            if (byte(random) < 16) page += marks[byte(random) % std::size(marks)];
            page += static_cast<char>(byte(random));
        }
        for (const std::string& nickname : {std::string("a"), std::string(300, '\x82'), std::string("taro")}) {
            StartPoll(nickname);
            const int code = ScrapeEveryWay(UpToFirstZero(EucToSjis(page)));
            EXPECT_TRUE(code == kScrapeComplete || (code >= 251 && code <= 255)) << code;
            for (const AnsiString* value : {&ItemStatus.currentPrice, &ItemStatus.timeLeft, &ItemStatus.quantity,
                                            &ItemStatus.bidCount, &ItemStatus.startPrice}) {
                EXPECT_LT(value->size(), kLabelWindow);
            }
        }
    }
}

}  // namespace
