// Text into XML and HTML, and the frame of the site's HTML pages.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// Element text of the service's XML as the service writes it: & < > " ' as the predefined entities,
// and anything XML may not carry as U+FFFD.
std::string EscapeXmlText(std::string_view text);

// Text of the site's HTML pages: & < > " as entities and ' as &#39; (HTML 4 has no &apos;), and
// anything a page may not carry as U+FFFD.
std::string EscapeHtmlText(std::string_view text);

// A whole page around `body`; `charset` names the encoding the page goes out in.
std::string HtmlPage(std::string_view title, std::string_view charset, std::string_view body);

}  // namespace sim
