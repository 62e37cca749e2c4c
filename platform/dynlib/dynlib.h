// LoadLibraryA, GetProcAddress and FreeLibrary over the dynamic linker.
#pragma once

#include <filesystem>

#include "platform/service/replaceable.h"

namespace dynlib {

using LibraryHandle = void*;

// Where the program's own libraries lie. Replaced through service::ScopedReplacement<LibraryDirectory>;
// the standard one is the directory of the running program.
class LibraryDirectory {
public:
    virtual ~LibraryDirectory() = default;
    virtual std::filesystem::path Path() = 0;  // empty when unknown
};

// Loads a library by its bare file name from the program's own directory and nowhere else: a file of
// that name in the working directory, on LD_LIBRARY_PATH or on another binary's run path would run
// inside the program. nullptr when it does not load.
LibraryHandle LoadLibrary(const char* fileName);

// The exported symbol of that name, or nullptr.
void* GetProcAddress(LibraryHandle library, const char* name);

// Releases a loaded library; false when the release fails.
bool FreeLibrary(LibraryHandle library);

// GetProcAddress cast to the function type the caller expects of the export.
template <typename Function>
Function* GetProcAddressAs(LibraryHandle library, const char* name)
{
    return reinterpret_cast<Function*>(GetProcAddress(library, name));
}

}  // namespace dynlib
