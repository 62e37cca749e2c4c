#include "platform/codepage/codepage.h"
#include "platform/codepage/iconv/cp932_table.h"

namespace codepage {

// A lead byte takes the next byte as its trail whatever it is, so an invalid pair gives one U+30FB.
// A NUL is never taken: it ends the text in Windows' NUL-terminated calls, so a lead byte before a
// NUL, like one at the very end, gives U+30FB on its own.
std::u16string Cp932ToUtf16(std::string_view bytes)
{
    const Cp932Table& table = Cp932();
    // At most one unit per byte, written into room made once.
    std::u16string text(bytes.size(), u'\0');
    char16_t* out = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (!table.isLead[byte]) {
            *out++ = table.single[byte];
        } else if (i + 1 < bytes.size() && bytes[i + 1] != '\0') {
            *out++ = table.pair[byte << 8 | static_cast<unsigned char>(bytes[++i])];
        } else {
            *out++ = kUnicodeDefault;
        }
    }
    text.resize(out - text.data());
    return text;
}

// Each UTF-16 unit is encoded on its own, so a surrogate pair, like a lone surrogate, gives "?"
// for each of its two units.
std::string Utf16ToCp932(std::u16string_view text)
{
    const Cp932Table& table = Cp932();
    // At most two bytes per unit, written into room made once.
    std::string bytes(text.size() * 2, '\0');
    char* out = bytes.data();
    for (const char16_t unit : text) {
        const std::uint16_t code = table.code[unit];
        if (code > 0xFF) *out++ = static_cast<char>(code >> 8);
        *out++ = static_cast<char>(code & 0xFF);
    }
    bytes.resize(out - bytes.data());
    return bytes;
}

}  // namespace codepage
