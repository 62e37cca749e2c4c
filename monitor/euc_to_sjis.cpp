#include "monitor/euc_to_sjis.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned char kHalfWidthPrefix = 0x8E;

bool IsLeadByte(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

// Writes the Shift_JIS code of the JIS X 0208 code j1 j2 (j1 in 0x21 to 0x7E), or two zero bytes
// where j2 is outside 0x21 to 0x7E.
char* PutShiftJis(unsigned j1, unsigned j2, char* out)
{
    const unsigned keep = j2 - 0x21u <= 0x7Eu - 0x21u ? 0xFFu : 0u;
    unsigned first = ((j1 - 0x21u) >> 1) + 0x81u;
    first += first > 0x9F ? 0x40u : 0u;
    const unsigned second = j2 + ((j1 & 1) ? 0x1Fu + (j2 >= 0x60 ? 1u : 0u) : 0x7Eu);
    out[0] = static_cast<char>(first & keep);
    out[1] = static_cast<char>(second & keep);
    return out + 2;
}

// Eight bytes at a time, for the runs that make up most of a page: ASCII markup, and Japanese text
// in which every byte lies in 0xA1 to 0xFE, so that the eight bytes are four whole pairs.
using Word = std::uint64_t;
constexpr Word Bytes(unsigned b) { return b * 0x0101010101010101u; }
constexpr Word Lanes(unsigned v) { return v * 0x0001000100010001u; }  // one value per pair

bool IsAscii(Word w) { return (w & Bytes(0x80)) == 0; }

bool IsFourPairs(Word w)
{
    const Word j = w & Bytes(0x7F);  // each byte less 0x80, to be within 0x21 to 0x7E
    return (w & Bytes(0x80)) == Bytes(0x80) && ((j + Bytes(0x5F)) & Bytes(0x80)) == Bytes(0x80) &&
           ((j + Bytes(0x01)) & Bytes(0x80)) == 0;
}

// The same arithmetic as PutShiftJis, in each 16-bit lane (lead byte low, as in memory on a
// little-endian machine); no lane's value ever reaches the next.
Word FourPairsToShiftJis(Word w)
{
    const Word j = w & Bytes(0x7F);
    const Word j1 = j & Lanes(0xFF);
    const Word j2 = (j >> 8) & Lanes(0xFF);
    Word first = (((j1 - Lanes(0x21)) >> 1) & Lanes(0x7F)) + Lanes(0x81);
    first += ((first + Lanes(0x60)) & Lanes(0x100)) >> 2;  // + 0x40 past 0x9F
    const Word oddRow = (j1 & Lanes(1)) * 0xFF;
    const Word past5F = ((j2 + Lanes(0xA0)) & Lanes(0x100)) >> 8;
    const Word offset = ((Lanes(0x1F) + past5F) & oddRow) | (Lanes(0x7E) & ~oddRow & Lanes(0xFF));
    return first | ((j2 + offset) << 8);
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
    while (i + 1 < size) {
        if (Word w; i + sizeof w <= size) {
            std::memcpy(&w, in + i, sizeof w);
            if (IsAscii(w)) {
                std::memcpy(out, &w, sizeof w);
                out += sizeof w;
                i += sizeof w;
                continue;
            }
            if (std::endian::native == std::endian::little && IsFourPairs(w)) {
                w = FourPairsToShiftJis(w);
                std::memcpy(out, &w, sizeof w);
                out += sizeof w;
                i += sizeof w;
                continue;
            }
        }
        const unsigned char b = in[i];
        if (IsLeadByte(b)) {
            out = PutShiftJis(b - 0x80u, in[i + 1] ^ 0x80u, out);
            i += 2;
        } else if (b == kHalfWidthPrefix) {
            *out++ = static_cast<char>(in[i + 1]);
            i += 2;
        } else {
            *out++ = static_cast<char>(b);
            i += 1;
        }
    }
    // A lead byte that is the last byte of the page takes a zero byte as its partner.
    if (i < size) {
        const unsigned char b = in[i];
        if (IsLeadByte(b)) {
            out += 2;
        } else if (b == kHalfWidthPrefix) {
            out += 1;
        } else {
            *out++ = static_cast<char>(b);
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
