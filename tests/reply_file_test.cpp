#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "client/reply_file.h"
#include "tests/support/temp_working_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own: the reply file's name is bare.
class ReplyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workingDir_.emplace();
        directory_ = workingDir_->path();
    }
    void TearDown() override { workingDir_.reset(); }

    static void Put(const std::string& bytes) { std::ofstream(kReplyFileName, std::ios::binary) << bytes; }
    static std::string Contents()
    {
        std::ifstream in(kReplyFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Opens for reading like any file, but no delete-file removes it, whoever runs the test.
    static void PutUndeletable() { fs::create_directory(kReplyFileName); }

    std::optional<TempWorkingDir> workingDir_;
    fs::path directory_;
};

TEST_F(ReplyFileTest, WritesTextWithEveryLineFeedAsCrLf)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\"?>\n<a>\xE6\x99\x82</a>\n", "<?xml version=\"1.0\"?>\r\n<a>\xE6\x99\x82</a>\r\n"},
        {"", ""},
        {"no line end", "no line end"},
        {"\n\n", "\r\n\r\n"},
        {"a\r\nb", "a\r\r\nb"},
        {std::string("nul\0kept\n", 9), std::string("nul\0kept\r\n", 10)},
    };
    for (const auto& [text, file] : cases) {
        ASSERT_TRUE(ClearReplyFile());
        WriteReplyFile(text);
        EXPECT_EQ(Contents(), file);
        EXPECT_FALSE(replyFile.IsOpen());
    }
}

TEST_F(ReplyFileTest, LeftoverIsWrittenOverWithoutTruncation)
{
    Put("0123456789");
    WriteReplyFile("ab\n");
    EXPECT_EQ(Contents(), "ab\r\n456789");
}

TEST_F(ReplyFileTest, ClearRemovesLeftoverOrReportsItStays)
{
    EXPECT_TRUE(ClearReplyFile()) << "no file";

    Put("<old reply/>");
    EXPECT_TRUE(ClearReplyFile());
    EXPECT_FALSE(fs::exists(kReplyFileName));

#ifdef _WIN32
    // Windows opens no directory as a stream: a file held open without delete sharing, as by another
    // program that allows reading.
    Put("<old reply/>");
    const std::ifstream holder(kReplyFileName);
#else
    PutUndeletable();
#endif
    EXPECT_FALSE(ClearReplyFile());
    EXPECT_TRUE(fs::exists(kReplyFileName));
}

TEST_F(ReplyFileTest, FileThatCannotBeCreatedEndsNothing)
{
    PutUndeletable();
    WriteReplyFile("lost\n");
    EXPECT_FALSE(replyFile.IsOpen());
    EXPECT_TRUE(fs::is_directory(kReplyFileName));

    fs::remove(kReplyFileName);
    WriteReplyFile("next\n");
    EXPECT_EQ(Contents(), "next\r\n");
}

// A link planted in the file's place, dangling or to a file of the user's: the reply goes nowhere.
TEST_F(ReplyFileTest, LinkInItsPlaceIsNeverWrittenThrough)
{
    const struct Case {
        const char* name;
        bool targetExists;
    } cases[] = {{"dangling", false}, {"to an existing file", true}};
    for (const Case& c : cases) {
        const fs::path target = directory_ / "target";
        fs::remove(target);
        if (c.targetExists) std::ofstream(target, std::ios::binary) << "the user's";
        std::error_code linkError;
        fs::create_symlink(target, kReplyFileName, linkError);
        if (linkError) GTEST_SKIP() << "this system makes no symbolic links: " << linkError.message();

        WriteReplyFile("<reply/>\n");

        EXPECT_FALSE(replyFile.IsOpen()) << c.name;
        EXPECT_EQ(fs::exists(target), c.targetExists) << c.name;
        if (c.targetExists) {
            std::ifstream in(target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's") << c.name;
        }
        EXPECT_TRUE(fs::is_symlink(kReplyFileName)) << c.name;
        fs::remove(kReplyFileName);
    }
}

TEST_F(ReplyFileTest, DeleteAfterTheRead)
{
    WriteReplyFile("x");
    EXPECT_TRUE(DeleteReplyFile());
    EXPECT_FALSE(fs::exists(kReplyFileName));
    EXPECT_FALSE(DeleteReplyFile()) << "nothing left to delete";
}

}  // namespace
