// glibc's "CP932" iconv module as the base of the code page 932 tables.
#pragma once

#include "platform/codepage/iconv/cp932_table.h"

namespace codepage {

// Fills the single bytes, the two-byte codes of the lead bytes marked in `table.isLead` and every
// UTF-16 unit as glibc converts them: U+30FB and "?" where glibc has no mapping, "?" for the
// surrogates. Throws std::runtime_error where the iconv module is missing.
void FillFromGlibc(Cp932Table& table);

}  // namespace codepage
