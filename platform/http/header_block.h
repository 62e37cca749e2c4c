// The lines of a header block, as both clients take them in AddHeadersIfNew.
#pragma once

#include <functional>
#include <string_view>

namespace http {

// The name of a "Name: value" line, without the blanks before its colon; empty where it has none.
std::string_view HeaderName(std::string_view line);

// Hands take each line of the block that has a name, without its LF or CR LF; empty lines are passed
// over. False when a line had no name.
bool ForEachHeaderLine(std::string_view block, const std::function<void(std::string_view line)>& take);

}  // namespace http
