// Search replies of the auction web service, built for tests and measurements: the elements the
// readers take, among elements they pass over. Item n's fields read "<field>-n", its name
// "商品n 説明つき" (UTF-8 here, code page 932 once read).
#pragma once

#include <string>

struct ReplyShape {
    std::string status = "Success";
    std::string hits = "0";            // the "<hits>" text
    int items = 0;                     // the "<Item>" elements written
    std::size_t descriptionBytes = 0;  // at least this much of an element the readers pass over, per item
};

inline std::string ItemNameOf(int item) { return "商品" + std::to_string(item) + " 説明つき"; }

inline std::string FieldOf(const std::string& field, int item) { return field + "-" + std::to_string(item); }

inline std::string BuildReply(const ReplyShape& shape)
{
    static const char* const kFields[] = {
        "itemPrice",  "itemUrl", "affiliateUrl", "imageFlag",      "smallImageUrl", "bidCount", "blowFlag", "blowPrice",
        "resultFlag", "taxFlag", "postageFlag",  "creditCardFlag", "startTime",     "endTime",  "shopName", "itemCode"};
    std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response>\n<header:Header>\n"
        "<Status>" +
        shape.status +
        "</Status>\n<StatusMsg/>\n"
        "<Args><Arg key=\"hits\" value=\"15\"/></Args>\n</header:Header>\n<Body>\n"
        "<count>9876</count>\n<page>2</page>\n<first>16</first>\n<last>30</last>\n"
        "<hits>" +
        shape.hits +
        "</hits>\n<carrier>0</carrier>\n"
        "<pageCount>659</pageCount>\n<Items>\n";
    for (int item = 1; item <= shape.items; ++item) {
        reply += "<Item>\n<itemName>" + ItemNameOf(item) + "</itemName>\n";
        std::string description;
        while (description.size() < shape.descriptionBytes) description += "状態は良好です。送料は別途。";
        reply += "<itemDescription>" + description + "</itemDescription>\n";
        for (const char* field : kFields)
            reply += "<" + std::string(field) + ">" + FieldOf(field, item) + "</" + field + ">\n";
        reply += "</Item>\n";
    }
    return reply + "</Items>\n</Body>\n</Response>\n";
}
