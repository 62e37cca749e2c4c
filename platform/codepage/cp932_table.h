// The code page 932 lookup tables behind Cp932ToUtf16 and Utf16ToCp932.
#pragma once

#include <array>
#include <cstdint>

namespace codepage {

struct Cp932Table {
    // Bytes 0x81..0x9F and 0xE0..0xFC open a two-byte code.
    std::array<bool, 256> isLead{};
    // Decoding: single bytes by value, two-byte codes by (lead << 8 | trail); U+30FB where undefined.
    std::array<char16_t, 256> single{};
    std::array<char16_t, 0x10000> pair{};
    // Encoding: the code for each UTF-16 unit, one byte (< 0x100) or two; "?" where there is none.
    std::array<std::uint16_t, 0x10000> code{};
};

// Built once, at first use; safe to call from any thread.
const Cp932Table& Cp932();

inline constexpr char16_t kUnicodeDefault = u'\u30FB';
inline constexpr std::uint16_t kAnsiDefault = '?';

}  // namespace codepage
