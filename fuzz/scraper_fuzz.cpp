// Any page and any nickname through the conversion, both scrapers, the bid list scan and the
// final-minutes test: every result is a code of the scrapers, every value fits its window, and a
// scrape that stops early touches neither the buy-it-now price nor the candidate text.
// Input: one byte n, then n bytes of nickname, then the page as received.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "monitor/euc_to_sjis.h"
#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"

namespace {

void Check(bool holds)
{
    if (!holds) std::abort();
}

bool IsScrapeCode(int code) { return code == kScrapeComplete || (code >= 251 && code <= 255); }

void CheckValues()
{
    for (const AnsiString* value : {&ItemStatus.currentPrice, &ItemStatus.timeLeft, &ItemStatus.quantity,
                                    &ItemStatus.bidCount, &ItemStatus.startPrice}) {
        Check(value->size() < kLabelWindow);
    }
}

// A poll of either layout on the page, from the state the loop leaves before its scrape.
void Poll(std::string_view page)
{
    ItemStatus = {};
    ItemStatus.candidateText = "before";
    const int code = ScrapeItemPage(page);
    Check(IsScrapeCode(code));
    if (code != kScrapeComplete) {
        Check(ItemStatus.blowPrice.empty() && ItemStatus.candidateText == "before");
    } else {
        Check(ItemStatus.blowPrice == MonitoredItem.blowPrice);
    }
    CheckValues();
    Check(IsScrapeCode(ScrapeItemPageAlt(page)));
    CheckValues();
    ScanBidListPage(page);
    IsFinalMinutes(ItemStatus.timeLeft);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nicknameSize = std::min<std::size_t>(static_cast<unsigned char>(input[0]), size - 1);
    const std::string_view nickname = input.substr(1, nicknameSize);
    const std::string_view page = input.substr(1 + nicknameSize);

    watchNickname = AnsiString(nickname);
    MonitoredItem.blowPrice = "9,000";
    AlertState = {};

    const AnsiString converted = EucToSjis(page);
    Check(converted.size() <= page.size() + 1);
    Poll(UpToFirstZero(converted));
    Poll(page);  // unconverted, zero bytes and all
    IsFinalMinutes(AnsiString(nickname));
    return 0;
}
