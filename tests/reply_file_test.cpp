#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "client/reply_file.h"

namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own: the reply file's name is bare.
class ReplyFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "reply_file_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        directory_ = fs::absolute(name);
        previous_ = fs::current_path();
        fs::current_path(directory_);
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(directory_);
    }

    static void Put(const std::string& bytes) { std::ofstream(kReplyFileName, std::ios::binary) << bytes; }
    static std::string Contents()
    {
        std::ifstream in(kReplyFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Opens for reading like any file, but no delete-file removes it, whoever runs the test.
    static void PutUndeletable() { fs::create_directory(kReplyFileName); }

    fs::path directory_;
    fs::path previous_;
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

    PutUndeletable();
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
        fs::create_symlink(target, kReplyFileName);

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
