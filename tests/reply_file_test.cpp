#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "client/reply_file.h"
#include "tests/support/program_faults.h"
#include "tests/support/temp_working_dir.h"

#ifdef _WIN32
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/file/stdio_file.h"
#include "platform/file/testing/reparse_tag.h"
#include "platform/file/testing/retry_clock.h"
#else
#include <fcntl.h>
#include <unistd.h>

#include "tests/support/planted_file.h"
#endif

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
    void TearDown() override
    {
        test::replyFileKept = false;
        workingDir_.reset();
    }

    static void Put(const std::string& bytes) { std::ofstream(kReplyFileName, std::ios::binary) << bytes; }
    static std::string Contents()
    {
        std::ifstream in(kReplyFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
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

// Longer than what the writer hands the stream at a time: line ends fall on every position around
// its ends, and one line is longer than the whole piece.
TEST_F(ReplyFileTest, LongTextKeepsEveryByteAndLineEnd)
{
    std::string text;
    std::string file;
    for (int line = 0; text.size() < 100 * 1024; ++line) {
        const std::string run(line == 40 ? 40000 : line % 97, static_cast<char>('a' + line % 26));
        text += run + '\n';
        file += run + "\r\n";
    }
    ASSERT_TRUE(ClearReplyFile());
    WriteReplyFile(text);
    EXPECT_EQ(Contents(), file);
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

    Put("<old reply/>");
    test::replyFileKept = true;  // it opens for reading, but no delete-file removes it
    EXPECT_FALSE(ClearReplyFile());
    EXPECT_TRUE(fs::exists(kReplyFileName));
    test::replyFileKept = false;

#ifdef _WIN32
    // A file held open without delete sharing, as by another program that allows reading.
    const std::ifstream holder(kReplyFileName);
    EXPECT_FALSE(ClearReplyFile());
    EXPECT_TRUE(fs::exists(kReplyFileName));
#endif
}

TEST_F(ReplyFileTest, FileThatCannotBeCreatedEndsNothing)
{
    fs::create_directory(kReplyFileName);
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

#ifndef _WIN32
// FIFOs, and links that any user may make, are POSIX's.
class PlantedReplyFileTest : public ReplyFileTest, public ::testing::WithParamInterface<test::PlantedCase> {};

// What lies in the reply file's place without being a regular file (a FIFO nobody writes, a link
// to a file of the user's or to nothing, a directory) is never waited on, followed or written
// through: the clear takes it for a file it cannot read, hence absent, and the write leaves it be.
TEST_P(PlantedReplyFileTest, CountsAsAbsentAndTakesNoReply)
{
    const test::Planted kind = GetParam().kind;
    test::Plant(kind, kReplyFileName);
    // A FIFO that someone reads: a write through it would show there.
    const int fifoReader = kind == test::Planted::fifo ? ::open(kReplyFileName, O_RDONLY | O_NONBLOCK) : -1;

    bool cleared = false;
    EXPECT_TRUE(test::ReturnsWithoutWaiting([&] { cleared = ClearReplyFile(); }, kReplyFileName));
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(test::PlantedIntact(kind, kReplyFileName)) << "no deletion is tried";

    EXPECT_TRUE(test::ReturnsWithoutWaiting([] { WriteReplyFile("<reply/>\n"); }, kReplyFileName));
    EXPECT_FALSE(replyFile.IsOpen());
    EXPECT_TRUE(test::PlantedIntact(kind, kReplyFileName));
    if (fifoReader >= 0) {
        char byte;
        EXPECT_LT(::read(fifoReader, &byte, 1), 1) << "written into the FIFO";
        ::close(fifoReader);
    }
}

// The delete after the read removes the name itself, never what a link points at.
TEST_P(PlantedReplyFileTest, DeleteRemovesTheNameOnly)
{
    const test::Planted kind = GetParam().kind;
    test::Plant(kind, kReplyFileName);

    const bool deleted = DeleteReplyFile();

    if (kind == test::Planted::directory) {
        EXPECT_FALSE(deleted);
        EXPECT_TRUE(test::PlantedIntact(kind, kReplyFileName));
    } else {
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(fs::exists(fs::symlink_status(kReplyFileName)));
    }
    if (kind == test::Planted::linkToFile) {
        EXPECT_EQ(test::FileText(test::kLinkTarget), test::kLinkTargetText);
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, PlantedReplyFileTest, ::testing::ValuesIn(test::kPlantedCases),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

#ifdef _WIN32
using namespace std::chrono_literals;

// Windows' reparse points, which Wine never makes: the layer is told the tag of every handle it opens.
struct TagCase {
    const char* name;
    std::optional<std::uint32_t> tag;  // none: no reparse point
    bool nameSurrogate;                // stands in for another file, as a link does
};

void PrintTo(const TagCase& c, std::ostream* out) { *out << c.name; }

const TagCase kTagCases[] = {
    {"NoReparsePoint", std::nullopt, false},
    {"SymbolicLink", IO_REPARSE_TAG_SYMLINK, true},
    {"MountPointOrJunction", IO_REPARSE_TAG_MOUNT_POINT, true},
    {"IisCache", IO_REPARSE_TAG_IIS_CACHE, true},
    {"GlobalReparse", IO_REPARSE_TAG_GLOBAL_REPARSE, true},
    {"ContainerTombstone", IO_REPARSE_TAG_WCI_TOMBSTONE, true},
    {"ProjectedFileTombstone", IO_REPARSE_TAG_PROJFS_TOMBSTONE, true},
    {"OtherVendorsNameSurrogate", 0x20000123, true},
    {"Cloud", IO_REPARSE_TAG_CLOUD, false},
    {"Cloud1", IO_REPARSE_TAG_CLOUD_1, false},
    {"Cloud2", IO_REPARSE_TAG_CLOUD_2, false},
    {"Cloud3", IO_REPARSE_TAG_CLOUD_3, false},
    {"Cloud4", IO_REPARSE_TAG_CLOUD_4, false},
    {"Cloud5", IO_REPARSE_TAG_CLOUD_5, false},
    {"Cloud6", IO_REPARSE_TAG_CLOUD_6, false},
    {"Cloud7", IO_REPARSE_TAG_CLOUD_7, false},
    {"Cloud8", IO_REPARSE_TAG_CLOUD_8, false},
    {"Cloud9", IO_REPARSE_TAG_CLOUD_9, false},
    {"CloudA", IO_REPARSE_TAG_CLOUD_A, false},
    {"CloudB", IO_REPARSE_TAG_CLOUD_B, false},
    {"CloudC", IO_REPARSE_TAG_CLOUD_C, false},
    {"CloudD", IO_REPARSE_TAG_CLOUD_D, false},
    {"CloudE", IO_REPARSE_TAG_CLOUD_E, false},
    {"CloudF", IO_REPARSE_TAG_CLOUD_F, false},
    {"OneDrive", IO_REPARSE_TAG_ONEDRIVE, false},
    {"Deduplicated", IO_REPARSE_TAG_DEDUP, false},
    {"CompressedByWof", IO_REPARSE_TAG_WOF, false},
    {"AppExecutionAlias", IO_REPARSE_TAG_APPEXECLINK, false},
    {"ProjectedFile", IO_REPARSE_TAG_PROJFS, false},
    {"AzureFileSync", IO_REPARSE_TAG_STORAGE_SYNC, false},
    {"HierarchicalStorage", IO_REPARSE_TAG_HSM, false},
};

class ReparseTagTest : public ReplyFileTest, public ::testing::WithParamInterface<TagCase> {};

// A link, junction, mount point or other name surrogate is never opened: the clear takes it for an
// absent file and the write leaves it be. Every other reparse point (a cloud provider's file on
// demand, a deduplicated or compressed file) is the reply file like any other. The delete after the
// read removes the name whatever it is.
TEST_P(ReparseTagTest, OnlyANameSurrogateIsLeftAlone)
{
    const TagCase& c = GetParam();
    std::optional<file::testing::ReparseTag> tagged;
    if (c.tag) tagged.emplace(*c.tag);

    Put("<old reply/>");
    EXPECT_TRUE(ClearReplyFile());
    EXPECT_EQ(fs::exists(kReplyFileName), c.nameSurrogate);

    Put("0123456789");
    WriteReplyFile("ab\n");
    EXPECT_FALSE(replyFile.IsOpen());
    EXPECT_EQ(Contents(), c.nameSurrogate ? "0123456789" : "ab\r\n456789");

    EXPECT_TRUE(DeleteReplyFile());
    EXPECT_FALSE(fs::exists(kReplyFileName));
}

INSTANTIATE_TEST_SUITE_P(Tags, ReparseTagTest, ::testing::ValuesIn(kTagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Another program may hold the reply file and share it with nobody, as a virus scanner or an indexer
// does for a moment; here the layer's own open holds it, which shares with nobody either. Each open
// waits for it half a second at most: a file let go of by then is cleared or written as ever, one
// held longer is a file that cannot be opened.
struct HoldCase {
    const char* name;
    std::chrono::milliseconds held;
    bool letGoInTime;
};

const HoldCase kHolds[] = {{"HeldFor200ms", 200ms, true}, {"HeldFor2s", 2000ms, false}};

// The file is let go of once the pauses of the open have reached c.held.
class HeldReplyFile {
public:
    explicit HeldReplyFile(const HoldCase& c)
        : clock_([this, held = c.held](std::chrono::milliseconds paused) {
              if (paused >= held) holder_.Close();
          })
    {
        EXPECT_TRUE(holder_.Open(kReplyFileName, file::modeRead));
    }

    void LetGo() { holder_.Close(); }
    std::chrono::milliseconds Waited() const { return clock_.Paused(); }

private:
    file::StdioFile holder_;
    file::testing::TestRetryClock clock_;
};

void ExpectWaited(const HoldCase& c, std::chrono::milliseconds waited)
{
    if (c.letGoInTime) {
        EXPECT_GE(waited, c.held);
        EXPECT_LT(waited, 500ms);
    } else {
        EXPECT_EQ(waited, 500ms);
    }
}

TEST_F(ReplyFileTest, HeldLeftoverIsClearedOnceLetGoOfWithinHalfASecond)
{
    for (const HoldCase& c : kHolds) {
        SCOPED_TRACE(c.name);
        Put("<old reply/>");
        HeldReplyFile held(c);

        EXPECT_TRUE(ClearReplyFile()) << "cleared, or taken for absent";

        held.LetGo();
        ExpectWaited(c, held.Waited());
        EXPECT_EQ(fs::exists(kReplyFileName), !c.letGoInTime);
    }
}

TEST_F(ReplyFileTest, HeldFileIsWrittenOnceLetGoOfWithinHalfASecond)
{
    for (const HoldCase& c : kHolds) {
        SCOPED_TRACE(c.name);
        Put("");
        HeldReplyFile held(c);

        WriteReplyFile("<reply/>\n");

        EXPECT_FALSE(replyFile.IsOpen());
        held.LetGo();
        ExpectWaited(c, held.Waited());
        EXPECT_EQ(Contents(), c.letGoInTime ? "<reply/>\r\n" : "");
    }
}

// The same on the system's own clock, the file held by another thread.
TEST_F(ReplyFileTest, FileHeldByAnotherThreadIsWrittenOnlyIfLetGoOfWithinHalfASecond)
{
    for (const HoldCase& c : kHolds) {
        SCOPED_TRACE(c.name);
        Put("");
        bool heldOpen = false;
        std::promise<void> holding;
        std::jthread holder([&](std::stop_token stop) {
            file::StdioFile heldFile;
            heldOpen = heldFile.Open(kReplyFileName, file::modeRead);
            holding.set_value();
            std::mutex mutex;
            std::condition_variable_any letGo;
            std::unique_lock lock(mutex);
            letGo.wait_for(lock, stop, c.held, [] { return false; });
        });
        holding.get_future().wait();

        WriteReplyFile("<reply/>\n");

        holder.request_stop();
        holder.join();
        EXPECT_TRUE(heldOpen);
        EXPECT_EQ(Contents(), c.letGoInTime ? "<reply/>\r\n" : "");
    }
}
#endif

TEST_F(ReplyFileTest, DeleteAfterTheRead)
{
    WriteReplyFile("x");
    EXPECT_TRUE(DeleteReplyFile());
    EXPECT_FALSE(fs::exists(kReplyFileName));
    EXPECT_FALSE(DeleteReplyFile()) << "nothing left to delete";
}

}  // namespace
