// The auction site's pages of one listing, in UTF-8 (converted to EUC-JP on the way out): the item page
// in the listing's layout and its bid list page.
#pragma once

#include <string>

#include "sim/auction_house.h"

namespace sim {

// "3日", "5時間", "10分", "45秒" (ASCII digits), "終了" once the time is up.
std::string TimeLeftText(JstSeconds remaining);
// "12,500円"
std::string PriceText(Yen price);

std::string ItemPage(const ListingAt& item);
std::string BidListPage(const ListingAt& item);

}  // namespace sim
