#include "platform/codepage/iconv/glibc_cp932.h"

#include <iconv.h>

#include <stdexcept>
#include <string>

namespace codepage {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts one complete character into `out`; the number of bytes written, or 0 where glibc
    // has no mapping for it.
    std::size_t Convert(const char* in, std::size_t inLen, char (&out)[8])
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        std::size_t left = sizeof out;
        if (iconv(cd_, &src, &inLen, &dst, &left) == static_cast<std::size_t>(-1) || inLen != 0) return 0;
        return sizeof out - left;
    }

private:
    iconv_t cd_;
};

// Decodes one code; U+30FB unless glibc gives exactly one UTF-16 unit.
char16_t Decode(Iconv& toUnicode, const char* bytes, std::size_t len)
{
    char out[8];
    if (toUnicode.Convert(bytes, len, out) != 2) return kUnicodeDefault;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
}

std::uint16_t Encode(Iconv& fromUnicode, char16_t unit)
{
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    switch (fromUnicode.Convert(in, sizeof in, out)) {
    case 1: return static_cast<unsigned char>(out[0]);
    case 2:
        return static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]));
    default: return kAnsiDefault;
    }
}

bool IsSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

void FillFromGlibc(Cp932Table& table)
{
    Iconv toUnicode("UTF-16LE", "CP932");
    Iconv fromUnicode("CP932", "UTF-16LE");

    table.pair.fill(kUnicodeDefault);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        if (!table.isLead[b]) {
            table.single[b] = Decode(toUnicode, &byte, 1);
            continue;
        }
        table.single[b] = kUnicodeDefault;
        for (int trail = 0; trail < 256; ++trail) {
            const char bytes[2] = {byte, static_cast<char>(trail)};
            table.pair[b << 8 | trail] = Decode(toUnicode, bytes, 2);
        }
    }
    for (int unit = 0; unit < 0x10000; ++unit)
        table.code[unit] = IsSurrogate(unit) ? kAnsiDefault : Encode(fromUnicode, static_cast<char16_t>(unit));
}

}  // namespace codepage
