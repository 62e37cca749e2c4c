// The program kobanto as a user starts it: its help, its version, a command line it refuses, and its
// picture mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/command.h"
#include "tests/support/temp_working_dir.h"

namespace {

using test::Finished;

Finished RunProgram(const std::string& arguments)
{
    return test::RunCommand(std::string(KOBANTO_BIN_DIR) + "/kobanto " + arguments);
}

TEST(Program, HelpListsEveryOption)
{
    const Finished run = RunProgram("--help");
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--api-host", "--developer-id", "--affiliate-id", "--credit-page-url",
                               "--download-page-url", "--screenshot", "--help", "KOBANTO_DEVELOPER_ID"}) {
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
    }
}

// What the program prints on each stream. Without a display, and with the platform that needs one:
// a program that went on to open a window would fail at that instead.
struct Streams {
    int status;
    std::string out;
    std::string err;
};

Streams RunWithoutDisplay(const std::string& arguments, const std::string& platform = "xcb")
{
    const TempDir dir;
    const std::filesystem::path errFile = dir.path() / "stderr";
    const Finished run =
        test::RunCommand("{ env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=" + platform + " " +
                         std::string(KOBANTO_BIN_DIR) + "/kobanto " + arguments + " 2>" + errFile.string() + "; }");
    std::ifstream file(errFile);
    const std::string err((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return {run.status, run.output, err};
}

TEST(Program, RefusesACommandLineItDoesNotUnderstandBeforeAnyWindow)
{
    struct Case {
        const char* arguments;
        const char* named;
    } const cases[] = {
        {"--bogus", "'--bogus'"},
        {"--api-host", "'--api-host'"},
        {"--developer-id 0123 --version=1", "'--version'"},
        {"stray", "'stray'"},
        {"--api-host ftp://api.example.jp", "'ftp://api.example.jp'"},
    };
    for (const Case& c : cases) {
        const Streams run = RunWithoutDisplay(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.arguments << ": " << run.err;
        EXPECT_TRUE(run.err.ends_with("\n")) << c.arguments;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("kobanto --help"), std::string::npos) << run.err;
    }
}

// A platform plugin that does not exist, or cannot reach a display, is a setting to correct: one line
// that names it and the plugins there are, and the status of a refused command line, not Qt's abort.
TEST(Program, APlatformThatDoesNotStartEndsItWithOneLine)
{
    struct Case {
        const char* arguments;
        const char* platform;  // QT_QPA_PLATFORM
        const char* named;
    } const cases[] = {
        {"-platform nosuch", "xcb", "\"nosuch\""},  // the option wins over the variable
        {"--platform nosuch", "xcb", "\"nosuch\""},
        {"", "nosuch", "\"nosuch\""},
        {"--api-host 127.0.0.1:1", "xcb", "\"xcb\""},  // no display to connect to
    };
    for (const Case& c : cases) {
        const Streams run = RunWithoutDisplay(c.arguments, c.platform);
        SCOPED_TRACE(std::string(c.arguments) + " under " + c.platform + ": " + run.err);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
        EXPECT_TRUE(run.err.starts_with("kobanto: ") && run.err.ends_with("\n"));
        EXPECT_NE(run.err.find(c.named), std::string::npos);
        EXPECT_NE(run.err.find("offscreen"), std::string::npos) << "lists the plugins there are";
    }
}

TEST(Program, VersionPrintsTheNameAndTheProjectVersion)
{
    const Streams run = RunWithoutDisplay("--version");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string("Kobanto ") + KOBANTO_VERSION + "\n");
    EXPECT_EQ(run.err, "");
}

TEST(Program, ScreenshotSavesAPictureAndEnds)
{
    const TempDir folder;  // of this run's own, as runs may go on side by side
    const std::filesystem::path picture = folder.path() / "main-window.png";

    const Finished run = RunProgram("--screenshot " + picture.string());

    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(picture.string()), std::string::npos) << "says where";
    std::ifstream file(picture, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, sizeof signature), "\x89PNG\r\n\x1a\n");
}

TEST(Program, UnwritablePictureFails)
{
    const Finished run = RunProgram("--screenshot /nonexistent-directory/picture.png");
    EXPECT_NE(run.status, 0);
}

}  // namespace
