#include "platform/codepage/codepage.h"
#include "platform/codepage/cp932_table.h"

namespace codepage {

std::u16string Cp932ToUtf16(std::string_view bytes) {
    const Cp932Table& table = Cp932();
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (!table.isLead[byte]) {
            text.push_back(table.single[byte]);
        } else if (i + 1 == bytes.size()) {
            text.push_back(kUnicodeDefault);
        } else {
            const unsigned char trail = static_cast<unsigned char>(bytes[++i]);
            text.push_back(table.pair[byte << 8 | trail]);
        }
    }
    return text;
}

std::string Utf16ToCp932(std::u16string_view text) {
    const Cp932Table& table = Cp932();
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        const std::uint16_t code = table.code[unit];
        if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
        bytes.push_back(static_cast<char>(code & 0xFF));
    }
    return bytes;
}

}  // namespace codepage
