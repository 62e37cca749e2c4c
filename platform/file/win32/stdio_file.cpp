#include "platform/file/stdio_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "platform/codepage/codepage.h"

namespace file {
namespace {

std::wstring WideName(const char* name)
{
    const std::u16string wide = codepage::Cp932ToUtf16(name);
    return std::wstring(wide.begin(), wide.end());
}

// An ordinary file on a disk: never a link, junction or other reparse point (the handle is the
// point itself, never its target), a directory or a device.
bool IsPlainFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) return false;
    return (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

}  // namespace

bool StdioFile::Open(const char* name, unsigned flags)
{
    if (stream_ != nullptr) return false;
    DWORD access = GENERIC_READ;
    int descriptorMode = _O_RDONLY;
    // Binary streams: WriteString writes each LF as CR LF itself, as on every platform.
    const char* streamMode = "rb";
    if (flags & modeReadWrite) {
        access = GENERIC_READ | GENERIC_WRITE;
        descriptorMode = _O_RDWR;
        streamMode = "r+b";
    } else if (flags & modeWrite) {
        access = GENERIC_WRITE;
        descriptorMode = _O_WRONLY;
        streamMode = "wb";  // on a descriptor: truncates nothing
    }
    // Truncation waits until the handle is known to be a plain file.
    const DWORD disposition = (flags & modeCreate) ? OPEN_ALWAYS : OPEN_EXISTING;
    const bool truncate = (flags & modeCreate) && !(flags & modeNoTruncate);
    HANDLE handle = CreateFileW(WideName(name).c_str(), access, 0, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (!IsPlainFile(handle) || (truncate && !SetEndOfFile(handle))) {
        CloseHandle(handle);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), descriptorMode | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return false;
    }
    stream_ = _fdopen(fd, streamMode);
    if (stream_ == nullptr) _close(fd);  // closes the handle too
    return stream_ != nullptr;
}

// DeleteFileW removes a link itself, never its target, and refuses directories.
bool Delete(const char* name) { return DeleteFileW(WideName(name).c_str()) != 0; }

}  // namespace file
