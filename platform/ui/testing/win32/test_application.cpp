/*
 * Hands the arguments straight to the application object, choosing no platform.
 */
#include "platform/ui/testing/test_application.h"

namespace ui::testing {

TestApplication::TestApplication(int& argc, char** argv) : application_(argc, argv) {}

}  // namespace ui::testing
