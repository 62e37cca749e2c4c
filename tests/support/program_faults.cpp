// The switches themselves; each platform's wraps read them.
#include "tests/support/program_faults.h"

namespace test {

std::atomic<bool> libraryRefused{false};
std::atomic<bool> libraryReleaseFails{false};
std::atomic<bool> replyFileKept{false};
std::atomic<int> openLibraries{0};

}  // namespace test
