// What the text file does the same way on every platform, once Open has its stream.
#include "platform/file/stdio_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace file {

// The translated text goes out in large pieces: a reply has hundreds of short lines, and a stream
// write for each line and each line end cost more than the translation itself.
bool StdioFile::WriteString(std::string_view text)
{
    if (stream_ == nullptr) return false;
    std::array<char, 16 * 1024> piece;
    std::size_t filled = 0;
    const auto append = [&](std::string_view run) {
        while (!run.empty()) {
            const std::size_t taken = std::min(run.size(), piece.size() - filled);
            std::memcpy(piece.data() + filled, run.data(), taken);
            filled += taken;
            run.remove_prefix(taken);
            if (filled == piece.size()) {
                if (std::fwrite(piece.data(), 1, filled, stream_) != filled) return false;
                filled = 0;
            }
        }
        return true;
    };
    for (;;) {
        const std::size_t lineFeed = text.find('\n');
        if (!append(text.substr(0, lineFeed))) return false;
        if (lineFeed == std::string_view::npos) break;
        if (!append("\r\n")) return false;
        text.remove_prefix(lineFeed + 1);
    }
    return std::fwrite(piece.data(), 1, filled, stream_) == filled;
}

bool StdioFile::Close()
{
    if (stream_ == nullptr) return true;
    const bool flushed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    return flushed;
}

}  // namespace file
