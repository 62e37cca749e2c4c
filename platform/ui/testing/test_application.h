// The application object of the tests that drive real windows, made in their main() before any test
// builds a dialog: without a display where the window system allows it (Qt's offscreen platform);
// Windows windows need one, which the test run gives (Xvfb under Wine).
#pragma once

#include "platform/ui/application.h"

namespace ui::testing {

class TestApplication {
public:
    TestApplication(int& argc, char** argv);

private:
    Application application_;
};

}  // namespace ui::testing
