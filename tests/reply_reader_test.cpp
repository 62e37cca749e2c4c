// The reply readers with the built "tagpick.dll", the replies under data/replies and copies of the
// library that lack exports. Each test works in a directory of its own, puts there the reply file
// and the library it wants the readers to find, and points the loader at it; the loads and releases
// are counted (tests/support/program_faults.h), so that a test sees whether a run released what it
// loaded, and can make the release fail.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/dynlib/testing/library_directory_at.h"
#include "results/reply_reader.h"
#include "results/result_store.h"
#include "tests/support/program_faults.h"
#include "tests/support/recording_owner.h"
#include "tests/support/reply_builder.h"
#include "tests/support/temp_working_dir.h"

#ifdef _WIN32
#include <chrono>

#include "platform/file/stdio_file.h"
#include "platform/file/testing/retry_clock.h"
#else
#include "tests/support/planted_file.h"
#endif

namespace {

namespace fs = std::filesystem;

enum class Library { kNone, kReal, kWithoutItemNum, kWithoutGetXmlData, kWithoutBoth };

fs::path LibraryFile(Library library)
{
    const fs::path variants = KOBANTO_TAGPICK_VARIANTS_DIR;
    switch (library) {
    case Library::kReal: return fs::path(KOBANTO_BIN_DIR) / "tagpick.dll";
    case Library::kWithoutItemNum: return variants / "without_item_num" / "tagpick.dll";
    case Library::kWithoutGetXmlData: return variants / "without_get_xml_data" / "tagpick.dll";
    case Library::kWithoutBoth: return variants / "without_both" / "tagpick.dll";
    case Library::kNone: break;
    }
    return {};
}

struct Reader {
    const char* name;
    std::uint8_t (*read)(ui::OwnerWindow&);
    bool search;  // the search reader; the other reads item-code replies
};

const Reader kReaders[] = {{"Search", ReadSearchReply, true}, {"ItemCode", ReadItemCodeReply, false}};

std::ostream& operator<<(std::ostream& out, const Reader& reader) { return out << reader.name; }

template <std::size_t Slots>
using TableOf = typename ItemTables<Slots>::Column ItemTables<Slots>::*;

// Each table and its reply element, in the order the tables are declared.
template <std::size_t Slots>
const std::pair<const char*, TableOf<Slots>> kFields[] = {
    {"itemName", &ItemTables<Slots>::itemName},
    {"itemPrice", &ItemTables<Slots>::itemPrice},
    {"itemUrl", &ItemTables<Slots>::itemUrl},
    {"affiliateUrl", &ItemTables<Slots>::affiliateUrl},
    {"imageFlag", &ItemTables<Slots>::imageFlag},
    {"smallImageUrl", &ItemTables<Slots>::smallImageUrl},
    {"bidCount", &ItemTables<Slots>::bidCount},
    {"blowFlag", &ItemTables<Slots>::blowFlag},
    {"blowPrice", &ItemTables<Slots>::blowPrice},
    {"resultFlag", &ItemTables<Slots>::resultFlag},
    {"taxFlag", &ItemTables<Slots>::taxFlag},
    {"postageFlag", &ItemTables<Slots>::postageFlag},
    {"creditCardFlag", &ItemTables<Slots>::creditCardFlag},
    {"startTime", &ItemTables<Slots>::startTime},
    {"endTime", &ItemTables<Slots>::endTime},
    {"shopName", &ItemTables<Slots>::shopName},
    {"itemCode", &ItemTables<Slots>::itemCode},
};

const AnsiString kOld = "old";

template <std::size_t Slots>
ItemTables<Slots> OldTables()
{
    ItemTables<Slots> tables;
    for (const auto& [element, table] : kFields<Slots>) (tables.*table).fill(kOld);
    return tables;
}

// The store as a whole, to compare before and after a run.
struct Store {
    SearchResultTables search;
    CodeResultTables code;
    AnsiString replyStatus, totalCountText, pageText, pageCountText;
    int currentPage, pageCount, hitCount;
    bool operator==(const Store&) const = default;
};

void PrintTo(const Store& store, std::ostream* out)
{
    *out << "{replyStatus \"" << store.replyStatus << "\", hitCount " << store.hitCount << ", itemName[0] \""
         << store.search.itemName[0] << "\", code itemName[0] \"" << store.code.itemName[0] << "\", ...}";
}

Store CurrentStore()
{
    return {SearchResults, CodeResults, replyStatus, totalCountText, pageText,
            pageCountText, currentPage, pageCount,   hitCount};
}

// What an earlier reply left: every slot and text "old", every counter 7.
const Store kEarlierStore{OldTables<18>(), OldTables<2>(), kOld, kOld, kOld, kOld, 7, 7, 7};

void Restore(const Store& store)
{
    SearchResults = store.search;
    CodeResults = store.code;
    replyStatus = store.replyStatus;
    totalCountText = store.totalCountText;
    pageText = store.pageText;
    pageCountText = store.pageCountText;
    currentPage = store.currentPage;
    pageCount = store.pageCount;
    hitCount = store.hitCount;
}

// The earlier store after a run that changed nothing: the search reader still sets "OFF".
Store UnchangedFor(const Reader& reader)
{
    Store store = kEarlierStore;
    if (reader.search) store.replyStatus = "OFF";
    return store;
}

const RecordedError kFileError{Ansi("ファイル openできません"), Ansi("ファイルエラー")};
const RecordedError kLoadError{Ansi("LoadLibrary openできません"), Ansi("XMLエラー")};
const RecordedError kFunctionError{Ansi("関数動作できません"), Ansi("XMLエラー")};
const RecordedError kReleaseError{Ansi("LoadLibrary 解放できません"), Ansi("XMLエラー")};

class ReaderTest : public testing::Test {
protected:
    ReaderTest()
    {
        Restore(kEarlierStore);
        test::openLibraries = 0;
        test::libraryReleaseFails = false;
    }

