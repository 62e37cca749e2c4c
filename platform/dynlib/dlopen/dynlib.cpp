#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

#include <system_error>

namespace dynlib {
namespace {

// Windows resolves a library's imports as it loads it, and keeps its symbols to itself.
constexpr int kOpenMode = RTLD_NOW | RTLD_LOCAL;

class ProgramDirectory : public LibraryDirectory {
public:
    // Read once: every reply loads the library again, and the running program's file stays where it
    // was started from, as Windows keeps a module's path from its load.
    std::filesystem::path Path() override
    {
        static const std::filesystem::path directory = [] {
            std::error_code error;
            const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
            return error ? std::filesystem::path() : program.parent_path();
        }();
        return directory;
    }
};

ProgramDirectory programDirectory;

}  // namespace

LibraryHandle LoadLibrary(const char* fileName)
{
    const std::filesystem::path directory = service::Replaceable<LibraryDirectory>::Current(programDirectory).Path();
    // Always a full path: given a bare name, the dynamic linker would search its own list of places.
    if (directory.empty()) return nullptr;
    return dlopen((directory / fileName).c_str(), kOpenMode);
}

void* GetProcAddress(LibraryHandle library, const char* name) { return dlsym(library, name); }

bool FreeLibrary(LibraryHandle library) { return dlclose(library) == 0; }

}  // namespace dynlib
