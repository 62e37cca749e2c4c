// Character references in the element texts of a reply. The library hands each text over exactly as
// it stands between its tags, so an item named "A&B" arrives as "A&amp;B"; the readers decode it.
#pragma once

#include <string_view>

#include "platform/codepage/codepage.h"

// The text (code page 932) with the five predefined entities and the decimal and hexadecimal
// character references replaced by what they stand for; a numeric reference goes through the code
// page conversion, so a character that code page 932 cannot hold becomes what the conversion gives
// for it. What is not a whole, well-formed reference to a character XML allows stays as it is.
AnsiString DecodeCharacterReferences(std::string_view text);
