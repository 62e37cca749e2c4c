#include "platform/dynlib/dynlib.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace dynlib {
namespace {

// Windows resolves a library's imports as it loads it, and keeps its symbols to itself.
constexpr int kOpenMode = RTLD_NOW | RTLD_LOCAL;

LibraryHandle OpenIn(const std::filesystem::path& directory, const char* fileName)
{
    return dlopen((directory / fileName).c_str(), kOpenMode);
}

}  // namespace

LibraryHandle LoadLibrary(const char* fileName)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        if (LibraryHandle library = OpenIn(program.parent_path(), fileName)) return library;
    }
    // By its full path: the dynamic linker matches relative names against libraries already loaded.
    const std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    return error ? nullptr : OpenIn(workingDirectory, fileName);
}

void* GetProcAddress(LibraryHandle library, const char* name) { return dlsym(library, name); }

bool FreeLibrary(LibraryHandle library) { return dlclose(library) == 0; }

}  // namespace dynlib
