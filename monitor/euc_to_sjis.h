// The item pages come in EUC-JP; the program works in code page 932.
#pragma once

#include <string_view>

#include "platform/codepage/codepage.h"

// Pair by pair, by the JIS X 0208 to Shift_JIS arithmetic alone, with no check beyond it: 0x8E takes
// the next byte as it is, 0x8F is copied, a pair whose second byte is outside 0xA1 to 0xFE gives two
// zero bytes, and a lead byte at the very end is paired with a zero byte.
AnsiString EucToSjis(std::string_view eucPage);

// The text before its first zero byte: what the scrapers see of a converted page, so that a
// malformed pair cuts the page there.
std::string_view UpToFirstZero(std::string_view text);
