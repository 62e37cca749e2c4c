// LoadLibraryA, GetProcAddress and FreeLibrary over the dynamic linker.
#pragma once

namespace dynlib {

using LibraryHandle = void*;

// Loads a library by its bare file name, searched as Windows searches: the program's own directory
// first, then the system's library search, then the working directory; the first that loads wins.
// nullptr when none does.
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
