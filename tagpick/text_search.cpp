#include "tagpick/text_search.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace text_search {
namespace {

// The first look is short, since most searches end near where they start; each look reaches twice
// as far as the one before, up to the longest.
constexpr std::size_t kFirstStretch = 256;
constexpr std::size_t kLongestStretch = 64 * 1024;

// The first occurrence of `needle` starting at a position from `at` to `last`, all of whose bytes
// are known to lie before the terminator. No byte outside those positions' needle-long spans is read.
using FindWithin = const char* (*)(const char* at, const char* last, std::string_view needle);

const char* FindBytewise(const char* at, const char* last, std::string_view needle)
{
    for (; at <= last; ++at) {
        if (*at == needle.front() && std::memcmp(at, needle.data(), needle.size()) == 0) return at;
    }
    return nullptr;
}

#if defined(__SSE2__)
// The two bytes of the needle that every position is looked at for first, by their offsets in it. Of
// a tag, these are the first and last letters of its name, not its brackets, which open and close
// every element of the text.
struct Looks {
    explicit Looks(std::string_view needle)
        : first(needle.size() >= 4 ? 1 : 0), last(needle.size() >= 4 ? needle.size() - 2 : needle.size() - 1)
    {
    }

    std::size_t first;
    std::size_t last;
};

// The first of the candidate positions, one bit each from `at` on, where the whole needle stands.
const char* FirstWhole(const char* at, unsigned long long candidates, std::string_view needle)
{
    for (; candidates != 0; candidates &= candidates - 1) {
        const char* candidate = at + __builtin_ctzll(candidates);
        if (std::memcmp(candidate, needle.data(), needle.size()) == 0) return candidate;
    }
    return nullptr;
}

// A step of positions and its candidates, one bit each from `at` on, where both looked-at bytes
// match; no candidates once there is no full step left before the last position.
struct Step {
    const char* at;
    unsigned long long candidates;
};

// Sixty-four positions at a time, then thirty-two, up to the first step that holds a candidate.
// `Rows` looks at a step's positions in the vector rows of its instruction set; every byte it reads
// belongs to a position at or before `last`.
template <typename Rows>
[[gnu::always_inline]] inline Step NextCandidates(const char* at, const char* last, std::string_view needle)
{
    const Rows rows(needle, Looks(needle));
    for (; last - at >= 63; at += 64) {
        if (const unsigned long long candidates = rows.Candidates64(at)) return {at, candidates};
    }
    for (; last - at >= 31; at += 32) {
        if (const unsigned long long candidates = rows.Candidates32(at)) return {at, candidates};
    }
    return {at, 0};
}

// The candidates of each step compared whole, then the positions the steps leave over one by one.
// The comparisons are made outside the scan: a call within it would leave its loop no registers for
// the needle's bytes, and each step would load them afresh. The scan resumes after a step's last
// candidate.
template <Step (*kNextCandidates)(const char*, const char*, std::string_view)>
const char* FindInSteps(const char* at, const char* last, std::string_view needle)
{
    for (;;) {
        const Step step = kNextCandidates(at, last, needle);
        if (step.candidates == 0) return FindBytewise(step.at, last, needle);
        if (const char* found = FirstWhole(step.at, step.candidates, needle)) return found;
        at = step.at + (64 - __builtin_clzll(step.candidates));
    }
}

// Rows of sixteen positions, in the build's own instruction set.
class Sse2Rows {
public:
    Sse2Rows(std::string_view needle, Looks looks)
        : looks_(looks), first_(_mm_set1_epi8(needle[looks.first])), last_(_mm_set1_epi8(needle[looks.last]))
    {
    }

    // Most steps hold no candidate: one test of the four rows together tells so.
    unsigned long long Candidates64(const char* at) const
    {
        const __m128i r0 = Row(at), r1 = Row(at + 16), r2 = Row(at + 32), r3 = Row(at + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(r0, r1), _mm_or_si128(r2, r3))) == 0) return 0;
        return Bits(r0) | Bits(r1) << 16 | Bits(r2) << 32 | Bits(r3) << 48;
    }

    unsigned long long Candidates32(const char* at) const { return Bits(Row(at)) | Bits(Row(at + 16)) << 16; }

private:
    // The positions from `at` on where both looked-at bytes match.
    __m128i Row(const char* at) const
    {
        return _mm_and_si128(_mm_cmpeq_epi8(Load(at + looks_.first), first_),
                             _mm_cmpeq_epi8(Load(at + looks_.last), last_));
    }

    static __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
    static unsigned long long Bits(__m128i row) { return static_cast<unsigned>(_mm_movemask_epi8(row)); }

    Looks looks_;
    __m128i first_;
    __m128i last_;
};

