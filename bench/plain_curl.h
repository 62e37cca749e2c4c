// The baseline of the fetch figures: one bare libcurl easy fetch, set up as the HTTP layer sets up its
// own (no signal handling, which would cost each fetch a pass over every thread).
#pragma once

#include <string>

namespace bench {

// Fetches the URL into text (emptied first); false where the fetch failed.
bool PlainCurlFetch(const std::string& url, std::string& text);

}  // namespace bench
