#include "platform/file/stdio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file {
namespace {

// The descriptor of name, opened only if it is a regular file; -1 otherwise. A link in its place is
// refused, never followed; a FIFO or a device is refused too, and the open does not wait on it.
int OpenRegularFile(const char* name, int access)
{
    const int fd = ::open(name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* StreamOn(int fd, const char* mode)
{
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, mode);
    if (stream == nullptr) ::close(fd);
    return stream;
}

}  // namespace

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
    stream_ = StreamOn(OpenRegularFile(name, access), streamMode);
    return stream_ != nullptr;
}

std::FILE* OpenReadStream(const char* name) { return StreamOn(OpenRegularFile(name, O_RDONLY), "rb"); }

bool Delete(const char* name) { return ::unlink(name) == 0; }

}  // namespace file
