// Code page conversions as Windows performs them without flags: code page 932 (Japanese ANSI) to and
// from UTF-16, and UTF-8 to UTF-16. The rest of the system keeps its texts as code page 932 bytes.
#pragma once

#include <string>
#include <string_view>

// A byte string in the ANSI code page (932): URLs, store fields, labels, messages.
using AnsiString = std::string;

namespace codepage {

// MultiByteToWideChar(932, 0): undefined codes become U+30FB; a lead byte at the end of the text,
// or before a NUL (which stays), becomes U+30FB as well.
std::u16string Cp932ToUtf16(std::string_view bytes);

// WideCharToMultiByte(932, 0): best fit included (U+00E9 gives "e"), "?" for anything without a form,
// one per UTF-16 unit (a surrogate pair gives "??").
std::string Utf16ToCp932(std::u16string_view text);

// MultiByteToWideChar(CP_UTF8, 0): each malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);

// UTF-16 to UTF-8 for the user interface boundary; lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace codepage

// A Japanese literal written readably in UTF-8 source, as the code page 932 text the system uses.
AnsiString Ansi(std::string_view utf8);
