// The built extraction library, loaded as the program loads it and called through its exports.
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/dynlib/dynlib.h"
#include "tagpick/tagpick.h"
#include "tests/support/tagpick_reference.h"
#include "tests/support/temp_working_dir.h"

namespace {

// Beside the test in bin/, as beside the program.
constexpr char kLibraryName[] = "tagpick.dll";
// Room for the longest text the cases expect to be delivered, 16383 bytes, and its terminator.
constexpr std::size_t kDestinationSize = 16384;
// Fills a destination before a call. The texts searched here do not contain this letter, so a byte
// that still holds it counts as not written.
constexpr char kUntouched = 'Z';

// Pointers stay null when the library does not load; each test asserts the one it needs before
// calling through it.
struct Exports {
    decltype(&XtrGetXmlItemNum) itemNum = nullptr;
    decltype(&XtrGetXmlData) getXmlData = nullptr;
    decltype(&XtrGetXmlfileData) fileData = nullptr;
    decltype(&tagpick) copy = nullptr;
};

const Exports& Library()
{
    // Loaded once, at the first use. The handle is not given to FreeLibrary, because the pointers
    // are used until the tests end.
    static const Exports exports = [] {
        Exports found;
        dynlib::LibraryHandle library = dynlib::LoadLibrary(kLibraryName);
        if (!library) return found;
        found.itemNum = dynlib::GetProcAddressAs<int32_t(const char*)>(library, "XtrGetXmlItemNum");
        found.getXmlData =
            dynlib::GetProcAddressAs<int32_t(char*, const char*, int32_t, const char*)>(library, "XtrGetXmlData");
        found.fileData = dynlib::GetProcAddressAs<uint8_t(char*)>(library, "XtrGetXmlfileData");
        found.copy = dynlib::GetProcAddressAs<const char*(const char*)>(library, "tagpick");
        return found;
    }();
    return exports;
}

TEST(TagpickExports, TheFourFunctionsAreExportedByTheirPlainNames)
{
    dynlib::LibraryHandle library = dynlib::LoadLibrary(kLibraryName);
    ASSERT_NE(library, nullptr);
    for (const char* name : {"XtrGetXmlItemNum", "XtrGetXmlData", "XtrGetXmlfileData", "tagpick"})
        EXPECT_NE(dynlib::GetProcAddress(library, name), nullptr) << name;
    // Gives back only the load made in this test; the one that Library() holds is separate.
    EXPECT_TRUE(dynlib::FreeLibrary(library));
}

// On Windows the module-definition file is the whole export table and GetProcAddress looks in no
// other module; here the codec is reachable through the library's dependency, but is not part of it.
#ifndef _WIN32
TEST(TagpickExports, NothingOfTheCodec)
{
    void* library = dlopen(KOBANTO_BIN_DIR "/tagpick.dll", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    Dl_info own{};
    ASSERT_NE(dladdr(dlsym(library, "XtrGetXmlData"), &own), 0);
    for (const char* name : {"_ZN8codepage11Utf8ToUtf16B5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE",
                             "_Z4AnsiB5cxx11St17basic_string_viewIcSt11char_traitsIcEE"}) {
        Dl_info where{};
        if (void* symbol = dlsym(library, name); symbol && dladdr(symbol, &where)) {
            EXPECT_NE(where.dli_fbase, own.dli_fbase) << name;
        }
    }
}
#endif

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// One call of XtrGetXmlData and what it must leave behind.
struct ExtractionCase {
    const char* name;
    std::string text;
    std::string startTag;
    // 0 asks for the whole text's first element, 1 and up for a numbered occurrence. The two
    // differ after a stray closing tag: in "</a><a>x</a>", 0 delivers an empty text and 1 delivers
    // "x".
    int32_t occurrence;
    // 0 does not prove that a text was delivered: an occurrence beyond the last also gives 0 but
    // leaves the destination alone.
    int32_t result;
    std::optional<std::string> delivered;  // nullopt: the destination is left as it was
};

// Makes a failure show the case's name, as some of the texts run to hundreds of kilobytes.
std::ostream& operator<<(std::ostream& out, const ExtractionCase& c) { return out << c.name; }

class Extraction : public testing::TestWithParam<ExtractionCase> {};

TEST_P(Extraction, GivesTheResultAndTheDestination)
{
    const ExtractionCase& c = GetParam();
    ASSERT_NE(Library().getXmlData, nullptr);
    std::string destination(kDestinationSize, kUntouched);

    EXPECT_EQ(Library().getXmlData(destination.data(), c.startTag.c_str(), c.occurrence, c.text.c_str()), c.result);

    if (!c.delivered) {
        // Not even a terminator may be written when nothing is delivered.
        EXPECT_EQ(destination.find_first_not_of(kUntouched), std::string::npos) << "the destination was written";
        return;
    }
    // For "hello" the terminator must be at index 5, and the bytes from index 6 to the end must
    // still hold the fill letter.
    const std::size_t length = destination.find('\0');
    ASSERT_NE(length, std::string::npos) << "no terminator";
    EXPECT_EQ(destination.substr(0, length), *c.delivered);
    EXPECT_EQ(destination.find_first_not_of(kUntouched, length + 1), std::string::npos)
        << "bytes behind the terminator were written";
}

const std::string kThree = "<a>1</a><a>2</a><a>3</a>";
const std::string kLongTag = "<" + std::string(60, 't') + ">";     // ">" is its 62nd character
const std::string kTooLongTag = "<" + std::string(61, 't') + ">";  // ">" is its 63rd character
// With its terminator it takes exactly 16384 bytes; one more character and the call must fail.
const std::string kMaxText(16383, 'x');
// The text "last" is the 65536th occurrence, the highest number that can be reached.
const std::string k65536Occurrences = Repeat("<a>1</a>", 65535) + "<a>last</a>";

// A number past the last occurrence gives 0, while a tag that does not occur at all gives -1. The
// start tag must match as a whole, so an attribute inside it prevents the match. To see the
// six-byte step, take "<a><a>x</a>": the first tag is at 0 and the search resumes at 6, past the
// second tag at 3, so occurrence 2 is not found. In kThree the tags are at 0, 8 and 16, and the
// resume points 6 and 14 miss none.
INSTANTIATE_TEST_SUITE_P(
    Tagpick, Extraction,
    testing::Values(
        ExtractionCase{"FirstOfTheWholeText", "x<a>hello</a>y", "<a>", 0, 0, "hello"},
        ExtractionCase{"EmptyElement", "<a></a>", "<a>", 0, 0, ""},
        ExtractionCase{"SecondOccurrence", kThree, "<a>", 2, 0, "2"},
        ExtractionCase{"LastOccurrence", kThree, "<a>", 3, 0, "3"},
        ExtractionCase{"BeyondTheLastOccurrence", kThree, "<a>", 4, 0, std::nullopt},
        ExtractionCase{"NegativeOccurrence", kThree, "<a>", -1, 0, std::nullopt},
        ExtractionCase{"NoOccurrenceAtAll", "<b>x</b>", "<a>", 1, -1, std::nullopt},
        ExtractionCase{"ClosingTagBeforeTheFirstStartTag", "</a><a>x</a>", "<a>", 0, 0, ""},
        ExtractionCase{"FirstOccurrenceAfterAStrayClosingTag", "</a><a>x</a>", "<a>", 1, 0, "x"},
        ExtractionCase{"ReferencesStayAsTheyAre", "<a>A&amp;B</a>", "<a>", 0, 0, "A&amp;B"},
        ExtractionCase{"MarkupAndLineBreaksStay", "<a> x\n<b>y</b> </a>", "<a>", 0, 0, " x\n<b>y</b> "},
        ExtractionCase{"TagWithAnAttributeIsNotTheStartTag", "<a id=\"1\">x</a>", "<a>", 0, -1, std::nullopt},
        ExtractionCase{"WholeMarkupOfTheFirstItem", "<Items><Item><n>1</n></Item><Item><n>2</n></Item></Items>",
                       "<Item>", 1, 0, "<n>1</n>"},
        ExtractionCase{"NoClosingTag", "<a>x", "<a>", 0, -1, std::nullopt},
        ExtractionCase{"NoClosingTagAfterTheChosenOccurrence", "<a>x</a><a>y", "<a>", 2, -1, std::nullopt},
        // The search resumes six bytes after each occurrence whatever the tag's length.
        ExtractionCase{"OccurrenceWithinSixBytesIsPassedOver", "<a><a>x</a>", "<a>", 2, 0, std::nullopt},
        ExtractionCase{"NestedStartTagIsPartOfTheText", "<a><a>x</a>", "<a>", 1, 0, "<a>x"},
        // An occurrence within six bytes of the end: the search ends with the text.
        ExtractionCase{"ResumePointPastTheEnd", "<b>", "<b>", 2, 0, std::nullopt},
        ExtractionCase{"TagOf62CharactersUpToItsEnd", kLongTag + "v</" + kLongTag.substr(1), kLongTag, 0, 0, "v"},
        ExtractionCase{"TagOf63CharactersUpToItsEnd", kTooLongTag + "v</" + kTooLongTag.substr(1), kTooLongTag, 0, -1,
                       std::nullopt},
        ExtractionCase{"TagWithoutEnd", "<a>x</a>", "<a", 0, -1, std::nullopt},
        ExtractionCase{"EmptyTag", "<a>x</a>", "", 0, -1, std::nullopt},
        ExtractionCase{"EmptyTagNumbered", "<a>x</a>", "", 1, -1, std::nullopt},
        ExtractionCase{"TextOf16383Bytes", "<a>" + kMaxText + "</a>", "<a>", 0, 0, kMaxText},
        ExtractionCase{"TextOf16384Bytes", "<a>" + kMaxText + "y</a>", "<a>", 0, -1, std::nullopt},
        ExtractionCase{"Occurrence65536", k65536Occurrences, "<a>", 65536, 0, "last"},
        ExtractionCase{"Occurrence65537IsNeverReached", k65536Occurrences + "<a>more</a>", "<a>", 65537, 0,
                       std::nullopt},
        ExtractionCase{"JapaneseComesBackInCodePage932", "<n>日本語の商品</n>", "<n>", 0, 0, Ansi("日本語の商品")},
        ExtractionCase{"WaveDashHasNoForm", "<n>〜</n>", "<n>", 0, 0, "?"},
        ExtractionCase{"FullwidthTilde", "<n>～</n>", "<n>", 0, 0, "\x81\x60"},
        ExtractionCase{"BestFit", "<n>café</n>", "<n>", 0, 0, "cafe"}),
    [](const testing::TestParamInfo<ExtractionCase>& info) { return std::string(info.param.name); });

struct ItemCountCase {
    const char* name;
    std::string text;
    // A text without items counts as -1, not 0.
    int32_t count;
};

std::ostream& operator<<(std::ostream& out, const ItemCountCase& c) { return out << c.name; }

class ItemCount : public testing::TestWithParam<ItemCountCase> {};

TEST_P(ItemCount, CountsItems)
{
    ASSERT_NE(Library().itemNum, nullptr);
    EXPECT_EQ(Library().itemNum(GetParam().text.c_str()), GetParam().count);
}

// "<Item>" is itself six bytes long, so adjacent items are each counted. Counting ends at 65536
// even though the last text holds 70000.
INSTANTIATE_TEST_SUITE_P(Tagpick, ItemCount,
                         testing::Values(ItemCountCase{"TwoItems", "<Items><Item>a</Item><Item>b</Item></Items>", 2},
                                         ItemCountCase{"AdjacentItems", "<Item><Item>", 2},
                                         ItemCountCase{"ItemsIsNotItem", "<Items></Items>", -1},
                                         ItemCountCase{"CaseMatters", "<item>a</item>", -1},
                                         ItemCountCase{"EmptyText", "", -1},
                                         ItemCountCase{"StopsAt65536", Repeat("<Item>", 70000), 65536}),
                         [](const testing::TestParamInfo<ItemCountCase>& info) {
                             // The name becomes part of the test's name, so it must be unique
                             // within the suite and consist of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// The text with its bytes outside printable ASCII escaped, for a failure message.
std::string Printable(std::string_view bytes)
{
    std::string printable;
    // Read as unsigned, since a negative char would be widened and print as more than two hex
    // digits.
    for (const unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            printable += static_cast<char>(c);
        } else {
            // Four characters and the terminator: a line break becomes \x0A.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            printable += escape;
        }
    }
    return printable;
}

// Random small texts of tag fragments, where occurrences meet within six bytes of each other and of
// the end, closing tags come first and elements nest, against the contract's plain reading. Now and
// then a run of filler carries the fragments after it hundreds of bytes on, across the stretches in
// which the search looks for the terminator, and the search's wide steps. Tags like the reply's
// share brackets, length and letters with one another, so only the whole tag tells them apart. Each
// text lies in a block of exactly its length, so that a read behind its terminator shows under the
// sanitizers.
TEST(TagpickReference, RandomTextsGiveTheResultsAndDestinationsOfTheContract)
{
    ASSERT_NE(Library().getXmlData, nullptr);
    ASSERT_NE(Library().itemNum, nullptr);
    // The two bytes "\xE3\x81" are the beginning of a three-byte character such as あ, and "\xFF"
    // occurs in no valid UTF-8, so broken text reaches the conversion too.
    static const char* const kFragments[] = {
        "<a>", "</a>",     "<a",    "a>",         "<",           ">",           "/",         "a",
        "x",   "<ab>",     "</ab>", "<Item>",     "</Item>",     "<Items>",     "&amp;",     "\n",
        "あ",  "\xE3\x81", "\xFF",  "<itemName>", "</itemName>", "<itemNames>", "itemName>", "<itemCode>"};
    // Besides proper start tags there are unfinished ones, an empty one, a closing tag and tags
    // with text behind their end.
    static const char* const kTags[] = {"<a>", "<ab>", "<Item>", "<Items>", "<a",     "a>",       "<",         ">",
                                        "a",   "",     "</a>",   "<a>x",    "<a><a>", "<a>x</a>", "<itemName>"};
    // 0, 1 and 2 are listed twice so that they are drawn more often: short texts seldom hold more
    // occurrences.
    static const int32_t kOccurrences[] = {INT32_MIN, -1, 0, 0, 1, 1, 2, 2, 3, 4, 5, 8, 65537};
    constexpr int kCases = 300000;
    constexpr int kMostFragments = 12;
    constexpr std::size_t kLongestFiller = 700;
    // The fixed seed gives the same sequence in each run, so a mismatch can be reproduced.
    std::mt19937 random(23);
    const auto pick = [&random](const auto& table) { return table[random() % std::size(table)]; };
    int mismatches = 0;
    for (int c = 0; c < kCases; ++c) {
        std::string text;
        // Draws 0 to 12 pieces; with 0 the text is empty.
        for (int fragments = random() % (kMostFragments + 1); fragments > 0; --fragments) {
            // About one piece in sixteen is filler, 0 to 699 bytes long.
            if (random() % 16 == 0) {
                text.append(random() % kLongestFiller, 'x');
            } else {
                text += pick(kFragments);
            }
        }
        const std::string startTag = pick(kTags);
        const int32_t occurrence = pick(kOccurrences);
        // Text and terminator fill the block exactly; a std::string's spare capacity could hide a
        // read past the end.
        const auto exact = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(exact.get(), text.c_str(), text.size() + 1);

        // No text delivered is longer than the text it comes from.
        const std::size_t probeSize = text.size() + 2;
        // Two bytes more than the text: one for the terminator and at least one that must stay
        // untouched even if the whole text were delivered.
        std::string destination(probeSize, kUntouched);
        const int32_t result = Library().getXmlData(destination.data(), startTag.c_str(), occurrence, exact.get());
        const int32_t items = Library().itemNum(exact.get());

        const tagpick_reference::Extraction expected = tagpick_reference::GetXmlData(startTag, occurrence, text);
        std::string expectedDestination(probeSize, kUntouched);
        // Without a text from the reference, the expected destination stays all fill letters.
        if (expected.utf8) {
            // The reference answers in UTF-8 but the library delivers code page 932, so the
            // expected text goes through the same codec.
            const std::string ansi = codepage::Utf16ToCp932(codepage::Utf8ToUtf16(*expected.utf8));
            // The extra byte copies the terminator from c_str(): for "x", two bytes are replaced
            // and the rest keep the fill letter.
            expectedDestination.replace(0, ansi.size() + 1, ansi.c_str(), ansi.size() + 1);
        }
        const int32_t expectedItems = tagpick_reference::ItemNum(text);
        // Comparing the whole buffers checks the text, its terminator and the untouched rest
        // together.
        if (result != expected.result || destination != expectedDestination || items != expectedItems) {
            // The first five mismatches are printed in full and the rest only counted, so that one
            // broken rule does not flood the log.
            if (++mismatches <= 5) {
                ADD_FAILURE() << "text \"" << Printable(text) << "\", tag \"" << startTag << "\", occurrence "
                              << occurrence << ": result " << result << " (" << expected.result << "), items " << items
                              << " (" << expectedItems << "), destination \""
                              << Printable(destination.substr(0, destination.find(kUntouched))) << "\" (\""
                              << Printable(expectedDestination.substr(0, expectedDestination.find(kUntouched)))
                              << "\")";
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << kCases;
}

// What "utf8.xml" in the working directory holds: a text, a directory of that name, or nothing.
struct FileHeadCase {
    const char* name;
    std::optional<std::string> file;
    // A directory of that name exists but cannot be read as a file.
    bool directory;
    // Shorter heads are filled up with zeros to 100 bytes by the test.
    std::string head;  // the 100 bytes delivered before the terminator
};

std::ostream& operator<<(std::ostream& out, const FileHeadCase& c) { return out << c.name; }

class FileHead : public testing::TestWithParam<FileHeadCase> {};

TEST_P(FileHead, DeliversTheFirst100BytesTerminated)
{
    const FileHeadCase& c = GetParam();
    ASSERT_NE(Library().fileData, nullptr);
    // Comes before the file is made, because both the test and the library use "utf8.xml" relative
    // to the working directory.
    const TempWorkingDir directory;
    if (c.directory) std::filesystem::create_directory("utf8.xml");
    if (c.file) std::ofstream("utf8.xml", std::ios::binary) << *c.file;
    std::string destination(200, kUntouched);

    // The result is 0 in each case, even with no file, so only the destination shows what was
    // read.
    EXPECT_EQ(Library().fileData(destination.data()), 0);

    // For "<a>" this gives three bytes of text, zeros up to index 99, the terminator at index 100
    // and fill letters from 101 to 199.
    std::string expected = c.head;
    expected.resize(100, '\0');
    expected += '\0';
    expected.resize(200, kUntouched);
    EXPECT_EQ(destination, expected);
}

// 150 bytes, so the cut at 100 falls inside the file.
const std::string kDigits = Repeat("0123456789", 15);

// Unlike an extracted text, the file's bytes are delivered as UTF-8, just as they were stored.
INSTANTIATE_TEST_SUITE_P(Tagpick, FileHead,
                         testing::Values(FileHeadCase{"NoFile", std::nullopt, false, ""},
                                         FileHeadCase{"CannotBeRead", std::nullopt, true, ""},
                                         FileHeadCase{"ShortFileIsPaddedWithZeros", "<a>", false, "<a>"},
                                         FileHeadCase{"LongFileIsCut", kDigits, false, kDigits.substr(0, 100)},
                                         FileHeadCase{"BytesAreNotConverted", "日本語", false, "日本語"}),
                         [](const testing::TestParamInfo<FileHeadCase>& info) { return std::string(info.param.name); });

TEST(TagpickCopy, ReturnsTheStringItIsGiven)
{
    ASSERT_NE(Library().copy, nullptr);
    const char text[] = "<Status>Success</Status>";
    // Compares the two pointers: the function must return the very address it was given. The next
    // check shows that it left the characters there unchanged.
    EXPECT_EQ(Library().copy(text), text);
    EXPECT_STREQ(text, "<Status>Success</Status>");
}

// Every call works in fields of its own, so calls on several threads do not disturb each other.
TEST(TagpickThreads, ConcurrentCallsEachGetTheirOwnText)
{
    ASSERT_NE(Library().getXmlData, nullptr);
    // Twenty short and twenty long elements alternate, so a text mixed up between threads would
    // differ in both length and content.
    const std::string text = Repeat("<a>短い</a><b>" + std::string(3000, 'b') + "</b>", 20);
    const std::string shortText = Ansi("短い");
    const std::string longText(3000, 'b');
    std::vector<std::thread> threads;
    // Each thread writes only to its own element, so no lock is needed.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop goes on changing it; everything else is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            std::string destination(kDestinationSize, '\0');
            for (int occurrence = 1; occurrence <= 20; ++occurrence) {
                // Neighbouring threads ask for opposite kinds at the same number: for occurrence
                // 1, threads 1 and 3 take the short text while 0 and 2 take the long one.
                const bool wantShort = (occurrence + t) % 2 == 0;
                Library().getXmlData(destination.data(), wantShort ? "<a>" : "<b>", occurrence, text.c_str());
                // c_str() ends the comparison at the terminator, so the remains of an earlier,
                // longer text behind it do not count.
                if (destination.c_str() != (wantShort ? shortText : longText)) ++mismatches[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
