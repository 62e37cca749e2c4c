// The two web service request URLs and the encoding of the search keyword. Nothing here keeps state
// or fails: the commands have validated the inputs before composing.
#pragma once

#include <optional>

#include "platform/codepage/codepage.h"

// Code page 932 text to UTF-8, each UTF-16 unit encoded by itself; the text ends at its first NUL.
AnsiString AnsiToUtf8(const AnsiString& text);

// Every byte of the keyword's UTF-8 form as "%XX" (upper-case hexadecimal), letters and digits
// included; empty for an empty keyword.
AnsiString EncodeKeyword(const AnsiString& keyword);

struct SearchRequest {
    AnsiString encodedKeyword;  // from EncodeKeyword
    int sortCode = 0;           // 1 to 7; anything else sends no sort order
    std::optional<int> page;    // absent for a new search
    AnsiString minItemPrice;    // as typed; empty: no bound
    AnsiString maxItemPrice;
    bool y1startFlag = false;
    bool blowFlag = false;
    bool anonymityFlag = false;
    bool postageFlag = false;
    bool closedFlag = false;
};

// The typed values (prices, item code) go in untrimmed, every byte but letters, digits and "-._~" as
// "%XX", so that none can add a parameter.
AnsiString ComposeSearchUrl(const SearchRequest& request);

AnsiString ComposeItemCodeUrl(const AnsiString& itemCode);
