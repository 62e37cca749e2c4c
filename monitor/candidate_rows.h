// The winning-candidate rows of an item page or a bid list page, and the candidate decision that
// follows a scan of them.
#pragma once

#include <string_view>

#include "platform/codepage/codepage.h"

inline constexpr int kCandidateRowsExamined = 100;

// Each row runs from "kouho.gif" to the first byte of the row end marker. The nickname counts for a
// row only where its first occurrence in the row is followed directly by "<". Rows are views of the
// text, so a row or a name of any length is examined whole and nothing is copied.
bool FindCandidateRow(std::string_view text, std::string_view rowEnd, std::string_view nickname);

// Sets the candidate text and moves the candidate flags; a closed auction shows its own text and
// never counts as a drop-out.
void DecideCandidate(bool found);
