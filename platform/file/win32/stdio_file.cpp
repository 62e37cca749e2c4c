#include "platform/file/stdio_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

#include "platform/codepage/codepage.h"
#include "platform/file/win32/file_services.h"

namespace file {
namespace {

using namespace std::chrono_literals;

// How long an open waits in all for a file that another program holds, and the pause between tries.
constexpr std::chrono::milliseconds kSharingRetryLimit = 500ms;
constexpr std::chrono::milliseconds kSharingRetryStep = 20ms;

class SystemFacts : public HandleFactsService {
public:
    std::optional<HandleFacts> Query(void* handle) override
    {
        FILE_ATTRIBUTE_TAG_INFO info{};
        if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return std::nullopt;
        return HandleFacts{GetFileType(handle), info.FileAttributes, info.ReparseTag};
    }
};

class SystemClock : public RetryClock {
public:
    std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
    void Pause(std::chrono::milliseconds length) override { std::this_thread::sleep_for(length); }
};

SystemFacts systemFacts;
SystemClock systemClock;

std::wstring WideName(const char* name)
{
    const std::u16string wide = codepage::Cp932ToUtf16(name);
    return std::wstring(wide.begin(), wide.end());
}

// The handle of name, never of what a reparse point there leads to. Another program may hold the file
// in a way this open excludes, as a virus scanner or an indexer does for a moment: the open is tried
// again until kSharingRetryLimit has passed, after which the file is one that cannot be opened.
HANDLE OpenHandle(const char* name, DWORD access, DWORD share, DWORD disposition)
{
    const std::wstring wide = WideName(name);
    RetryClock& clock = service::Replaceable<RetryClock>::Current(systemClock);
    const std::chrono::steady_clock::time_point due = clock.Now() + kSharingRetryLimit;
    for (;;) {
        HANDLE handle = CreateFileW(wide.c_str(), access, share, nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) return handle;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - clock.Now());
        if (left <= 0ms) return INVALID_HANDLE_VALUE;
        clock.Pause(std::min(left, kSharingRetryStep));
    }
}

// A file on a disk of its own: no directory or device, and no link, junction, mount point or other
// name surrogate, which stands in for another file (the handle is the point itself, never that
// file). Every other reparse point is a file like any other to its user: a cloud provider's file on
// demand (OneDrive makes Documents and Desktop such folders), a deduplicated or compressed file.
bool IsPlainFile(HANDLE handle)
{
    const std::optional<HandleFacts> facts =
        service::Replaceable<HandleFactsService>::Current(systemFacts).Query(handle);
    if (!facts || facts->fileType != FILE_TYPE_DISK || (facts->attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    return !(facts->attributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsReparseTagNameSurrogate(facts->reparseTag);
}

}  // namespace

HandleFactsService& SystemHandleFacts() { return systemFacts; }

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
    HANDLE handle = OpenHandle(name, access, 0, disposition);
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

std::FILE* OpenReadStream(const char* name)
{
    // Shared as the C runtime's fopen shares.
    HANDLE handle = OpenHandle(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (!IsPlainFile(handle)) {
        CloseHandle(handle);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, "rb");
    if (stream == nullptr) _close(fd);  // closes the handle too
    return stream;
}

// DeleteFileW removes a link itself, never its target, and refuses directories.
bool Delete(const char* name) { return DeleteFileW(WideName(name).c_str()) != 0; }

}  // namespace file
