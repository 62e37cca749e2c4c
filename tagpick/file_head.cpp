// The head of "utf8.xml", as raw bytes.
#include <cstdio>
#include <cstring>

#include "tagpick/tagpick.h"

namespace {
constexpr std::size_t kHeadLength = 100;
}

extern "C" uint8_t XtrGetXmlfileData(char* destination)
{
    std::memset(destination, 0, kHeadLength + 1);
    if (std::FILE* file = std::fopen("utf8.xml", "rb")) {
        std::fread(destination, 1, kHeadLength, file);
        // A file that cannot be read gives the empty text, like one that cannot be opened.
        if (std::ferror(file)) std::memset(destination, 0, kHeadLength);
        std::fclose(file);
    }
    return 0;
}
