// What the text file does the same way on every platform, once Open has its stream.
#include "platform/file/stdio_file.h"

namespace file {

bool StdioFile::WriteString(std::string_view text)
{
    if (stream_ == nullptr) return false;
    for (;;) {
        const std::size_t lineFeed = text.find('\n');
        const std::string_view run = text.substr(0, lineFeed);
        if (std::fwrite(run.data(), 1, run.size(), stream_) != run.size()) return false;
        if (lineFeed == std::string_view::npos) return true;
        if (std::fwrite("\r\n", 1, 2, stream_) != 2) return false;
        text.remove_prefix(lineFeed + 1);
    }
}

bool StdioFile::Close()
{
    if (stream_ == nullptr) return true;
    const bool flushed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return flushed;
}

}  // namespace file
