// The program kobanto as a user starts it: its help, and its picture mode.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Finished {
    int status;
    std::string output;
};

Finished RunProgram(const std::string& arguments)
{
    const std::string command = std::string(KOBANTO_BIN_DIR) + "/kobanto " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, {}};
    std::string output;
    std::array<char, 512> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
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
