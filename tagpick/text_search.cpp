#include "tagpick/text_search.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text_search {
namespace {

// The first look is short, since most searches end near where they start; each look reaches twice
// as far as the one before, up to the longest.
constexpr std::size_t kFirstStretch = 256;
constexpr std::size_t kLongestStretch = 64 * 1024;

#if defined(__SSE2__)
// The positions of one row of sixteen where the two looked-at bytes match.
__m128i RowMatches(const char* firsts, const char* lasts, __m128i firstByte, __m128i lastByte)
{
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(firsts)), firstByte),
                         _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lasts)), lastByte));
}

unsigned long long RowBits(__m128i matches) { return static_cast<unsigned>(_mm_movemask_epi8(matches)); }
#endif

// The first of the candidate positions, one bit each from `at` on, where the whole needle stands.
const char* FirstWhole(const char* at, unsigned long long candidates, std::string_view needle)
{
    for (; candidates != 0; candidates &= candidates - 1) {
        const char* candidate = at + __builtin_ctzll(candidates);
        if (std::memcmp(candidate, needle.data(), needle.size()) == 0) return candidate;
    }
    return nullptr;
}

// The first occurrence of `needle` starting at a position from `at` to `last`, all of whose bytes
// are known to lie before the terminator.
const char* FindWithin(const char* at, const char* last, std::string_view needle)
{
    const std::size_t length = needle.size();
#if defined(__SSE2__)
    // Sixty-four positions at a time, as four rows of sixteen, then thirty-two: those where two
    // chosen bytes of the needle match are compared whole. Of a tag, these are the first and last
    // letters of its name, not its brackets, which open and close every element of the text.
    const std::size_t firstLook = length >= 4 ? 1 : 0;
    const std::size_t lastLook = length >= 4 ? length - 2 : length - 1;
    constexpr std::ptrdiff_t kRow = 16;
    const __m128i firstByte = _mm_set1_epi8(needle[firstLook]);
    const __m128i lastByte = _mm_set1_epi8(needle[lastLook]);
    const auto row = [&](std::ptrdiff_t n) {
        return RowMatches(at + firstLook + n * kRow, at + lastLook + n * kRow, firstByte, lastByte);
    };
    for (; last - at >= 4 * kRow - 1; at += 4 * kRow) {
        const __m128i r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(r0, r1), _mm_or_si128(r2, r3))) == 0) continue;
        const unsigned long long candidates =
            RowBits(r0) | RowBits(r1) << kRow | RowBits(r2) << 2 * kRow | RowBits(r3) << 3 * kRow;
        if (const char* found = FirstWhole(at, candidates, needle)) return found;
    }
    for (; last - at >= 2 * kRow - 1; at += 2 * kRow) {
        const __m128i r0 = row(0), r1 = row(1);
        if (_mm_movemask_epi8(_mm_or_si128(r0, r1)) == 0) continue;
        if (const char* found = FirstWhole(at, RowBits(r0) | RowBits(r1) << kRow, needle)) return found;
    }
#endif
    for (; at <= last; ++at) {
        if (*at == needle.front() && std::memcmp(at, needle.data(), length) == 0) return at;
    }
    return nullptr;
}

}  // namespace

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
    if (needle.empty()) return from;
    for (const char* at = from; Holds(at, needle.size());) {
        const char* last = checked_ - needle.size();
        if (const char* found = FindWithin(at, last, needle)) return found;
        at = last + 1;
    }
    return nullptr;
}

}  // namespace text_search
