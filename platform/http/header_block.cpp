#include "platform/http/header_block.h"

namespace http {

std::string_view HeaderName(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    return name;
}

bool ForEachHeaderLine(std::string_view block, const std::function<void(std::string_view line)>& take)
{
    bool wellFormed = true;
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view{} : block.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (HeaderName(line).empty()) {
            wellFormed = false;
            continue;
        }
        take(line);
    }
    return wellFormed;
}

}  // namespace http
