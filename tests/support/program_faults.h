// Faults that no server can cause, switched on by a test, and the library loads a test counts. A
// test program that links kobanto_test_program_faults has the linker send the program's calls that
// load and release a library and delete a file through here (tests/CMakeLists.txt): dlopen, dlclose
// and unlink; on Windows LoadLibraryExW, FreeLibrary and DeleteFileW.
#pragma once

#include <atomic>

namespace test {

extern std::atomic<bool> libraryRefused;       // "tagpick.dll" does not load
extern std::atomic<bool> libraryReleaseFails;  // releasing a library reports failure (it is released)
extern std::atomic<bool> replyFileKept;        // the reply file cannot be deleted
extern std::atomic<int> openLibraries;         // libraries loaded and not yet released

}  // namespace test
