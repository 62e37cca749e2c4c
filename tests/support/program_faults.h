// Faults that no server can cause, switched on by a test. A test program that links
// kobanto_test_program_faults has the linker send the program's dlopen and unlink calls through
// here (tests/CMakeLists.txt).
#pragma once

#include <atomic>

namespace test {

extern std::atomic<bool> libraryRefused;  // "tagpick.dll" does not load
extern std::atomic<bool> replyFileKept;   // the reply file cannot be deleted

}  // namespace test
