// Reading one value after its label on a converted page: a byte search, then a fixed window.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/codepage/codepage.h"

// Everything after the label is read inside this many bytes from the label's start.
inline constexpr std::size_t kLabelWindow = 500;

struct ValueRule {
    bool stopAtParen = false;  // "(" ends the value as well as "<"
    bool skipCaption = false;  // the first text run after the label, and the tag that closes it, are skipped
};

// The value after the first occurrence of the label: past the first ">" of the window, past ":" bytes
// and whole tags (and the caption, where the rule says), up to the first stop byte or the window's end.
// Empty where the window ends before the value starts; nothing where the label, or a ">" after it,
// is missing.
std::optional<AnsiString> ReadLabelValue(std::string_view page, std::string_view label, ValueRule rule = {});
