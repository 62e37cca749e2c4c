// The code page 932 lookup tables behind Cp932ToUtf16 and Utf16ToCp932.
#pragma once

#include <array>
#include <cstdint>

namespace codepage {

// What undefined codes decode to, and what characters without a code encode to.
inline constexpr char16_t kUnicodeDefault = u'\u30FB';
inline constexpr std::uint16_t kAnsiDefault = '?';

struct Cp932Table {
    // Bytes 0x81..0x9F and 0xE0..0xFC open a two-byte code.
    std::array<bool, 256> isLead{};
    // Decoding: single bytes by value, two-byte codes by (lead << 8 | trail).
    std::array<char16_t, 256> single{};
    std::array<char16_t, 0x10000> pair{};
    // Encoding: the code of each UTF-16 unit, one byte (below 0x100) or two (lead << 8 | trail).
    std::array<std::uint16_t, 0x10000> code{};
};

// Built once, at first use; safe to call from any thread.
const Cp932Table& Cp932();

}  // namespace codepage
