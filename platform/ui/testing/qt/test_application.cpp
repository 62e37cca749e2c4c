#include "platform/ui/testing/test_application.h"

#include <cstdlib>

namespace ui::testing {

namespace {

// Listing the tests (test discovery) runs without the test's environment, so the platform is chosen
// here as well.
int& ChooseOffscreen(int& argc)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return argc;
}

}  // namespace

TestApplication::TestApplication(int& argc, char** argv) : application_(ChooseOffscreen(argc), argv) {}

}  // namespace ui::testing
