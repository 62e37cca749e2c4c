// The scrapers against a running auction-sim: a bid placed through its control interface shows on the
// item page (primary layout) or the bid list page (alternate layout) as the program fetches and
// converts them, with the values the web service gives for the same item.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "client/fetch.h"
#include "monitor/euc_to_sjis.h"
#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"
#include "platform/http/http_client.h"
#include "platform/http/url.h"
#include "tests/support/sim_process.h"

namespace {

using test::SimProcess;

const std::string kListings = std::string(KOBANTO_TEST_DATA_DIR) + "/sim/listings.tsv";
constexpr char kNickname[] = "テスト入札";  // UTF-8 in the control request, EUC-JP on the pages

// The text of the first element with this tag in a web service reply; its texts here are plain.
std::string ElementText(const std::string& xml, const std::string& tag)
{
    const std::size_t start = xml.find("<" + tag + ">");
    if (start == std::string::npos) return "(none)";
    const std::size_t from = start + tag.size() + 2;
    return xml.substr(from, xml.find("</" + tag + ">", from) - from);
}

// "12,345円", as the pages write a price.
std::string PriceText(const std::string& digits)
{
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return Ansi(grouped + "円");
}

class ScraperSimTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(http::StartUp()); }

    SimProcess sim_{
        {"--port", "0", "--speed", "0", "--start", "2010-09-15 12:00:00", "--catalogue", kListings, "--no-bidders"}};

    // The web service's item-code reply for the item.
    std::string ItemReply(const std::string& code)
    {
        AnsiString reply;
        EXPECT_EQ(FetchPage(sim_.Base() +
                                "/rws/3.0/rest?&operation=AuctionItemCodeSearch&version=2010-09-15"
                                "&developerId=0123456789abcdef0123456789abcdef&itemCode=" +
                                code,
                            reply),
                  0);
        return reply;
    }

    int Bid(const std::string& code, const std::string& nickname, int price)
    {
        const std::string query = http::PercentEncode(nickname, [](unsigned char b) { return std::isalnum(b) != 0; });
        return sim_.Control("bid?item=" + code + "&nickname=" + query + "&price=" + std::to_string(price)).status;
    }

    // One poll's fetching and scraping, as the status window's loop runs it.
    void Poll()
    {
        AnsiString page;
        FetchPage(MonitoredItem.itemUrl, page);
        const AnsiString converted = EucToSjis(page);
        const std::string candidateText = ItemStatus.candidateText;
        ItemStatus = {};
        ItemStatus.candidateText = candidateText;
        if (ScrapeItemPage(UpToFirstZero(converted)) != kAlternateLayoutSign) return;
        ScrapeItemPageAlt(UpToFirstZero(converted));
        FetchPage(MonitoredItem.itemUrl + "bid#bidlist", page);
        ScanBidListPage(UpToFirstZero(EucToSjis(page)));
    }

    // The scraped values against the web service's account of the item.
    void ExpectServiceValues(const std::string& code)
    {
        const std::string reply = ItemReply(code);
        EXPECT_EQ(ItemStatus.currentPrice, PriceText(ElementText(reply, "itemPrice"))) << code;
        EXPECT_EQ(ItemStatus.bidCount, ElementText(reply, "bidCount")) << code;
        EXPECT_EQ(ItemStatus.quantity, ElementText(reply, "quantity")) << code;
        EXPECT_EQ(ItemStatus.blowPrice, MonitoredItem.blowPrice) << code;
    }
};

TEST_F(ScraperSimTest, ABidMakesTheNicknameACandidateAndAHigherBidDropsItOut)
{
    ASSERT_NE(sim_.port(), 0);
    struct Case {
        const char* code;
        const char* timeLeft;
        const char* startPrice;
    };
    const Case cases[] = {
        {"10000000001", "10分", "1円"},     // primary layout: candidates on the item page
        {"10000000002", "3日", "3,000円"},  // alternate layout: candidates on the bid list page
    };
    for (const Case& c : cases) {
        const std::string reply = ItemReply(c.code);
        MonitoredItem = {};
        MonitoredItem.itemUrl = ElementText(reply, "itemUrl");
        if (ElementText(reply, "blowFlag") == "1") MonitoredItem.blowPrice = ElementText(reply, "blowPrice");
        ItemStatus = {};
        AlertState = {};
        watchNickname = Ansi(kNickname);

        ASSERT_EQ(Bid(c.code, kNickname, 5000), 200) << c.code;
        Poll();
        ExpectServiceValues(c.code);
        EXPECT_EQ(ItemStatus.currentPrice, Ansi("5,000円")) << c.code;
        EXPECT_EQ(ItemStatus.timeLeft, Ansi(c.timeLeft)) << c.code;
        EXPECT_EQ(ItemStatus.startPrice, Ansi(c.startPrice)) << c.code;
        EXPECT_EQ(ItemStatus.candidateText, WinningCandidateText()) << c.code;
        EXPECT_EQ(AlertState, AlertFlags{.wasCandidate = true}) << c.code;

        ASSERT_EQ(Bid(c.code, "other_bidder", 6000), 200) << c.code;
        Poll();
        ExpectServiceValues(c.code);
        EXPECT_EQ(ItemStatus.currentPrice, Ansi("6,000円")) << c.code;
        EXPECT_EQ(ItemStatus.candidateText, NotWinningCandidateText()) << c.code;
        EXPECT_EQ(AlertState, AlertFlags{.dropOutPending = true}) << c.code;
    }
    EXPECT_EQ(MonitoredItem.blowPrice, "9000") << "the alternate item has a buy-it-now price";
}

}  // namespace
