// LoadLibraryA, GetProcAddress and FreeLibrary over the dynamic linker.
#pragma once

namespace dynlib {

using LibraryHandle = void*;

// Loads a library by its bare file name, searched where Windows finds a program's own libraries: the
// program's directory first, then the working directory; the first that loads wins. The system's
// library directories hold no program libraries and are not searched, so neither LD_LIBRARY_PATH nor
// another binary's run path can put a different file in its place. nullptr when none loads.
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
