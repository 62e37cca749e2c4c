/*
 * Builds complete response bodies as strings. The not-found page declares EUC-JP although its text
 * is UTF-8 here, because the server converts it before sending; the credit and download pages go
 * out as UTF-8.
 */
#include "sim/site_pages.h"

#include "sim/markup.h"

namespace sim {

std::string CreditPage()
{
    return HtmlPage("ウェブサービス クレジット", "UTF-8",
                    "<h1>Supported by ウェブサービス</h1>\n"
                    "<p>このアプリケーションはオークションのウェブサービス（AuctionItemSearch、"
                    "AuctionItemCodeSearch、バージョン 2010-09-15）を利用しています。</p>\n"
                    "<p>ここに表示されているのは auction-sim が模擬するサービスです。</p>\n");
}

std::string DownloadPage()
{
    return HtmlPage("Kobanto ダウンロード", "UTF-8",
                    "<h1>Kobanto（コバント）</h1>\n"
                    "<p>オークションの入札者のための検索・リアルタイムステータス表示ツールです。</p>\n"
                    "<p>ソースからのビルド方法はプロジェクトの README をご覧ください。</p>\n");
}

std::string NotFoundPage()
{
    return HtmlPage("ページが見つかりません", "EUC-JP",
                    "<h1>ページが見つかりません</h1>\n<p>指定された商品は存在しないか、削除されました。</p>\n");
}

std::string ListingPicture(const Listing& listing, std::string_view size)
{
    // Any size but "s" gives 240. The viewBox stays the same, so one drawing scales to both.
    const std::string side = size == "s" ? "64" : "240";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + side + "\" height=\"" + side +
           "\" viewBox=\"0 0 240 240\"><rect width=\"240\" height=\"240\" fill=\"#e8e2d6\"/>"
           "<text x=\"120\" y=\"128\" font-size=\"28\" text-anchor=\"middle\" fill=\"#776\">" +
           EscapeXmlText(listing.genre) + "</text></svg>\n";
}

// The length of 35 is given because the data holds zero bytes: read as a C string it would end
// after seven.
const std::string& CandidateMarkGif()
{
    // One red pixel, drawn larger by the page's style.
    static const std::string kGif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xcc\x00\x00\x00\x00\x00"
        "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
        35);
    return kGif;
}

}  // namespace sim
