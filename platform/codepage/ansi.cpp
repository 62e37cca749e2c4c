#include "platform/codepage/codepage.h"

AnsiString Ansi(std::string_view utf8) { return codepage::Utf16ToCp932(codepage::Utf8ToUtf16(utf8)); }
