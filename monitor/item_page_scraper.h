// What one poll does with the fetched pages once they are converted: the five values of the item page
// in either layout, the nickname among the winning candidates, and the final minutes of the auction.
#pragma once

#include <string_view>

#include "monitor/candidate_rows.h"
#include "monitor/label_value.h"
#include "platform/codepage/codepage.h"

// The scrapers' result: all five values read, or 255 down to 251 for the first label missing in the
// order read, the values before it stored and neither the buy-it-now price nor the candidate text
// touched.
inline constexpr int kScrapeComplete = 1;
// ScrapeItemPage's code when the page has the primary current price but no primary time-left label:
// the page is of the alternate layout.
inline constexpr int kAlternateLayoutSign = 254;

// The primary layout, whose item page also lists the winning candidates.
int ScrapeItemPage(std::string_view page);
// The alternate layout; its candidates stand on the bid list page.
int ScrapeItemPageAlt(std::string_view page);
// The bid list page of the alternate layout.
void ScanBidListPage(std::string_view page);

// True for a time left of "5分" to "1分" exactly; "終了" sets auctionEnded.
bool IsFinalMinutes(const AnsiString& timeLeft);
