// The extraction library's contract restated as plainly as it reads, over texts whose length is
// known: the tests and the fuzz target hold the built library against it, case by case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tagpick_reference {

constexpr std::size_t npos = std::string_view::npos;
constexpr int32_t kOccurrenceLimit = 65536;
constexpr std::size_t kResumeStep = 6;

struct Extraction {
    int32_t result;
    std::optional<std::string> utf8;  // the text before conversion; nullopt: the destination untouched
};

// Where the next search resumes after the occurrence at `at`; npos once past the end of the text.
inline std::size_t ResumePoint(std::string_view text, std::size_t at)
{
    return at + kResumeStep > text.size() ? npos : at + kResumeStep;
}

inline std::size_t FindFrom(std::string_view text, std::string_view needle, std::size_t from)
{
    return from == npos ? npos : text.find(needle, from);
}

// The extraction step: closing tag, then start tag from the starting point, then the walk.
inline Extraction Extract(std::string_view text, std::string_view startTag, std::size_t from)
{
    const std::size_t end = startTag.find('>', 1);
    if (end == npos || end + 3 > 64) return {-1, std::nullopt};
    const std::string closingTag = std::string(startTag.substr(0, 1)) + "/" + std::string(startTag.substr(1, end));
    const std::size_t closing = text.find(closingTag, from);
    if (closing == npos) return {-1, std::nullopt};
    const std::size_t opening = text.find(startTag, from);
    if (opening == npos) return {-1, std::nullopt};
    if (opening > closing) return {0, ""};
    std::string work;
    bool passedOver = false;
    for (std::size_t i = opening; i <= closing; ++i) {
        if (passedOver) work += text[i];
        if (text[i] == '>') passedOver = true;
    }
    if (!work.empty()) work.pop_back();
    if (work.size() >= 16384) return {-1, std::nullopt};
    return {0, work};
}

inline Extraction GetXmlData(std::string_view startTag, int32_t occurrence, std::string_view text)
{
    if (occurrence == 0) return Extract(text, startTag, 0);
    std::size_t from = 0;
    for (int32_t count = 1; count <= kOccurrenceLimit; ++count) {
        const std::size_t at = FindFrom(text, startTag, from);
        if (at == npos) return {count == 1 ? -1 : 0, std::nullopt};
        if (count == occurrence) return Extract(text, startTag, at);
        from = ResumePoint(text, at);
    }
    return {0, std::nullopt};
}

inline int32_t ItemNum(std::string_view text)
{
    int32_t count = 0;
    for (std::size_t at = FindFrom(text, "<Item>", 0); at != npos && count < kOccurrenceLimit;
         at = FindFrom(text, "<Item>", ResumePoint(text, at)))
        ++count;
    return count == 0 ? -1 : count;
}

}  // namespace tagpick_reference
