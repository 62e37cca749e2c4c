#include "sim/item_page.h"

#include <algorithm>

#include "sim/markup.h"

namespace sim {

namespace {

// The two ends of every winning-candidate row that the program looks for: the mark's image, and on the
// bid list page the link that ends the nickname's cell.
constexpr char kCandidateMark[] = "<td class=\"mark\"><img src=\"/img/kouho.gif\"></td>";
constexpr char kNoMark[] = "<td class=\"mark\"></td>";
constexpr std::size_t kBiddersShown = 10;

const char* TaxText(int taxFlag)
{
    static const char* const kTexts[] = {"税別", "税込", "税なし", "非課税"};
    return kTexts[std::clamp(taxFlag, 0, 3)];
}

std::string ShortTime(JstSeconds t) { return FormatJst(t).substr(5, 11); }  // "09-15 11:03"

std::string LongTime(JstSeconds t)
{
    const std::string text = FormatJst(t);
    return text.substr(0, 4) + "年" + text.substr(5, 2) + "月" + text.substr(8, 2) + "日 " + text.substr(11, 2) + "時" +
           text.substr(14, 2) + "分";
}

std::string CurrentPriceText(const Listing& listing)
{
    return listing.closed ? "クローズド" : PriceText(CurrentPrice(listing));
}

std::string BidPriceText(const Listing& listing, Yen price) { return listing.closed ? "非公開" : PriceText(price); }

bool IsCandidate(const std::vector<Bid>& candidates, const Bid& bid)
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [&](const Bid& c) { return c.nickname == bid.nickname && c.time == bid.time; });
}

std::string EndNotice(const ListingAt& item)
{
    if (!HasEnded(item.listing, item.now)) return {};
    return "<p class=\"ended\">このオークションは終了しました。</p>\n";
}

std::string Photo(const Listing& listing)
{
    if (!listing.imageFlag) return {};
    return "<div class=\"photo\"><img src=\"/img/" + listing.itemCode + "_m.svg\" alt=\"商品画像\"></div>\n";
}

// Rows of facts that both layouts show below the values the program reads.
std::string FactRows(const Listing& listing, const char* rowStart, const char* separator)
{
    std::string rows;
    const auto row = [&](const std::string& label, const std::string& value) {
        rows += rowStart;
        rows += "<th>" + label + separator + "</th>" + "<td>" + value + "</td></tr>\n";
    };
    if (listing.blowPrice != 0) row("即落価格", PriceText(listing.blowPrice));
    row("開始日時", LongTime(listing.startTime));
    row("終了日時", LongTime(listing.endTime));
    row("出品者", EscapeHtmlText(listing.seller));
    row("送料", listing.postageFlag == 1 ? "送料別（落札者負担）" : "送料込（出品者負担）");
    row("クレジットカード", listing.creditCardFlag == 1 ? "利用可" : "利用不可");
    row("匿名配送", listing.anonymity ? "対応" : "非対応");
    row("商品番号", listing.itemCode);
    return rows;
}

std::string Caption(const Listing& listing)
{
    return "<h2>商品説明</h2>\n<div class=\"caption\">" + EscapeHtmlText(listing.caption) + "</div>\n";
}

// The values are laid out so that a reader that skips ":" and tags after each label's closing tag
// finds them, one row to a line with nothing between the tags.
std::string PrimaryPage(const ListingAt& item)
{
    const Listing& listing = item.listing;
    std::string body = "<p class=\"path\">" + EscapeHtmlText(listing.genre) + "</p>\n<h1>" +
                       EscapeHtmlText(listing.itemName) + "</h1>\n" + EndNotice(item) + Photo(listing);
    body += "<table class=\"auctionInfo\">\n";
    body += "<tr valign=\"top\"><th>現在価格</th><td>:</td><td><span class=\"price\">" + CurrentPriceText(listing) +
            "</span>（" + TaxText(listing.taxFlag) + "）</td></tr>\n";
    body += "<tr valign=\"top\"><th>残り時間</th><td>:</td><td><b>" + TimeLeftText(listing.endTime - item.now) +
            "</b></td></tr>\n";
    body += "<tr valign=\"top\"><th>出品個数</th><td>:</td><td>" + std::to_string(listing.quantity) + "</td></tr>\n";
    body += "<tr valign=\"top\"><th>入札件数</th><td>:</td><td>" + std::to_string(listing.bids.size()) +
            "(<a href=\"bid#bidlist\">入札履歴</a>)</td></tr>\n";
    body += "<tr valign=\"top\"><th>開始価格</th><td>:</td><td>" + PriceText(listing.startPrice) + "</td></tr>\n";
    body += FactRows(listing, "<tr valign=\"top\">", "");
    body += "</table>\n";

    // Winning candidates first, then the other bidders; every row, the last one included, is followed
    // by another row, so that each ends where the next "<tr valign=" begins.
    const std::vector<Bid> candidates = WinningCandidates(listing);
    std::vector<Bid> bidders = BestBidPerBidder(listing);
    if (bidders.size() > kBiddersShown) bidders.resize(kBiddersShown);
    body += "<h2>入札状況</h2>\n<table class=\"bidders\">\n";
    body += "<tr valign=\"top\"><th>落札候補</th><th>ニックネーム</th><th>入札額</th><th>入札日時</th></tr>\n";
    for (const Bid& bid : bidders) {
        body += std::string("<tr valign=\"top\">") + (IsCandidate(candidates, bid) ? kCandidateMark : kNoMark) +
                "<td>" + EscapeHtmlText(bid.nickname) + "</td><td>" + BidPriceText(listing, bid.price) + "</td><td>" +
                ShortTime(bid.time) + "</td></tr>\n";
    }
    body += bidders.empty() ? "<tr valign=\"middle\"><td colspan=\"4\">まだ入札はありません。</td></tr>\n"
                            : "<tr valign=\"bottom\"><td colspan=\"4\"><a href=\"bid#bidlist\">入札履歴をすべて見る"
                              "</a></td></tr>\n";
    body += "</table>\n" + Caption(listing);
    return HtmlPage(listing.itemName, "EUC-JP", body);
}

