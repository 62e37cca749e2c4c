// Element extraction by plain substring search: a complete start tag, and the closing tag derived
// from it. No tree, no attributes, no references; every call searches the text from its start.
#include "tagpick/tagpick.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/codepage/codepage.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

constexpr int32_t kSucceeded = 0;
constexpr int32_t kFailed = -1;

constexpr int32_t kOccurrenceLimit = 65536;
// After each occurrence the search resumes this far past its first byte, whatever the tag's length.
constexpr std::size_t kResumeStep = 6;
constexpr std::size_t kClosingTagField = 64;
// The work and conversion fields: an extracted text and its terminator.
constexpr std::size_t kTextField = 16384;

// Position of the first occurrence of `needle` at or after `from`, or npos.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from)
{
    const void* hit = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

// The occurrences of a tag one after the other, each search resuming six bytes after the previous
// occurrence. A resume point past the end of the text ends the search.
class Occurrences {
public:
    Occurrences(std::string_view text, std::string_view tag) : text_(text), tag_(tag) {}

    std::size_t Next()
    {
        if (from_ > text_.size()) return npos;
        const std::size_t at = Find(text_, tag_, from_);
        if (at != npos) from_ = at + kResumeStep;
        return at;
    }

private:
    std::string_view text_;
    std::string_view tag_;
    std::size_t from_ = 0;
};

using ClosingTag = std::array<char, kClosingTagField>;

// "<itemName>" gives "</itemName>": the first character, "/", then the rest up to the first ">".
// False when that does not fit the field, which also covers a tag without ">".
bool DeriveClosingTag(std::string_view startTag, ClosingTag& closingTag)
{
    const std::size_t end = startTag.find('>', 1);
    if (end == npos || end + 2 >= closingTag.size()) return false;
    closingTag[0] = startTag[0];
    closingTag[1] = '/';
    std::memcpy(&closingTag[2], &startTag[1], end);
    closingTag[end + 2] = '\0';
    return true;
}

// The bytes after the first ">" from the start tag on, up to the byte before the closing tag.
std::string_view ElementContent(std::string_view text, std::size_t opening, std::size_t closing)
{
    const std::string_view walk = text.substr(opening, closing - opening + 1);
    const std::size_t end = walk.find('>');
    if (end == npos || end + 1 == walk.size()) return {};
    return walk.substr(end + 1, walk.size() - end - 2);
}

// Converts the UTF-8 text to code page 932 and writes it, terminated, to the destination.
void Deliver(char* destination, std::string_view utf8)
{
    std::string ansi;
    try {
        ansi = codepage::Utf16ToCp932(codepage::Utf8ToUtf16(utf8));
    } catch (const std::bad_alloc&) {
        // Without room for the UTF-16 form the caller receives the empty text.
    }
    // A converted text is never longer than its UTF-8 form; the bound holds the field's size all the same.
    const std::size_t length = std::min(ansi.size(), kTextField - 1);
    std::memcpy(destination, ansi.data(), length);
    destination[length] = '\0';
}

// The extraction step from a starting point: the start tag at or after it, the first closing tag
// after the starting point.
int32_t ExtractElement(char* destination, std::string_view startTag, std::string_view text, std::size_t from)
{
    ClosingTag closingTag;
    if (!DeriveClosingTag(startTag, closingTag)) return kFailed;
    const std::size_t closing = Find(text, closingTag.data(), from);
    if (closing == npos) return kFailed;
    const std::size_t opening = Find(text, startTag, from);
    if (opening == npos) return kFailed;
    // A closing tag ahead of the first start tag gives the empty text.
    const std::string_view content = opening > closing ? std::string_view() : ElementContent(text, opening, closing);
    if (content.size() >= kTextField) return kFailed;
    Deliver(destination, content);
    return kSucceeded;
}

}  // namespace

extern "C" {

int32_t XtrGetXmlItemNum(const char* text)
{
    Occurrences items(text, "<Item>");
    int32_t count = 0;
    while (count < kOccurrenceLimit && items.Next() != npos) ++count;
    return count == 0 ? kFailed : count;
}

int32_t XtrGetXmlData(char* destination, const char* startTag, int32_t occurrence, const char* text)
{
    const std::string_view reply(text);
    const std::string_view tag(startTag);
    if (occurrence == 0) return ExtractElement(destination, tag, reply, 0);

    // Where occurrences exist but none with that number (fewer, negative, beyond the limit), the
    // result is 0 and the destination stays as it was; -1 only when there is none at all.
    Occurrences occurrences(reply, tag);
    for (int32_t count = 1; count <= kOccurrenceLimit; ++count) {
        const std::size_t at = occurrences.Next();
        if (at == npos) return count == 1 ? kFailed : kSucceeded;
        if (count == occurrence) return ExtractElement(destination, tag, reply, at);
    }
    return kSucceeded;
}

const char* tagpick(const char* text) { return text; }

}  // extern "C"
