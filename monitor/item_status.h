// What the scrapers read from the watched item's pages, the candidate and alert flags, and the
// nickname looked for. Written on the polling thread; reset by the status window as it initialises.
#pragma once

#include "platform/codepage/codepage.h"

struct ItemStatusFields {
    AnsiString blowPrice;
    AnsiString currentPrice;
    AnsiString timeLeft;
    AnsiString quantity;
    AnsiString bidCount;
    AnsiString startPrice;
    AnsiString candidateText;  // one of the three texts below, or empty; not emptied per poll

    bool operator==(const ItemStatusFields&) const = default;
};

struct AlertFlags {
    bool wasCandidate = false;
    bool dropOutPending = false;
    bool dropOutSounded = false;
    bool auctionEnded = false;
    bool windowBeepDone = false;
    bool firstDisplayDone = false;

    bool operator==(const AlertFlags&) const = default;
};

extern ItemStatusFields ItemStatus;
extern AlertFlags AlertState;
extern AnsiString watchNickname;

// The candidate texts, as code page 932.
inline const AnsiString& WinningCandidateText()
{
    static const AnsiString text = Ansi("落札候補");
    return text;
}

inline const AnsiString& NotWinningCandidateText()
{
    static const AnsiString text = Ansi("落札候補外");
    return text;
}

// Also what the current price reads on a sealed-bid auction.
inline const AnsiString& ClosedText()
{
    static const AnsiString text = Ansi("クローズド");
    return text;
}
