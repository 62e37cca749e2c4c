#include "platform/codepage/codepage.h"

#include <cstdint>

namespace codepage {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// The well-formed UTF-8 sequences: how many continuation bytes a lead byte takes, and the range
// its first continuation byte must fall in (narrower than 0x80..0xBF where that excludes overlong
// forms, surrogates and code points above U+10FFFF). Lead bytes of no well-formed sequence have 0.
struct LeadRule {
    int continuations;
    unsigned char firstLow;
    unsigned char firstHigh;
};

constexpr LeadRule RuleFor(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
    if (lead == 0xE0) return {2, 0xA0, 0xBF};
    if (lead == 0xED) return {2, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
    if (lead == 0xF0) return {3, 0x90, 0xBF};
    if (lead == 0xF4) return {3, 0x80, 0x8F};
    if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
    return {0, 0, 0};
}

void AppendCodePoint(char16_t*& out, std::uint32_t cp)
{
    if (cp < 0x10000) {
        *out++ = static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

}  // namespace

// A malformed sequence is replaced by one U+FFFD per maximal subpart: the longest prefix of a
// well-formed sequence, or a single byte where no such prefix starts. No byte gives more than one
// unit (a four-byte sequence gives two), so the units are written into room for as many as there are
// bytes: appending them one by one took longer than the decoding.
std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string text(bytes.size(), u'\0');
    char16_t* out = text.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            *out++ = lead;
            ++i;
            continue;
        }
        const LeadRule rule = RuleFor(lead);
        std::uint32_t cp = lead & (0x3F >> rule.continuations);
        std::size_t next = i + 1;
        int taken = 0;
        while (taken < rule.continuations && next < bytes.size()) {
            const unsigned char byte = static_cast<unsigned char>(bytes[next]);
            const unsigned char low = taken == 0 ? rule.firstLow : 0x80;
            const unsigned char high = taken == 0 ? rule.firstHigh : 0xBF;
            if (byte < low || byte > high) break;
            cp = cp << 6 | (byte & 0x3F);
            ++next;
            ++taken;
        }
        if (rule.continuations > 0 && taken == rule.continuations) {
            AppendCodePoint(out, cp);
        } else {
            *out++ = kReplacement;
        }
        i = next;
    }
    text.resize(out - text.data());
    return text;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            bytes.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            bytes.push_back(static_cast<char>(0xC0 | cp >> 6));
            bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            bytes.push_back(static_cast<char>(0xE0 | cp >> 12));
            bytes.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            bytes.push_back(static_cast<char>(0xF0 | cp >> 18));
            bytes.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
            bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return bytes;
}

}  // namespace codepage
