#include "tests/support/program_faults.h"

#include <cerrno>
#include <string_view>

#include "client/reply_file.h"

namespace test {

std::atomic<bool> libraryRefused{false};
std::atomic<bool> replyFileKept{false};

}  // namespace test

extern "C" void* __real_dlopen(const char* file, int mode);
extern "C" int __real_unlink(const char* name);

extern "C" void* __wrap_dlopen(const char* file, int mode)
{
    if (test::libraryRefused && file && std::string_view(file).ends_with("/tagpick.dll")) return nullptr;
    return __real_dlopen(file, mode);
}

extern "C" int __wrap_unlink(const char* name)
{
    if (test::replyFileKept && std::string_view(name) == kReplyFileName) {
        errno = EBUSY;
        return -1;
    }
    return __real_unlink(name);
}
