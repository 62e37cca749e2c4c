/*
 * Decodes and encodes UTF-8 by hand. Validation and decoding both step through the text with
 * SequenceLength, so they agree on what is valid; ToXmlSafeUtf8 decodes, replaces and encodes
 * again.
 */
#include "sim/utf8.h"

namespace sim {

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
std::size_t SequenceLength(std::string_view text, std::size_t i, char32_t& c)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i);
    std::size_t length;
    char32_t least;
    if (b < 0x80) {
        c = b;
        return 1;
    }
    // C0 and C1 could only start overlong forms, and bytes above F4 only values past U+10FFFF, so
    // neither is accepted as a first byte.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
        least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
        least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
        least = 0x10000;
    } else
        return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms and surrogates: E0 80 80 decodes to 0, below the least value 0x800
    // for three bytes.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

bool XmlAllows(char32_t c)
{
    return c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           c >= 0x10000;
}

}  // namespace

bool IsValidUtf8(std::string_view text)
{
    char32_t c;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i, c);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string ToXmlSafeUtf8(std::string_view text)
{
    std::string out;
    for (char32_t c : DecodeUtf8(text)) AppendUtf8(out, XmlAllows(c) ? c : char32_t{0xFFFD});
    return out;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    char32_t c;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SequenceLength(text, i, c);
        out += length == 0 ? char32_t{0xFFFD} : c;
        // Skips a single byte after a failure, so no valid character behind it is lost: E3 81 41
        // gives U+FFFD twice, then "A".
        i += length == 0 ? 1 : length;
    }
    return out;
}

// Does not check its input, so callers must pass a valid code point. U+3042 becomes E3 81 82.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace sim
