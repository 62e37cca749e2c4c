/*
 * Writes a search reply as indented XML. WriteReplyXml builds the text from top to bottom in one
 * XmlWriter, passing it to WriteItem for each listing, and takes the finished string out at the
 * end. The header with the echoed request and the status is written for any reply; the body is
 * filled only when the status is "Success".
 */
#include "sim/reply_xml.h"

#include "sim/markup.h"
#include "sim/site_urls.h"

namespace sim {

namespace {

// Appends to one string and tracks the nesting depth for the indentation. It does not remember
// which elements are open: callers must pair each Open with a Close of the same name, in reverse
// order.
class XmlWriter {
public:
    // Only the text is escaped. The name goes in as it stands, so it must already be a valid
    // element name.
    void Element(std::string_view name, std::string_view text)
    {
        Indent();
        out_ += '<';
        out_ += name;
        out_ += '>';
        out_ += EscapeXmlText(text);
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }
    void Element(std::string_view name, long long value) { Element(name, std::to_string(value)); }

    void Open(std::string_view name)
    {
        Indent();
        out_ += '<';
        out_ += name;
        out_ += ">\n";
        // The depth grows after the opening tag is written and shrinks before the closing one,
        // which puts both in the same column.
        ++depth_;
    }
    void Close(std::string_view name)
    {
        --depth_;
        Indent();
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }

    // Moves the text out, so the writer is spent afterwards.
    std::string Take() { return std::move(out_); }

private:
    // Two blanks a level: itemName, inside Response, Body, the operation, Items and Item, is at
    // depth 5 and gets ten.
    void Indent() { out_.append(2 * depth_, ' '); }

    std::string out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    int depth_ = 0;
};

void WriteItem(XmlWriter& xml, const Listing& listing, const ApiReply& reply, std::string_view base)
{
    xml.Open("Item");
    xml.Element("itemName", listing.itemName);
    xml.Element("itemCode", listing.itemCode);
    // For a sealed listing that starts at 1000 and has a bid of 1500 this says 1000, although
    // bidCount below still counts the bid.
    xml.Element("itemPrice", ShownPrice(listing));
    xml.Element("itemCaption", listing.caption);
    xml.Element("itemUrl", ItemUrl(base, listing.itemCode));
    xml.Element("affiliateUrl", AffiliateUrl(base, reply.affiliateId, listing.itemCode));
    xml.Element("imageFlag", listing.imageFlag ? 1 : 0);
    // Without an image the two URL elements are still written, only empty, so every Item has the
    // same elements.
    xml.Element("smallImageUrl", listing.imageFlag ? ImageUrl(base, listing.itemCode, "s") : "");
    xml.Element("mediumImageUrl", listing.imageFlag ? ImageUrl(base, listing.itemCode, "m") : "");
    xml.Element("bidCount", static_cast<long long>(listing.bids.size()));
    xml.Element("blowFlag", listing.blowPrice != 0 ? 1 : 0);
    xml.Element("blowPrice", listing.blowPrice);
    // Judged by the reply's own time, not a fresh clock reading, so all items of a reply are
    // measured at the same moment.
    xml.Element("resultFlag", HasEnded(listing, reply.now) ? 1 : 0);
    xml.Element("taxFlag", listing.taxFlag);
    xml.Element("postageFlag", listing.postageFlag);
    xml.Element("creditCardFlag", listing.creditCardFlag);
    xml.Element("anonymityFlag", listing.anonymity ? 1 : 0);
    xml.Element("closedFlag", listing.closed ? 1 : 0);
    xml.Element("quantity", listing.quantity);
    xml.Element("startTime", FormatJst(listing.startTime));
    xml.Element("endTime", FormatJst(listing.endTime));
    xml.Element("shopName", listing.seller);
    xml.Element("genreId", listing.genreId);
    xml.Close("Item");
}

}  // namespace

std::string WriteReplyXml(const ApiReply& reply, std::string_view baseUrl)
{
    XmlWriter xml;
    xml.Open("Response");
    xml.Open("Header");
    // Parameters are repeated as key and value texts, never as elements named after them: a <page> or
    // <blowFlag> here would be read in place of the body's.
    xml.Open("Request");
    for (const auto& [name, value] : reply.echo) {
        xml.Open("Arg");
        xml.Element("key", name);
        xml.Element("value", value);
        xml.Close("Arg");
    }
    xml.Close("Request");
    xml.Element("Status", reply.status);
    xml.Element("StatusMsg", reply.statusMsg);
    xml.Close("Header");
    xml.Open("Body");
    if (reply.status == "Success") {
        // The operation serves as an element name here and is not escaped.
        xml.Open(reply.operation);
        xml.Element("count", reply.count);
        xml.Element("page", reply.page);
        xml.Element("first", reply.first);
        xml.Element("last", reply.last);
        // The number of listings in this reply, taken from the items themselves; count and
        // pageCount come ready-made with the reply.
        xml.Element("hits", static_cast<long long>(reply.items.size()));
        xml.Element("carrier", 0);
        xml.Element("pageCount", reply.pageCount);
        xml.Open("Items");
        for (const Listing& listing : reply.items) WriteItem(xml, listing, reply, baseUrl);
        xml.Close("Items");
        xml.Close(reply.operation);
    }
    xml.Close("Body");
    xml.Close("Response");
    return xml.Take();
}

}  // namespace sim
