#include "sim/eucjp.h"

#include <iconv.h>

#include <cerrno>

namespace sim {

namespace {

constexpr char kGeta[] = "\xA2\xAE";

// Converts and counts the characters that did not fit.
std::string Convert(std::string_view utf8, std::size_t& misfits)
{
    misfits = 0;
    const iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        misfits = utf8.size();
        return {};
    }
    std::string out;
    char buffer[4096];
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        char* to = buffer;
        std::size_t toLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
        out.append(buffer, to - buffer);
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: skip the one character (or stray byte) that does not convert.
        ++misfits;
        out += kGeta;
        std::size_t skip = 1;
        while (skip < inLeft && (static_cast<unsigned char>(in[skip]) & 0xC0) == 0x80) ++skip;
        in += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8ToEucJp(std::string_view utf8)
{
    std::size_t misfits;
    return Convert(utf8, misfits);
}

bool FitsEucJp(std::string_view utf8)
{
    std::size_t misfits;
    Convert(utf8, misfits);
    return misfits == 0;
}

}  // namespace sim
