// The program kobanto as a user starts it: its help, and its picture mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/command.h"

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

TEST(Program, ScreenshotSavesAPictureAndEnds)
{
    const std::filesystem::path picture = std::filesystem::temp_directory_path() / "kobanto_program_test.png";
    std::filesystem::remove(picture);

    const Finished run = RunProgram("--screenshot " + picture.string());

    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(picture.string()), std::string::npos) << "says where";
    std::ifstream file(picture, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    EXPECT_EQ(std::string(signature, sizeof signature), "\x89PNG\r\n\x1a\n");
    std::filesystem::remove(picture);
}

TEST(Program, UnwritablePictureFails)
{
    const Finished run = RunProgram("--screenshot /nonexistent-directory/picture.png");
    EXPECT_NE(run.status, 0);
}

}  // namespace