// Rows of thirty-two positions, for processors that have AVX2. The build's instruction set lacks it,
// so every function that uses it is compiled for it alone and runs only where Supports says so.
class Avx2Rows {
public:
    [[gnu::target("avx2")]] Avx2Rows(std::string_view needle, Looks looks)
        : looks_(looks), first_(_mm256_set1_epi8(needle[looks.first])), last_(_mm256_set1_epi8(needle[looks.last]))
    {
    }

    [[gnu::target("avx2")]] unsigned long long Candidates64(const char* at) const
    {
        return Bits(Row(at)) | Bits(Row(at + 32)) << 32;
    }

    [[gnu::target("avx2")]] unsigned long long Candidates32(const char* at) const { return Bits(Row(at)); }

private:
    [[gnu::target("avx2")]] __m256i Row(const char* at) const
    {
        return _mm256_and_si256(_mm256_cmpeq_epi8(Load(at + looks_.first), first_),
                                _mm256_cmpeq_epi8(Load(at + looks_.last), last_));
    }

    [[gnu::target("avx2")]] static __m256i Load(const char* at)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }

    [[gnu::target("avx2")]] static unsigned long long Bits(__m256i row)
    {
        return static_cast<unsigned>(_mm256_movemask_epi8(row));
    }

    Looks looks_;
    __m256i first_;
    __m256i last_;
};

Step NextCandidatesSse2(const char* at, const char* last, std::string_view needle)
{
    return NextCandidates<Sse2Rows>(at, last, needle);
}

[[gnu::target("avx2")]] Step NextCandidatesAvx2(const char* at, const char* last, std::string_view needle)
{
    return NextCandidates<Avx2Rows>(at, last, needle);
}

// Whether the processor has AVX2 and the system saves the wide registers it works in. Asked directly,
// not through the compiler's run-time survey of every feature, which runs at each load of the
// library, and the program loads it afresh for every reply read: on a virtual machine each question
// traps to the host and costs a microsecond or more, and this asks two.
[[gnu::target("xsave")]] bool HasAvx2()
{
    unsigned eax, ebx, ecx, edx;
    __cpuid(1, eax, ebx, ecx, edx);
    if ((ecx & (bit_OSXSAVE | bit_AVX)) != (bit_OSXSAVE | bit_AVX)) return false;
    // The system's register saves take in the SSE and AVX registers.
    if ((_xgetbv(0) & 0x6) != 0x6) return false;
    // Every processor that has AVX answers this leaf.
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx & bit_AVX2) != 0;
}
#endif

FindWithin ScanOf(Scan scan)
{
    switch (scan) {
#if defined(__SSE2__)
    case Scan::kSse2: return FindInSteps<NextCandidatesSse2>;
    case Scan::kAvx2: return FindInSteps<NextCandidatesAvx2>;
#endif
    default: return FindBytewise;
    }
}

Scan Fastest()
{
    for (const Scan scan : {Scan::kAvx2, Scan::kSse2}) {
        if (Supports(scan)) return scan;
    }
    return Scan::kBytes;
}

}  // namespace

bool Supports(Scan scan)
{
    switch (scan) {
    case Scan::kBytes: return true;
#if defined(__SSE2__)
    case Scan::kSse2: return true;
    case Scan::kAvx2: return HasAvx2();
#endif
    default: return false;
    }
}

Text::Text(const char* start) : checked_(start), stretch_(kFirstStretch) {}

bool Text::CheckFurther()
{
    if (ended_) return false;
    // The text holds a terminator at or after checked_, and memchr stops at the first: nothing
    // behind it is read.
    if (const void* terminator = std::memchr(checked_, '\0', stretch_)) {
        checked_ = static_cast<const char*>(terminator);
        ended_ = true;
    } else {
        checked_ += stretch_;
        stretch_ = std::min(2 * stretch_, kLongestStretch);
    }
    return true;
}

bool Text::Holds(const char* at, std::size_t length)
{
    // A search may start beyond the bytes checked so far: they are checked up to it first.
    while (checked_ < at || static_cast<std::size_t>(checked_ - at) < length) {
        if (!CheckFurther()) return false;
    }
    return true;
}

const char* Text::Find(const char* from, std::string_view needle)
{
    // Chosen at the first search after the library is loaded.
    static const Scan fastest = Fastest();
    return Find(from, needle, fastest);
}

const char* Text::Find(const char* from, std::string_view needle, Scan scan)
{
    if (needle.empty()) return from;
    const FindWithin findWithin = ScanOf(scan);
    for (const char* at = from; Holds(at, needle.size());) {
        const char* last = checked_ - needle.size();
        if (const char* found = findWithin(at, last, needle)) return found;
        at = last + 1;
    }
    return nullptr;
}

}  // namespace text_search
