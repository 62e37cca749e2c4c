// main() of the GUI tests: the widgets need an application object before any test builds a dialog.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The tests drive real widgets without a display; listing them (test discovery) runs without
    // the test's environment, so the platform is chosen here as well.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
