#include "monitor/euc_to_sjis.h"

#include <cstring>

namespace {

constexpr unsigned char kHalfWidthPrefix = 0x8E;

bool IsJisByte(unsigned char b) { return b >= 0x21 && b <= 0x7E; }

// Writes the Shift_JIS code of the JIS X 0208 code j1 j2, or two zero bytes where j2 is out of range.
char* PutShiftJis(unsigned char j1, unsigned char j2, char* out)
{
    if (!IsJisByte(j2)) {
        *out++ = '\0';
        *out++ = '\0';
        return out;
    }
    unsigned first = ((j1 - 0x21u) >> 1) + 0x81u;
    if (first > 0x9F) first += 0x40;
    const unsigned second = (j1 & 1) ? (j2 <= 0x5F ? j2 + 0x1Fu : j2 + 0x20u) : j2 + 0x7Eu;
    *out++ = static_cast<char>(first);
    *out++ = static_cast<char>(second);
    return out;
}

}  // namespace

AnsiString EucToSjis(std::string_view eucPage)
{
    const auto* in = reinterpret_cast<const unsigned char*>(eucPage.data());
    const std::size_t size = eucPage.size();
    // Every step writes no more bytes than it reads, but for a lead byte at the very end.
    AnsiString sjis(size + 1, '\0');
    char* out = sjis.data();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char b = in[i];
        const unsigned char next = i + 1 < size ? in[i + 1] : 0;
        if (b == kHalfWidthPrefix) {
            *out++ = static_cast<char>(next);
            i += 2;
        } else if (b >= 0xA1 && b <= 0xFE) {
            out = PutShiftJis(b - 0x80, next ^ 0x80, out);
            i += 2;
        } else {
            *out++ = static_cast<char>(b);
            i += 1;
        }
    }
    sjis.resize(static_cast<std::size_t>(out - sjis.data()));
    return sjis;
}

std::string_view UpToFirstZero(std::string_view text)
{
    if (text.empty()) return text;
    const void* zero = std::memchr(text.data(), '\0', text.size());
    if (!zero) return text;
    return text.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - text.data()));
}
