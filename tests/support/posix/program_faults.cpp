/*
 * Stands in for dlopen, dlclose and unlink through the linker's symbol wrapping: each wrapper
 * consults a test switch and either fails by itself or calls the real function under its __real_
 * name.
 */
#include "tests/support/program_faults.h"

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "client/reply_file.h"

extern "C" void* __real_dlopen(const char* file, int mode);
extern "C" int __real_dlclose(void* library);
extern "C" int __real_unlink(const char* name);

extern "C" void* __wrap_dlopen(const char* file, int mode)
{
    if (test::libraryRefused && file && std::filesystem::path(file).filename() == "tagpick.dll") return nullptr;
    void* library = __real_dlopen(file, mode);
    if (library) ++test::openLibraries;
    return library;
}

extern "C" int __wrap_dlclose(void* library)
{
    const int result = __real_dlclose(library);
    // The real release has already run, so the count drops even when failure is reported.
    --test::openLibraries;
    return test::libraryReleaseFails ? -1 : result;
}

extern "C" int __wrap_unlink(const char* name)
{
    if (test::replyFileKept && std::string_view(name) == kReplyFileName) {
        errno = EBUSY;
        return -1;
    }
    return __real_unlink(name);
}
