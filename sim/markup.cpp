/*
 * Escapes text for XML and HTML and builds the frame of a site page. Both public escapers share
 * one routine and differ only in how they write the apostrophe. The page title is escaped here,
 * while the body goes in as it stands, so its maker must already have escaped the texts inside it.
 */
#include "sim/markup.h"

#include "sim/utf8.h"

namespace sim {

namespace {

std::string Escape(std::string_view text, const char* apostrophe)
{
    std::string out;
    // A single pass over the cleaned text: the output is not read again, so the ampersand of an
    // entity just written is not escaped a second time.
    for (char c : ToXmlSafeUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += apostrophe; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string EscapeXmlText(std::string_view text) { return Escape(text, "&apos;"); }

std::string EscapeHtmlText(std::string_view text) { return Escape(text, "&#39;"); }

std::string HtmlPage(std::string_view title, std::string_view charset, std::string_view body)
{
    std::string page = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"";
    // Only names the encoding; the bytes are not converted here.
    page += charset;
    page += "\">\n<title>";
    page += EscapeHtmlText(title);
    page +=
        " - オークション</title>\n<style>\n"
        "body{font-family:sans-serif;margin:0 auto;max-width:860px;color:#222}\n"
        "#siteHeader{background:#b00;color:#fff;padding:6px 12px;font-weight:bold}\n"
        "th{text-align:left;white-space:nowrap;background:#f4f0e8}\n"
        "td.mark img{width:14px;height:14px}\n"
        ".price{color:#c00;font-weight:bold;font-size:120%}\n"
        "</style>\n</head>\n<body>\n<div id=\"siteHeader\">オークション</div>\n";
    page += body;
    page += "<div id=\"siteFooter\"><hr>auction-sim</div>\n</body>\n</html>\n";
    return page;
}

}  // namespace sim
