#include "platform/codepage/cp932_table.h"

#include <iconv.h>

#include <memory>
#include <stdexcept>

namespace codepage {
namespace {

// One glibc conversion descriptor; closed when the tables are built.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: no CP932 module");
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts one complete character; false where glibc has no mapping for it.
    bool Convert(const char* in, std::size_t inLen, char* out, std::size_t outCap, std::size_t& outLen) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        std::size_t left = outCap;
        if (iconv(cd_, &src, &inLen, &dst, &left) == static_cast<std::size_t>(-1) || inLen != 0) return false;
        outLen = outCap - left;
        return true;
    }

private:
    iconv_t cd_;
};

// Decodes one code with glibc; U+30FB where glibc gives nothing or more than one BMP unit.
char16_t GlibcDecode(Iconv& toUnicode, const unsigned char* bytes, std::size_t len) {
    char out[8];
    std::size_t outLen = 0;
    if (!toUnicode.Convert(reinterpret_cast<const char*>(bytes), len, out, sizeof out, outLen) || outLen != 2)
        return kUnicodeDefault;
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
}

// Encodes one UTF-16 unit with glibc; "?" where glibc has no form for it.
std::uint16_t GlibcEncode(Iconv& fromUnicode, char16_t unit) {
    const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    char out[8];
    std::size_t outLen = 0;
    if (!fromUnicode.Convert(in, sizeof in, out, sizeof out, outLen)) return kAnsiDefault;
    if (outLen == 1) return static_cast<unsigned char>(out[0]);
    if (outLen == 2) return static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]));
    return kAnsiDefault;
}

std::unique_ptr<Cp932Table> Build() {
    auto table = std::make_unique<Cp932Table>();
    Iconv toUnicode("UTF-16LE", "CP932");
    Iconv fromUnicode("CP932", "UTF-16LE");

    for (int b = 0; b < 256; ++b) table->isLead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);

    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        table->single[b] = table->isLead[b] ? kUnicodeDefault : GlibcDecode(toUnicode, &byte, 1);
    }
    table->pair.fill(kUnicodeDefault);
    for (int lead = 0; lead < 256; ++lead) {
        if (!table->isLead[lead]) continue;
        for (int trail = 0; trail < 256; ++trail) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
            table->pair[lead << 8 | trail] = GlibcDecode(toUnicode, bytes, 2);
        }
    }
    for (int unit = 0; unit < 0x10000; ++unit) {
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        table->code[unit] = surrogate ? kAnsiDefault : GlibcEncode(fromUnicode, static_cast<char16_t>(unit));
    }
    return table;
}

}  // namespace

const Cp932Table& Cp932() {
    static const std::unique_ptr<Cp932Table> table = Build();
    return *table;
}

}  // namespace codepage
