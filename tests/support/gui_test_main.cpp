// main() of the GUI tests: the window system needs its application object before any test builds a
// dialog.
#include <gtest/gtest.h>

#include "platform/ui/testing/test_application.h"

int main(int argc, char** argv)
{
    ui::testing::TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
