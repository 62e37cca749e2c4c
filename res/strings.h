// The string table, and LoadString over it.
#pragma once

#include "platform/codepage/codepage.h"

namespace res {

// The entry's text as code page 932; empty for an id the table does not hold.
AnsiString LoadString(int id);

}  // namespace res
