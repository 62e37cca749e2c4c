#include "platform/dynlib/dynlib.h"

#include <windows.h>
// The layer's own LoadLibrary, not the system's macro.
#undef LoadLibrary

#include <string>

namespace dynlib {
namespace {

// The running program's folder, found with the wide API so that a Japanese path works.
class ProgramDirectory : public LibraryDirectory {
public:
    std::filesystem::path Path() override
    {
        std::wstring program(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
            if (length == 0) return {};
            if (length < program.size()) {
                program.resize(length);
                return std::filesystem::path(program).parent_path();
            }
            program.resize(program.size() * 2);
        }
    }
};

ProgramDirectory programDirectory;

}  // namespace

LibraryHandle LoadLibrary(const char* fileName)
{
    const std::filesystem::path directory = service::Replaceable<LibraryDirectory>::Current(programDirectory).Path();
    // Always a full path: given a bare name, the system would search its list of places, the
    // working directory among them.
    if (directory.empty()) return nullptr;
    // No "cannot load" box of the system's own: a library that does not load is a result.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE library = LoadLibraryExW((directory / fileName).c_str(), nullptr, 0);
    SetThreadErrorMode(previousMode, nullptr);
    return library;
}

void* GetProcAddress(LibraryHandle library, const char* name)
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

bool FreeLibrary(LibraryHandle library) { return ::FreeLibrary(static_cast<HMODULE>(library)) != 0; }

}  // namespace dynlib
