// The site's pages are EUC-JP; the simulator writes them in UTF-8 and converts them on the way out.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// A character that EUC-JP cannot hold becomes the geta mark "〓", as Japanese sites print it.
std::string Utf8ToEucJp(std::string_view utf8);
bool FitsEucJp(std::string_view utf8);

}  // namespace sim
