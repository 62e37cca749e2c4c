#include "client/request_url.h"

#include <array>
#include <string_view>

#include "client/settings.h"
#include "platform/http/url.h"

namespace {

// Indexed by sort code - 1; "%2B" is the "+" of an ascending order.
constexpr std::array<std::string_view, 7> kSortValues = {
    "-bidCount", "%2BbidCount", "-itemPrice", "%2BitemPrice", "-endTime", "%2BendTime", "newArrivals",
};

bool NoByte(unsigned char) { return false; }

// A typed value as one query parameter's value: "&", "=", "#" and the like cannot add parameters
// or end the query.
AnsiString QueryValue(const AnsiString& typed) { return http::PercentEncode(typed, http::IsUnreserved); }

}  // namespace

AnsiString AnsiToUtf8(const AnsiString& text)
{
    // Code page 932 decodes into the Basic Multilingual Plane alone, so no surrogate reaches the
    // UTF-8 encoder: each UTF-16 unit is encoded by itself.
    return codepage::Utf16ToUtf8(codepage::Cp932ToUtf16(std::string_view(text.c_str())));
}

AnsiString EncodeKeyword(const AnsiString& keyword) { return http::PercentEncode(AnsiToUtf8(keyword), NoByte); }

AnsiString ComposeSearchUrl(const SearchRequest& request)
{
    const ClientSettings& settings = clientSettings();
    AnsiString url = ApiOrigin(settings.apiHost) + "/rws/3.0/rest?&version=2010-09-15&hits=15";
    url += "&developerId=" + settings.developerId;
    url += "&affiliateId=" + settings.affiliateId;
    url += "&operation=AuctionItemSearch";
    url += "&keyword=" + request.encodedKeyword;
    if (request.sortCode >= 1 && request.sortCode <= 7) {
        url += "&sort=";
        url += kSortValues[request.sortCode - 1];
    }
    if (request.page) url += "&page=" + std::to_string(*request.page);
    if (!request.minItemPrice.empty()) url += "&minItemPrice=" + QueryValue(request.minItemPrice);
    if (!request.maxItemPrice.empty()) url += "&maxItemPrice=" + QueryValue(request.maxItemPrice);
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
    return ApiOrigin(settings.apiHost) + "/rws/3.0/rest?&operation=AuctionItemCodeSearch&version=2010-09-15" +
           "&developerId=" + settings.developerId + "&itemCode=" + QueryValue(itemCode);
}