// The labels carry " ：" and the current price stands after a caption of its own.
std::string AlternatePage(const ListingAt& item)
{
    const Listing& listing = item.listing;
    std::string body = "<div class=\"itemHead\"><p class=\"path\">" + EscapeHtmlText(listing.genre) + "</p><h1>" +
                       EscapeHtmlText(listing.itemName) + "</h1></div>\n" + EndNotice(item) + Photo(listing);
    body += "<table class=\"priceBox\">\n";
    body += "<tr><th>現在価格</th><td class=\"price\"><span class=\"caption\">ただいまの価格</span>" +
            CurrentPriceText(listing) + "<span class=\"tax\">（" + TaxText(listing.taxFlag) + "）</span></td></tr>\n";
    body += "</table>\n<table class=\"detail\">\n";
    body += "<tr><th>残り時間 ：</th><td>" + TimeLeftText(listing.endTime - item.now) + "</td></tr>\n";
    body += "<tr><th>開始価格 ：</th><td>" + PriceText(listing.startPrice) + "</td></tr>\n";
    body += "<tr><th>入札件数 ：</th><td>" + std::to_string(listing.bids.size()) +
            "(<a href=\"bid#bidlist\">入札履歴を見る</a>)</td></tr>\n";
    body += "<tr><th>出品個数 ：</th><td>" + std::to_string(listing.quantity) + "(最大落札数 " +
            std::to_string(listing.quantity) + ")</td></tr>\n";
    body += FactRows(listing, "<tr>", " ：");
    body += "</table>\n" + Caption(listing);
    return HtmlPage(listing.itemName, "EUC-JP", body);
}

}  // namespace

std::string TimeLeftText(JstSeconds remaining)
{
    if (remaining <= 0) return "終了";
    if (remaining >= 86400) return std::to_string(remaining / 86400) + "日";
    if (remaining >= 3600) return std::to_string(remaining / 3600) + "時間";
    if (remaining >= 60) return std::to_string(remaining / 60) + "分";
    return std::to_string(remaining) + "秒";
}

std::string PriceText(Yen price)
{
    const std::string digits = std::to_string(price);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped + "円";
}

std::string ItemPage(const ListingAt& item)
{
    return item.listing.layout == PageLayout::Primary ? PrimaryPage(item) : AlternatePage(item);
}

// Every bid, newest first; the best bid of each winning candidate carries the mark, and each nickname
// stands in a link that closes its cell ("</a></td>").
std::string BidListPage(const ListingAt& item)
{
    const Listing& listing = item.listing;
    const std::vector<Bid> candidates = WinningCandidates(listing);
    std::string body = "<h1>入札履歴</h1>\n<p class=\"item\"><a href=\"./\">" + EscapeHtmlText(listing.itemName) +
                       "</a></p>\n" + EndNotice(item) + "<p>入札件数 " + std::to_string(listing.bids.size()) +
                       " 件</p>\n<a name=\"bidlist\"></a>\n<table class=\"bidlist\">\n" +
                       "<tr><th>落札候補</th><th>ニックネーム</th><th>入札額</th><th>入札日時</th></tr>\n";
    for (auto bid = listing.bids.rbegin(); bid != listing.bids.rend(); ++bid) {
        body += std::string("<tr>") + (IsCandidate(candidates, *bid) ? kCandidateMark : kNoMark) +
                "<td><a href=\"#bidlist\">" + EscapeHtmlText(bid->nickname) + "</a></td><td>" +
                BidPriceText(listing, bid->price) + "</td><td>" + FormatJst(bid->time) + "</td></tr>\n";
    }
    if (listing.bids.empty()) body += "<tr><td colspan=\"4\">まだ入札はありません。</td></tr>\n";
    body += "</table>\n";
    return HtmlPage("入札履歴 " + listing.itemName, "EUC-JP", body);
}

}  // namespace sim
