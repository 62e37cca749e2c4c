// The XML text of a web service reply, in UTF-8, as the real service writes it: a header repeating the
// request, the status, and for a good reply the counters and one <Item> per listing.
#pragma once

#include <string>
#include <string_view>

#include "sim/search.h"

namespace sim {

std::string WriteReplyXml(const ApiReply& reply, std::string_view baseUrl);

}  // namespace sim
