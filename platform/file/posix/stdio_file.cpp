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

bool Delete(const char* name) { return ::unlink(name) == 0; }

}  // namespace file
