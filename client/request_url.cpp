#include "client/request_url.h"

#include <array>
#include <string_view>

#include "client/settings.h"

namespace {

// Indexed by sort code - 1; "%2B" is the "+" of an ascending order.
constexpr std::array<std::string_view, 7> kSortValues = {
    "-bidCount", "%2BbidCount", "-itemPrice", "%2BitemPrice", "-endTime", "%2BendTime", "newArrivals",
};

void AppendUtf8Unit(AnsiString& out, char16_t unit)
{
    const unsigned v = unit;
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

}  // namespace

AnsiString AnsiToUtf8(const AnsiString& text)
{
    const std::u16string wide = codepage::Cp932ToUtf16(std::string_view(text.c_str()));
    AnsiString utf8;
    for (const char16_t unit : wide) {
        if (unit == 0) break;
        AppendUtf8Unit(utf8, unit);
    }
    return utf8;
}

AnsiString EncodeKeyword(const AnsiString& keyword)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    AnsiString encoded;
    for (const char c : AnsiToUtf8(keyword)) {
        const auto byte = static_cast<unsigned char>(c);
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0x0F];
    }
    return encoded;
}

AnsiString ComposeSearchUrl(const SearchRequest& request)
{
    const ClientSettings& settings = clientSettings();
    AnsiString url = "http://" + settings.apiHost + "/rws/3.0/rest?&version=2010-09-15&hits=15";
    url += "&developerId=" + settings.developerId;
    url += "&affiliateId=" + settings.affiliateId;
    url += "&operation=AuctionItemSearch";
    url += "&keyword=" + request.encodedKeyword;
    if (request.sortCode >= 1 && request.sortCode <= 7) {
        url += "&sort=";
        url += kSortValues[request.sortCode - 1];
    }
    if (request.page) url += "&page=" + std::to_string(*request.page);
    if (!request.minItemPrice.empty()) url += "&minItemPrice=" + request.minItemPrice;
    if (!request.maxItemPrice.empty()) url += "&maxItemPrice=" + request.maxItemPrice;
    if (request.y1startFlag) url += "&y1startFlag=1";
    if (request.blowFlag) url += "&blowFlag=1";
    if (request.anonymityFlag) url += "&anonymityFlag=1";
    if (request.postageFlag) url += "&postageFlag=1";
    if (request.closedFlag) url += "&closedFlag=1";
    return url;
}

AnsiString ComposeItemCodeUrl(const AnsiString& itemCode)
{
    const ClientSettings& settings = clientSettings();
    return "http://" + settings.apiHost + "/rws/3.0/rest?&operation=AuctionItemCodeSearch&version=2010-09-15" +
           "&developerId=" + settings.developerId + "&itemCode=" + itemCode;
}
