#include "monitor/candidate_rows.h"

#include "monitor/item_status.h"

namespace {

constexpr std::string_view kRowStart = "kouho.gif";

bool RowNamesNickname(std::string_view row, std::string_view nickname)
{
    const std::size_t nameAt = row.find(nickname);
    if (nameAt == std::string_view::npos) return false;
    const std::string_view name = row.substr(nameAt);
    return name.substr(0, name.find('<')) == nickname;
}

}  // namespace

bool FindCandidateRow(std::string_view text, std::string_view rowEnd, std::string_view nickname)
{
    std::size_t from = 0;
    for (int rows = 0; rows < kCandidateRowsExamined; ++rows) {
        const std::size_t rowAt = text.find(kRowStart, from);
        if (rowAt == std::string_view::npos) return false;
        const std::size_t endAt = text.find(rowEnd, rowAt);
        if (endAt == std::string_view::npos) return false;
        const std::string_view row = text.substr(rowAt, endAt - rowAt + 1);
        if (RowNamesNickname(row, nickname)) return true;
        from = endAt;
    }
    return false;
}

void DecideCandidate(bool found)
{
    if (found) {
        AlertState.wasCandidate = true;
        AlertState.dropOutPending = false;
        AlertState.dropOutSounded = false;
    }
    if (ItemStatus.currentPrice == ClosedText()) {
        ItemStatus.candidateText = ClosedText();
    } else if (found) {
        ItemStatus.candidateText = WinningCandidateText();
    } else {
        ItemStatus.candidateText = NotWinningCandidateText();
        if (AlertState.wasCandidate) {
            AlertState.dropOutPending = true;
            AlertState.wasCandidate = false;
        }
    }
}
