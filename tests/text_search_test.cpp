// The extraction library's substring search through each of its scans that this processor has
// (the others are skipped), held to the plain find of the standard library. Every text lies at the
// very end of a page whose next page may not be touched, so that a scan reading past the terminator
// faults.
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tagpick/text_search.h"

namespace text_search {

// A scan by its name, in the tests' names and listing.
void PrintTo(Scan scan, std::ostream* out)
{
    switch (scan) {
    case Scan::kBytes: *out << "Bytes"; return;
    case Scan::kSse2: *out << "Sse2"; return;
    case Scan::kAvx2: *out << "Avx2"; return;
    }
    *out << "Scan" << static_cast<int>(scan);
}

}  // namespace text_search

namespace {

using text_search::Scan;

constexpr std::size_t npos = std::string_view::npos;

// A page followed by one that may not be touched. A text placed in it ends with its terminator on
// the page's last byte.
class GuardedPage {
public:
    GuardedPage()
    {
#ifdef _WIN32
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        size_ = system.dwPageSize;
        base_ = static_cast<char*>(VirtualAlloc(nullptr, 2 * size_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD previous;
        if (base_ && !VirtualProtect(base_ + size_, size_, PAGE_NOACCESS, &previous)) base_ = nullptr;
#else
        size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* pages = mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
        if (base_ && mprotect(base_ + size_, size_, PROT_NONE) != 0) base_ = nullptr;
#endif
    }

    ~GuardedPage()
    {
        if (!base_) return;
#ifdef _WIN32
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, 2 * size_);
#endif
    }

    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool Ready() const { return base_ != nullptr; }
    std::size_t Room() const { return size_ - 1; }

    // The text, terminated, at the end of the page; its first byte.
    const char* Place(std::string_view text)
    {
        char* start = base_ + size_ - 1 - text.size();
        std::memcpy(start, text.data(), text.size());
        start[text.size()] = '\0';
        return start;
    }

private:
    char* base_ = nullptr;
    std::size_t size_ = 0;
};

struct SearchCase {
    std::string what;  // for a failure message
    std::string text;  // without its terminator
    std::size_t from;
    std::string needle;
    std::size_t placed = npos;  // where the case put an occurrence
};

// Needles of one and two bytes, whose looked-at bytes coincide or touch; of three and four, where
// the looks move in from the ends; a tag's start, a long closing tag, and one as long as a step of
// sixty-four positions.
const std::vector<std::string> kNeedles = {
    "<", "a>", "<a>", "</a>", "<Item", "</creditCardFlag>", "<" + std::string(62, 'n') + ">",
};

// The needle with one byte changed at each offset in turn, run together to the length: its near
// misses, which for every choice of two looked-at bytes include some that match at both but not
// whole.
std::string NearMisses(const std::string& needle, std::size_t length)
{
    std::string misses;
    for (std::size_t offset = 0; misses.size() < length; offset = (offset + 1) % needle.size()) {
        std::string miss = needle;
        miss[offset] = '#';
        misses += miss;
    }
    misses.resize(length);
    return misses;
}

// Where an occurrence starts: every offset across the first steps of 32 and 64 positions, and
// every offset at which it meets the end of the first and second stretches in which the search
// looks for the terminator (256 and 768 bytes).
std::vector<std::size_t> OccurrenceOffsets(std::size_t needleLength)
{
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at <= 140; ++at) offsets.push_back(at);
    for (const std::size_t stretchEnd : {256, 768}) {
        for (std::size_t at = stretchEnd - needleLength - 1; at <= stretchEnd + 1; ++at) {
            if (at > 140) offsets.push_back(at);
        }
    }
    return offsets;
}

std::vector<SearchCase> Cases()
{
    std::vector<SearchCase> cases;
    for (const std::string& needle : kNeedles) {
        // One occurrence among near misses, searched for from the start, a byte in and a row of
        // sixteen in, with from nothing after it to more than a step.
        for (const std::size_t at : OccurrenceOffsets(needle.size())) {
            for (const std::size_t after : {0, 1, 2, 31, 32, 33, 63, 64, 65}) {
                const std::string text = NearMisses(needle, at) + needle + NearMisses(needle, after);
                for (const std::size_t from : {0, 1, 17}) {
                    if (from > text.size()) continue;
                    cases.push_back(
                        {"occurrence at " + std::to_string(at) + ", " + std::to_string(after) + " bytes after it", text,
                         from, needle, at});
                }
            }
        }
        // Near misses alone, over every length up to a few steps, and across the stretches.
        for (std::size_t length = 0; length <= 300; ++length)
            cases.push_back({"near misses alone", NearMisses(needle, length), 0, needle});
        cases.push_back({"near misses across stretches", NearMisses(needle, 2000), 0, needle});
        // A text that ends within the needle: its missing bytes would lie behind the terminator.
        // And the needle's start followed by a NUL, which the terminator would match.
        for (std::size_t missing = 1; missing < needle.size(); ++missing) {
            const std::string start = needle.substr(0, needle.size() - missing);
            for (std::size_t before = 0; before <= 70; ++before) {
                cases.push_back({"text ends " + std::to_string(missing) + " bytes short of the needle",
                                 NearMisses(needle, before) + start, 0, needle});
                cases.push_back({"needle runs into the terminator", NearMisses(needle, before) + start, 0,
                                 start + std::string(1, '\0')});
            }
        }
    }
    return cases;
}

class TextSearch : public testing::TestWithParam<Scan> {};

TEST_P(TextSearch, FindsTheFirstOccurrenceAsThePlainFindDoes)
{
    if (!text_search::Supports(GetParam())) GTEST_SKIP() << "not on this processor";
    GuardedPage page;
    ASSERT_TRUE(page.Ready());
    int mismatches = 0;
    const std::vector<SearchCase> cases = Cases();
    for (const SearchCase& c : cases) {
        ASSERT_LE(c.text.size(), page.Room()) << c.what;
        const std::size_t expected = std::string_view(c.text).find(c.needle, c.from);
        // The near misses never make an occurrence: a placed one is the first, at the offset the case names.
        if (c.placed != npos && c.from <= c.placed) {
            ASSERT_EQ(expected, c.placed) << c.what;
        }
        const char* start = page.Place(c.text);
        // Once from a fresh text, whose terminator is looked for stretch by stretch, and again once
        // the terminator is known.
        text_search::Text text(start);
        for (const char* pass : {"first search", "second search"}) {
            const char* found = text.Find(start + c.from, c.needle, GetParam());
            const std::size_t at = found ? static_cast<std::size_t>(found - start) : npos;
            if (at != expected && ++mismatches <= 5) {
                ADD_FAILURE() << c.what << ", needle of " << c.needle.size() << " bytes, text of " << c.text.size()
                              << " bytes, from " << c.from << ", " << pass << ": found at "
                              << (at == npos ? "none" : std::to_string(at)) << ", expected "
                              << (expected == npos ? "none" : std::to_string(expected));
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << 2 * cases.size() << " searches";
}

INSTANTIATE_TEST_SUITE_P(EveryScan, TextSearch, testing::Values(Scan::kBytes, Scan::kSse2, Scan::kAvx2),
                         [](const testing::TestParamInfo<Scan>& info) { return testing::PrintToString(info.param); });

}  // namespace
