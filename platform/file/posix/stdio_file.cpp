#include "platform/file/stdio_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace file {

bool StdioFile::Open(const char* name, unsigned flags)
{
    if (stream_ != nullptr) return false;
    int access = O_RDONLY;
    const char* streamMode = "r";
    if (flags & modeReadWrite) {
        access = O_RDWR;
        streamMode = "r+";
    } else if (flags & modeWrite) {
        access = O_WRONLY;
        streamMode = "w";  // on a descriptor: truncates nothing
    }
    if (flags & modeCreate) access |= (flags & modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
    const int fd = ::open(name, access | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    stream_ = ::fdopen(fd, streamMode);
    if (stream_ == nullptr) ::close(fd);
    return stream_ != nullptr;
}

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

bool Delete(const char* name) { return ::unlink(name) == 0; }

}  // namespace file
