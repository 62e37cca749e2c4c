// UTF-8 as the service's replies and the control interface's texts carry it.
#pragma once

#include <string>
#include <string_view>

namespace sim {

bool IsValidUtf8(std::string_view text);
// The code points of the text; each invalid sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t c);
// Invalid sequences and characters that XML may not carry become U+FFFD.
std::string ToXmlSafeUtf8(std::string_view text);

}  // namespace sim
