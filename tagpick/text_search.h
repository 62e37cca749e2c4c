// Substring search in a NUL-terminated text whose length is never taken as a whole: the terminator
// is looked for only as far as the searches have come.
#pragma once

#include <cstddef>
#include <string_view>

namespace text_search {

// How a search goes through the bytes known to lie before the terminator: one position at a time,
// or many at once with the processor's vector instructions. Each finds the same occurrences and
// reads the same bytes at most; a search takes the fastest that the build and the processor have,
// chosen once. Named here so that the tests can hold each to the same results.
enum class Scan { kBytes, kSse2, kAvx2 };

// Whether this build, on this processor, can search so.
bool Supports(Scan scan);

// A text as one call's searches see it. Every search of a call goes through the same object, so the
// bytes already known to lie before the terminator are not looked at again.
class Text {
public:
    explicit Text(const char* start);

    // Whether the `length` bytes from `at` on all lie before the terminator (`at` within the text).
    bool Holds(const char* at, std::size_t length);

    // The first occurrence of `needle` at or after `from`, or nullptr; an empty needle occurs at `from`.
    const char* Find(const char* from, std::string_view needle);
    // The same through the given scan, which the processor must support.
    const char* Find(const char* from, std::string_view needle, Scan scan);

private:
    // Looks for the terminator in the next stretch; false once it has been found.
    bool CheckFurther();

    const char* checked_;  // the bytes before it lie before the terminator; the terminator once found
    bool ended_ = false;
    std::size_t stretch_;  // how far the next look reaches
};

}  // namespace text_search
