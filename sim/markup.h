// Text into XML and HTML, and the frame of the site's HTML pages.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// & < > " as entities, and anything XML may not carry as U+FFFD.
std::string EscapeText(std::string_view text);

// A whole page around `body`; `charset` names the encoding the page goes out in.
std::string HtmlPage(std::string_view title, std::string_view charset, std::string_view body);

}  // namespace sim
