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
#include "tagpick/text_search.h"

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

// The occurrences of a tag one after the other, each search resuming six bytes after the previous
// occurrence. A resume point past the end of the text ends the search.
class Occurrences {
public:
    Occurrences(text_search::Text& text, const char* start, std::string_view tag) : text_(text), from_(start), tag_(tag)
    {
    }

    const char* Next()
    {
        if (!from_) return nullptr;
        const char* at = text_.Find(from_, tag_);
        from_ = at && text_.Holds(at, kResumeStep) ? at + kResumeStep : nullptr;
        return at;
    }

private:
    text_search::Text& text_;
    const char* from_;  // nullptr once the search has ended
    std::string_view tag_;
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
std::string_view ElementContent(const char* opening, const char* closing)
{
    const std::string_view walk(opening, closing - opening + 1);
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
int32_t ExtractElement(char* destination, std::string_view startTag, text_search::Text& text, const char* from)
{
    ClosingTag closingTag;
    if (!DeriveClosingTag(startTag, closingTag)) return kFailed;
    const char* closing = text.Find(from, closingTag.data());
    if (!closing) return kFailed;
    const char* opening = text.Find(from, startTag);
    if (!opening) return kFailed;
    // A closing tag ahead of the first start tag gives the empty text.
    const std::string_view content = opening > closing ? std::string_view() : ElementContent(opening, closing);
    if (content.size() >= kTextField) return kFailed;
    Deliver(destination, content);
    return kSucceeded;
}

}  // namespace

extern "C" {

int32_t XtrGetXmlItemNum(const char* text)
{
    text_search::Text reply(text);
    Occurrences items(reply, text, "<Item>");
    int32_t count = 0;
    while (count < kOccurrenceLimit && items.Next()) ++count;
    return count == 0 ? kFailed : count;
}

int32_t XtrGetXmlData(char* destination, const char* startTag, int32_t occurrence, const char* text)
{
    const std::string_view tag(startTag);
    text_search::Text reply(text);
    if (occurrence == 0) return ExtractElement(destination, tag, reply, text);

    // Where occurrences exist but none with that number (fewer, negative, beyond the limit), the
    // result is 0 and the destination stays as it was; -1 only when there is none at all.
    Occurrences occurrences(reply, text, tag);
    for (int32_t count = 1; count <= kOccurrenceLimit; ++count) {
        const char* at = occurrences.Next();
        if (!at) return count == 1 ? kFailed : kSucceeded;
        if (count == occurrence) return ExtractElement(destination, tag, reply, at);
    }
    return kSucceeded;
}

const char* tagpick(const char* text) { return text; }

}  // extern "C"
