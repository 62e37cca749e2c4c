#include "tests/support/program_faults.h"

#include <windows.h>

#include <filesystem>
#include <string_view>

#include "client/reply_file.h"

// The program calls these through its import table: the linker wraps the table's entries
// (__imp_NAME), so each wrap is a pointer to a function, and the real entry is reached as
// __real___imp_NAME.
extern "C" {
extern decltype(&LoadLibraryExW) __real___imp_LoadLibraryExW;
extern decltype(&FreeLibrary) __real___imp_FreeLibrary;
extern decltype(&DeleteFileW) __real___imp_DeleteFileW;
}

namespace {

HMODULE WINAPI LoadLibraryExWithFaults(LPCWSTR file, HANDLE reserved, DWORD flags)
{
    if (test::libraryRefused && file && std::filesystem::path(file).filename() == L"tagpick.dll") {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    HMODULE library = __real___imp_LoadLibraryExW(file, reserved, flags);
    if (library) ++test::openLibraries;
    return library;
}

BOOL WINAPI FreeLibraryWithFaults(HMODULE library)
{
    const BOOL result = __real___imp_FreeLibrary(library);
    --test::openLibraries;
    return test::libraryReleaseFails ? FALSE : result;
}

BOOL WINAPI DeleteFileWithFaults(LPCWSTR name)
{
    if (test::replyFileKept && name && std::filesystem::path(name) == kReplyFileName) {
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return __real___imp_DeleteFileW(name);
}

}  // namespace

extern "C" {
decltype(&LoadLibraryExW) __wrap___imp_LoadLibraryExW = LoadLibraryExWithFaults;
decltype(&FreeLibrary) __wrap___imp_FreeLibrary = FreeLibraryWithFaults;
decltype(&DeleteFileW) __wrap___imp_DeleteFileW = DeleteFileWithFaults;
}