    void Install(Library library)
    {
        if (library != Library::kNone) fs::copy_file(LibraryFile(library), "tagpick.dll");
    }
    void WriteReply(const std::string& text) { std::ofstream("utf8_xml.xml", std::ios::binary) << text; }
    void CopyReply(const char* fixture)
    {
        fs::copy_file(fs::path(KOBANTO_TEST_DATA_DIR) / "replies" / fixture, "utf8_xml.xml",
                      fs::copy_options::overwrite_existing);
    }

    TempWorkingDir directory_;
    dynlib::LibraryDirectoryAt libraryDirectory_{directory_.path()};
    RecordingOwner owner_;
};

// Item n of a built reply in slot n-1 of every table, for slots 0 to filled-1; "old" above.
template <std::size_t Slots>
void ExpectBuiltItems(const ItemTables<Slots>& tables, int filled)
{
    for (const auto& [element, table] : kFields<Slots>) {
        for (std::size_t slot = 0; slot < Slots; ++slot) {
            const int item = static_cast<int>(slot) + 1;
            const AnsiString expected = item > filled                        ? kOld
                                        : std::string(element) == "itemName" ? Ansi(ItemNameOf(item))
                                                                             : FieldOf(element, item);
            EXPECT_EQ((tables.*table)[slot], expected) << element << " slot " << slot;
        }
    }
}

// --- the file, the library and its functions ---

struct FailureCase {
    const char* name;
    bool replyFile;
    Library library;
    std::vector<RecordedError> errors;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class ReaderFailure : public ReaderTest, public testing::WithParamInterface<std::tuple<Reader, FailureCase>> {};

TEST_P(ReaderFailure, ShowsItsMessageReturns255AndChangesNothing)
{
    const auto& [reader, c] = GetParam();
    if (c.replyFile) CopyReply("search_three_items.xml");
    Install(c.library);

    EXPECT_EQ(reader.read(owner_), kReplyReadFailed);

    EXPECT_EQ(owner_.errors, c.errors);
    EXPECT_EQ(CurrentStore(), UnchangedFor(reader));
    EXPECT_EQ(test::openLibraries, 0) << "the library was not released";
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderFailure,
    testing::Combine(
        testing::ValuesIn(kReaders),
        testing::Values(FailureCase{"NoReplyFile", false, Library::kReal, {kFileError}},
                        FailureCase{"NoReplyFileNorLibrary", false, Library::kNone, {kFileError}},
                        FailureCase{"NoLibrary", true, Library::kNone, {kLoadError}},
                        FailureCase{"NoXtrGetXmlData", true, Library::kWithoutGetXmlData, {kFunctionError}},
                        FailureCase{"NeitherFunction", true, Library::kWithoutBoth, {kFunctionError, kFunctionError}})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

#ifndef _WIN32
// FIFOs, and links that any user may make, are POSIX's.
class ReaderOnAPlantedFile : public ReaderTest,
                             public testing::WithParamInterface<std::tuple<Reader, test::PlantedCase>> {};

// Only a regular file is the reply file: a FIFO nobody writes, a link (to a file of the user's or to
// nothing) or a directory in its place is a file that cannot be opened, told at once.
TEST_P(ReaderOnAPlantedFile, ShowsTheFileMessageAtOnce)
{
    const auto& [reader, planted] = GetParam();
    Install(Library::kReal);
    test::Plant(planted.kind, "utf8_xml.xml");

    std::uint8_t result = 0;
    EXPECT_TRUE(test::ReturnsWithoutWaiting([&] { result = reader.read(owner_); }, "utf8_xml.xml"));

    EXPECT_EQ(result, kReplyReadFailed);
    EXPECT_EQ(owner_.errors, std::vector<RecordedError>{kFileError});
    EXPECT_EQ(CurrentStore(), UnchangedFor(reader));
    EXPECT_TRUE(test::PlantedIntact(planted.kind, "utf8_xml.xml"));
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderOnAPlantedFile,
                         testing::Combine(testing::ValuesIn(kReaders), testing::ValuesIn(test::kPlantedCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
#endif

#ifdef _WIN32
class ReaderOnAHeldFile : public ReaderTest, public testing::WithParamInterface<Reader> {};

// A reply file that another program holds, sharing it with nobody (here the layer's own open), is
// waited for half a second at most: let go of after 200 ms it is read, held for 2 s it is a file
// that cannot be opened.
TEST_P(ReaderOnAHeldFile, ReadsItOnceLetGoOfWithinHalfASecond)
{
    using namespace std::chrono_literals;
    const Reader& reader = GetParam();
    Install(Library::kReal);
    WriteReply(BuildReply({.hits = "1", .items = 1}));
    for (const auto& [held, read] : {std::pair{200ms, true}, std::pair{2000ms, false}}) {
        SCOPED_TRACE(held.count());
        Restore(kEarlierStore);
        owner_.errors.clear();
        file::StdioFile holder;
        ASSERT_TRUE(holder.Open("utf8_xml.xml", file::modeRead));
        const file::testing::TestRetryClock clock([&, held = held](std::chrono::milliseconds paused) {
            if (paused >= held) holder.Close();
        });

        const std::uint8_t result = reader.read(owner_);

        if (read) {
            EXPECT_EQ(result, kReplySuccess);
            EXPECT_TRUE(owner_.errors.empty());
            EXPECT_EQ(hitCount, 1);
        } else {
            EXPECT_EQ(result, kReplyReadFailed);
            EXPECT_EQ(owner_.errors, std::vector<RecordedError>{kFileError});
            EXPECT_EQ(CurrentStore(), UnchangedFor(reader));
        }
        EXPECT_EQ(test::openLibraries, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderOnAHeldFile, testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });
#endif

class ReaderWithoutItemNum : public ReaderTest, public testing::WithParamInterface<Reader> {};

// The readers never call XtrGetXmlItemNum: its absence is reported and the run goes on.
TEST_P(ReaderWithoutItemNum, ReportsItAndReadsTheReply)
{
    const Reader& reader = GetParam();
    WriteReply(BuildReply({.hits = "1", .items = 1}));
    Install(Library::kWithoutItemNum);

    EXPECT_EQ(reader.read(owner_), kReplySuccess);

    EXPECT_EQ(owner_.errors, std::vector<RecordedError>{kFunctionError});
    EXPECT_EQ(hitCount, 1);
    if (reader.search)
        ExpectBuiltItems(SearchResults, 1);
    else
        EXPECT_EQ(CodeResults.itemName[0], Ansi(ItemNameOf(1)));
    EXPECT_EQ(test::openLibraries, 0);
}

INSTANTIATE_TEST_SUITE_P(Readers, ReaderWithoutItemNum, testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReleaseCase {
    const char* name;
    std::string status;
    std::uint8_t code;
    std::vector<RecordedError> errors;
};

std::ostream& operator<<(std::ostream& out, const ReleaseCase& c) { return out << c.name; }

class ReleaseFailure : public ReaderTest, public testing::WithParamInterface<std::tuple<Reader, ReleaseCase>> {};

// Only after a "Success" reply is a failed release reported; the store is filled by then.
TEST_P(ReleaseFailure, IsReportedAfterASuccessReply)
{
    const auto& [reader, c] = GetParam();
    WriteReply(BuildReply({.status = c.status, .hits = "1", .items = 1}));
    Install(Library::kReal);
    test::libraryReleaseFails = true;

    EXPECT_EQ(reader.read(owner_), c.code);

    EXPECT_EQ(owner_.errors, c.errors);
    const bool filled = c.status == "Success";
    EXPECT_EQ(pageCountText, filled ? "659" : kOld);
    EXPECT_EQ((reader.search ? SearchResults.itemName[0] : CodeResults.itemName[0]),
              filled ? Ansi(ItemNameOf(1)) : kOld);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReleaseFailure,
    testing::Combine(testing::ValuesIn(kReaders),
                     testing::Values(ReleaseCase{"Success", "Success", kReplyReadFailed, {kReleaseError}},
                                     ReleaseCase{"NotFound", "NotFound", kReplyNotFound, {}})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// --- the reply's status ---

struct StatusCase {
    const char* name;
    std::string reply;
    std::uint8_t code;
};

std::ostream& operator<<(std::ostream& out, const StatusCase& c) { return out << c.name; }

std::string ReplyWithStatus(const std::string& status)
{
    return BuildReply({.status = status, .hits = "2", .items = 2});
}

class ReaderStatus : public ReaderTest, public testing::WithParamInterface<std::tuple<Reader, StatusCase>> {};

TEST_P(ReaderStatus, GivesItsCodeAndChangesNothing)
{
    const auto& [reader, c] = GetParam();
    WriteReply(c.reply);
    Install(Library::kReal);

    EXPECT_EQ(reader.read(owner_), c.code);

    EXPECT_TRUE(owner_.errors.empty());
    EXPECT_EQ(CurrentStore(), UnchangedFor(reader));
    EXPECT_EQ(test::openLibraries, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderStatus,
    testing::Combine(
        testing::ValuesIn(kReaders),
        testing::Values(StatusCase{"NotFound", ReplyWithStatus("NotFound"), kReplyNotFound},
                        StatusCase{"ServerError", ReplyWithStatus("ServerError"), kReplyServerError},
                        StatusCase{"ClientError", ReplyWithStatus("ClientError"), kReplyClientError},
                        StatusCase{"Maintenance", ReplyWithStatus("Maintenance"), kReplyMaintenance},
                        StatusCase{"LowerCase", ReplyWithStatus("success"), kReplyOtherStatus},
                        StatusCase{"SpaceBefore", ReplyWithStatus(" Success"), kReplyOtherStatus},
                        StatusCase{"LineBreakAfter", ReplyWithStatus("Success\n"), kReplyOtherStatus},
                        StatusCase{"Unknown", ReplyWithStatus("Busy"), kReplyOtherStatus},
                        StatusCase{"NoStatusElement", "<Response><count>1</count><hits>1</hits></Response>",
                                   kReplyOtherStatus},
                        StatusCase{"EmptyFile", "", kReplyOtherStatus},
                        StatusCase{"BinaryFile", std::string("\x89PNG\r\n\x1a\n\0\0<Status>Success</Status>", 34),
                                   kReplyOtherStatus})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name; });

// An earlier run's last text never stands in for a missing "<Status>".
TEST_F(ReaderTest, ReplyWithoutStatusAfterOneEndingInSuccessIsNotSuccess)
{
    Install(Library::kReal);
    WriteReply("<Status>Success</Status>");
    ASSERT_EQ(ReadSearchReply(owner_), kReplySuccess);
    EXPECT_EQ(totalCountText, "");
    EXPECT_EQ(pageCountText, "");

    WriteReply("<Response><hits>1</hits></Response>");
    EXPECT_EQ(ReadSearchReply(owner_), kReplyOtherStatus);
    EXPECT_EQ(replyStatus, "OFF");
}

// --- good replies ---

TEST_F(ReaderTest, SearchReplyFillsTheCountersAndItsSlots)
{
    CopyReply("search_three_items.xml");
    Install(Library::kReal);

    EXPECT_EQ(ReadSearchReply(owner_), kReplySuccess);

    EXPECT_TRUE(owner_.errors.empty());
    EXPECT_EQ(replyStatus, "ON");
    EXPECT_EQ(totalCountText, "1234");
    EXPECT_EQ(pageText, "2");
    EXPECT_EQ(currentPage, 2);
    EXPECT_EQ(pageCountText, "412");
    EXPECT_EQ(pageCount, 412);
    EXPECT_EQ(hitCount, 3);
    const std::pair<TableOf<18>, AnsiString> firstItem[] = {
        {&SearchResultTables::itemName, Ansi("万年筆 18金ペン先 細字")},
        {&SearchResultTables::itemPrice, "15000"},
        {&SearchResultTables::itemUrl, "http://auction.example.jp/item/10/a10001"},
        {&SearchResultTables::affiliateUrl, "http://affiliate.example.jp/a10001"},
        {&SearchResultTables::imageFlag, "1"},
        {&SearchResultTables::smallImageUrl, "http://image.example.jp/a10001.jpg?_ex=64x64"},
        {&SearchResultTables::bidCount, "12"},
        {&SearchResultTables::blowFlag, "1"},
        {&SearchResultTables::blowPrice, "30000"},
        {&SearchResultTables::resultFlag, "0"},
        {&SearchResultTables::taxFlag, "0"},
        {&SearchResultTables::postageFlag, "1"},
        {&SearchResultTables::creditCardFlag, "1"},
        {&SearchResultTables::startTime, "2010-10-01 10:00:00"},
        {&SearchResultTables::endTime, "2010-10-08 22:00:00"},
        {&SearchResultTables::shopName, Ansi("文具&画材 さくら")},  // the reply escapes the "&"
        {&SearchResultTables::itemCode, "a10001"},
    };
    for (const auto& [table, value] : firstItem) EXPECT_EQ((SearchResults.*table)[0], value);
    EXPECT_EQ(SearchResults.itemName[1], Ansi("インク 青 ボトル"));
    EXPECT_EQ(SearchResults.smallImageUrl[1], "");
    EXPECT_EQ(SearchResults.itemName[2], Ansi("ペンケース 革製 茶色"));
    EXPECT_EQ(SearchResults.shopName[2], Ansi("革工房 もみじ"));
    // Slots above the reply's items keep what the earlier reply left.
    for (const auto& [element, table] : kFields<18>) EXPECT_EQ((SearchResults.*table)[3], kOld) << element;
    EXPECT_EQ(CodeResults, kEarlierStore.code);
    EXPECT_EQ(test::openLibraries, 0);
}

TEST_F(ReaderTest, ItemCodeReplyFillsSlotZeroAndLeavesTheSearchAlone)
{
    CopyReply("item_code.xml");
    Install(Library::kReal);

    EXPECT_EQ(ReadItemCodeReply(owner_), kReplySuccess);

    EXPECT_TRUE(owner_.errors.empty());
    EXPECT_EQ(replyStatus, kOld);
    EXPECT_EQ(hitCount, 1);
    EXPECT_EQ(totalCountText, "1");
    EXPECT_EQ(pageText, "1");
    EXPECT_EQ(currentPage, 1);
    EXPECT_EQ(pageCountText, "1");
    EXPECT_EQ(pageCount, 1);
    EXPECT_EQ(CodeResults.itemName[0], Ansi("腕時計 自動巻き 日本製"));
    EXPECT_EQ(CodeResults.itemCode[0], "a20001");
    EXPECT_EQ(CodeResults.itemUrl[0], "http://auction.example.jp/item/10/a20001");
    EXPECT_EQ(CodeResults.blowPrice[0], "60000");
    EXPECT_EQ(CodeResults.taxFlag[0], "3");
    EXPECT_EQ(CodeResults.shopName[0], Ansi("時計店 みなと"));
    for (const auto& [element, table] : kFields<2>) EXPECT_EQ((CodeResults.*table)[1], kOld) << element;
    EXPECT_EQ(SearchResults, kEarlierStore.search);
    EXPECT_EQ(test::openLibraries, 0);
}

// --- "<hits>" and the slots ---

struct HitsCase {
    const char* name;
    std::string hits;
    int items;
    int hitCount;
    int filled;
};

std::ostream& operator<<(std::ostream& out, const HitsCase& c) { return out << c.name; }

class SearchHits : public ReaderTest, public testing::WithParamInterface<HitsCase> {};

TEST_P(SearchHits, DecideHowManySlotsAreFilled)
{
    const HitsCase& c = GetParam();
    WriteReply(BuildReply({.hits = c.hits, .items = c.items}));
    Install(Library::kReal);

    EXPECT_EQ(ReadSearchReply(owner_), kReplySuccess);

    EXPECT_EQ(replyStatus, "ON");
    EXPECT_EQ(hitCount, c.hitCount);
    ExpectBuiltItems(SearchResults, c.filled);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, SearchHits,
    testing::Values(HitsCase{"Zero", "0", 2, 0, 0}, HitsCase{"NotANumber", "abc", 2, 0, 0},
                    HitsCase{"NumberWithSpaceBeforeAndTextAfter", " 2x", 3, 2, 2}, HitsCase{"Negative", "-3", 2, -3, 0},
                    HitsCase{"AllOfTheTables", "18", 18, 18, 18}, HitsCase{"MoreThanTheTablesHold", "20", 20, 20, 18},
                    // No row for an item that the reply does not hold.
                    HitsCase{"MoreThanTheReplyCarries", "15", 10, 10, 10}, HitsCase{"NoneOfThemCarried", "15", 0, 0, 0},
                    HitsCase{"TwoToThe31", "2147483648", 3, 3, 3},
                    HitsCase{"BeyondTheIntegerRange", "99999999999", 20, 20, 18}),
    [](const testing::TestParamInfo<HitsCase>& info) { return std::string(info.param.name); });

// An element an item lacks comes out empty, not as the text read before it.
TEST_F(ReaderTest, FieldMissingFromAnItemIsEmpty)
{
    CopyReply("search_item_without_shop_name.xml");
    Install(Library::kReal);

    EXPECT_EQ(ReadSearchReply(owner_), kReplySuccess);

    EXPECT_EQ(SearchResults.shopName[0], Ansi("文房具店"));
    EXPECT_EQ(SearchResults.endTime[1], "e2");
    EXPECT_EQ(SearchResults.shopName[1], "");
}

// --- the reply file's length ---

TEST_F(ReaderTest, ShorterReplyIsReadWithoutTheTailOfTheLongerOneBefore)
{
    Install(Library::kReal);
    CopyReply("search_three_items.xml");
    ASSERT_EQ(ReadSearchReply(owner_), kReplySuccess);
    ASSERT_EQ(pageCountText, "412");

    CopyReply("search_without_page_count.xml");
    EXPECT_EQ(ReadSearchReply(owner_), kReplySuccess);

    EXPECT_EQ(hitCount, 1);
    EXPECT_EQ(pageCountText, "");
    EXPECT_EQ(pageCount, 0);
    EXPECT_EQ(SearchResults.itemName[0], Ansi("下敷き"));
    EXPECT_EQ(SearchResults.itemName[1], Ansi("インク 青 ボトル"));
}

// Fifteen items with long texts: far more than 64 KiB, read to its end.
TEST_F(ReaderTest, LongReplyIsReadWhole)
{
    const std::string reply = BuildReply({.hits = "15", .items = 15, .descriptionBytes = 4400});
    ASSERT_GT(reply.size(), 65536u);
    WriteReply(reply);
    Install(Library::kReal);

    EXPECT_EQ(ReadSearchReply(owner_), kReplySuccess);

    EXPECT_EQ(hitCount, 15);
    ExpectBuiltItems(SearchResults, 15);
}

// A reply whose "<pageCount>" element ends at the given byte, within a file longer than the bound.
std::string LongReplyWithPageCountEndingAt(std::size_t end)
{
    const std::string head = "<Status>Success</Status><count>5</count><page>1</page><hits>0</hits><padding>";
    const std::string element = "</padding><pageCount>12</pageCount>";
    return head + std::string(end - head.size() - element.size(), 'x') + element + std::string(1000, 'y');
}

struct LengthCase {
    const char* name;
    std::size_t pageCountEnd;
    AnsiString pageCountText;
};

std::ostream& operator<<(std::ostream& out, const LengthCase& c) { return out << c.name; }

class LongReplyFile : public ReaderTest, public testing::WithParamInterface<LengthCase> {};

TEST_P(LongReplyFile, IsReadUpToTheBound)
{
    WriteReply(LongReplyWithPageCountEndingAt(GetParam().pageCountEnd));
    Install(Library::kReal);

    EXPECT_EQ(ReadSearchReply(owner_), kReplySuccess);

    EXPECT_EQ(totalCountText, "5");
    EXPECT_EQ(pageCountText, GetParam().pageCountText);
}

INSTANTIATE_TEST_SUITE_P(Readers, LongReplyFile,
                         testing::Values(LengthCase{"ElementEndsAtTheLastByteRead", kReplyFileLimit, "12"},
                                         LengthCase{"ElementCutOff", kReplyFileLimit + 1, ""}),
                         [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

}  // namespace
