// glibc's "CP932" iconv module as the base of the code page 932 tables.
#pragma once

#include "platform/codepage/cp932_table.h"

namespace codepage {

// Fills every single byte, every two-byte code and every UTF-16 unit of `table` as glibc converts
// it: U+30FB and "?" where glibc has no mapping, "?" for the surrogates. Throws std::runtime_error
// where the iconv module is missing.
void FillFromGlibc(Cp932Table& table);

}  // namespace codepage
