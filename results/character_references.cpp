#include "results/character_references.h"

#include <optional>

namespace {

struct Entity {
    std::string_view name;
    char value;
};

constexpr Entity kEntities[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

constexpr char32_t kLastCodePoint = 0x10FFFF;

// The characters XML may carry: references to anything else (NUL, surrogates, U+FFFE) are not
// well-formed.
bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= kLastCodePoint);
}

int DigitValue(char c, int base)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character of "#digits" or "#xhexdigits", the name of a numeric reference.
std::optional<char32_t> NumericReference(std::string_view name)
{
    if (!name.starts_with('#')) return std::nullopt;
    name.remove_prefix(1);
    int base = 10;
    if (name.starts_with('x')) {
        base = 16;
        name.remove_prefix(1);
    }
    if (name.empty()) return std::nullopt;
    char32_t value = 0;
    for (const char c : name) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return std::nullopt;
        value = value * base + static_cast<char32_t>(digit);
        if (value > kLastCodePoint) return std::nullopt;  // also keeps the sum from overflowing
    }
    if (!IsXmlChar(value)) return std::nullopt;
    return value;
}

std::u16string Utf16(char32_t c)
{
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    c -= 0x10000;
    return {static_cast<char16_t>(0xD800 + (c >> 10)), static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

// What the reference named between "&" and ";" stands for, in code page 932.
std::optional<AnsiString> Replacement(std::string_view name)
{
    for (const Entity& entity : kEntities) {
        if (name == entity.name) return AnsiString(1, entity.value);
    }
    if (const std::optional<char32_t> c = NumericReference(name)) return codepage::Utf16ToCp932(Utf16(*c));
    return std::nullopt;
}

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

}  // namespace

// A reference is ASCII, and no code page 932 character has "&" or ";" as its second byte, so the
// bytes can be searched as they are. A name runs over ASCII letters, digits and "#" only, which also
// keeps a text full of stray "&" from being scanned again for each of them.
AnsiString DecodeCharacterReferences(std::string_view text)
{
    AnsiString decoded;
    decoded.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t ampersand = text.find('&', at);
        decoded.append(text.substr(at, ampersand - at));
        if (ampersand == std::string_view::npos) break;
        std::size_t end = ampersand + 1;
        while (end < text.size() && IsNameByte(text[end])) ++end;
        const std::optional<AnsiString> replacement = end < text.size() && text[end] == ';'
                                                          ? Replacement(text.substr(ampersand + 1, end - ampersand - 1))
                                                          : std::nullopt;
        if (replacement) {
            decoded += *replacement;
            at = end + 1;
        } else {
            decoded += '&';
            at = ampersand + 1;
        }
    }
    return decoded;
}
