#include "monitor/label_value.h"

std::optional<AnsiString> ReadLabelValue(std::string_view page, std::string_view label, ValueRule rule)
{
    const std::size_t labelAt = page.find(label);
    if (labelAt == std::string_view::npos) return std::nullopt;
    const std::string_view window = page.substr(labelAt, kLabelWindow);
    const std::size_t labelEnd = window.find('>');
    if (labelEnd == std::string_view::npos) return std::nullopt;

    constexpr std::size_t kEnd = std::string_view::npos;
    std::size_t at = labelEnd + 1;
    while (at < window.size()) {
        if (window[at] == ':') {
            ++at;
        } else if (window[at] == '<') {
            const std::size_t tagEnd = window.find('>', at);
            at = tagEnd == kEnd ? kEnd : tagEnd + 1;
        } else {
            break;
        }
    }
    if (rule.skipCaption && at < window.size()) {
        const std::size_t captionEnd = window.find('>', at + 1);
        at = captionEnd == kEnd ? kEnd : captionEnd + 1;
    }
    if (at >= window.size()) return AnsiString();

    const std::string_view rest = window.substr(at);
    return AnsiString(rest.substr(0, rest.find_first_of(rule.stopAtParen ? "<(" : "<")));
}
