#include "monitor/item_page_scraper.h"

#include <array>

#include "monitor/euc_to_sjis.h"
#include "monitor/item_status.h"
#include "monitor/monitored_item.h"

namespace {

constexpr int kFirstLabelMissing = 255;

struct LabelStep {
    const char* label;  // UTF-8 here, searched as code page 932
    ValueRule rule;
    AnsiString ItemStatusFields::*field;
};

using LabelSteps = std::array<LabelStep, 5>;

constexpr ValueRule kTag{};
constexpr ValueRule kTagOrParen{.stopAtParen = true};
constexpr ValueRule kAfterCaption{.skipCaption = true};

constexpr LabelSteps kPrimarySteps{{
    {"現在価格<", kTag, &ItemStatusFields::currentPrice},
    {"残り時間<", kTag, &ItemStatusFields::timeLeft},
    {"出品個数<", kTag, &ItemStatusFields::quantity},
    {"入札件数<", kTagOrParen, &ItemStatusFields::bidCount},
    {"開始価格<", kTag, &ItemStatusFields::startPrice},
}};

constexpr LabelSteps kAlternateSteps{{
    {"残り時間 ：<", kTag, &ItemStatusFields::timeLeft},
    {"開始価格 ：<", kTag, &ItemStatusFields::startPrice},
    {"入札件数 ：<", kTagOrParen, &ItemStatusFields::bidCount},
    {"出品個数 ：<", kTagOrParen, &ItemStatusFields::quantity},
    {"現在価格<", kAfterCaption, &ItemStatusFields::currentPrice},
}};

constexpr std::string_view kItemPageRowEnd = "<tr valign=";
constexpr std::string_view kBidListRowEnd = "</a></td>";

// The labels of one layout in code page 932, converted once.
std::array<AnsiString, 5> AnsiLabels(const LabelSteps& steps)
{
    std::array<AnsiString, 5> labels;
    for (std::size_t i = 0; i < steps.size(); ++i) labels[i] = Ansi(steps[i].label);
    return labels;
}

// Stores each value in turn; the code of the first label that cannot be read, or kScrapeComplete.
int ReadValues(std::string_view page, const LabelSteps& steps, const std::array<AnsiString, 5>& labels)
{
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::optional<AnsiString> value = ReadLabelValue(page, labels[i], steps[i].rule);
        if (!value) return kFirstLabelMissing - static_cast<int>(i);
        ItemStatus.*steps[i].field = std::move(*value);
    }
    return kScrapeComplete;
}

// The nickname as the scans compare it: a C string's view of it.
std::string_view ScanNickname() { return UpToFirstZero(watchNickname); }

void DecideFromRows(std::string_view page, std::string_view rowEnd)
{
    if (watchNickname.empty()) {
        ItemStatus.candidateText.clear();
        return;
    }
    DecideCandidate(FindCandidateRow(page, rowEnd, ScanNickname()));
}

}  // namespace

int ScrapeItemPage(std::string_view page)
{
    static const std::array<AnsiString, 5> labels = AnsiLabels(kPrimarySteps);
    page = UpToFirstZero(page);
    if (const int code = ReadValues(page, kPrimarySteps, labels); code != kScrapeComplete) return code;
    ItemStatus.blowPrice = MonitoredItem.blowPrice;
    DecideFromRows(page, kItemPageRowEnd);
    return kScrapeComplete;
}

int ScrapeItemPageAlt(std::string_view page)
{
    static const std::array<AnsiString, 5> labels = AnsiLabels(kAlternateSteps);
    page = UpToFirstZero(page);
    if (const int code = ReadValues(page, kAlternateSteps, labels); code != kScrapeComplete) return code;
    ItemStatus.blowPrice = MonitoredItem.blowPrice;
    // With a nickname, the bid list page decides the candidate text.
    if (watchNickname.empty()) ItemStatus.candidateText.clear();
    return kScrapeComplete;
}

void ScanBidListPage(std::string_view page) { DecideFromRows(UpToFirstZero(page), kBidListRowEnd); }

bool IsFinalMinutes(const AnsiString& timeLeft)
{
    static const std::array<AnsiString, 5> finalMinutes{Ansi("5分"), Ansi("4分"), Ansi("3分"), Ansi("2分"),
                                                        Ansi("1分")};
    static const AnsiString ended = Ansi("終了");
    for (const AnsiString& minutes : finalMinutes) {
        if (timeLeft == minutes) return true;
    }
    if (timeLeft == ended) AlertState.auctionEnded = true;
    return false;
}
