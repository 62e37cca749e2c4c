// One auction listing of the simulated site, and what follows from its bids at a given moment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/jst_time.h"

namespace sim {

using Yen = std::int64_t;

// The two designs of the item page: the primary one lists the winning candidates on the item page
// itself, the alternate one on the bid list page only.
enum class PageLayout { Primary, Alternate };

struct Bid {
    std::string nickname;
    Yen price = 0;
    JstSeconds time = 0;
};

struct Listing {
    std::string itemCode;
    PageLayout layout = PageLayout::Primary;
    int genreId = 0;
    std::string genre;
    std::string itemName;
    std::string seller;
    Yen startPrice = 0;
    Yen blowPrice = 0;  // 0: no buy-it-now price
    int quantity = 1;
    int taxFlag = 0;         // 0 tax extra, 1 tax included, 2 no tax, 3 tax exempt
    int postageFlag = 0;     // 1: postage charged separately; 0: postage included
    int creditCardFlag = 0;  // 1: card accepted
    bool anonymity = false;  // anonymous shipping offered
    bool closed = false;     // sealed bids: the current price is not shown
    bool imageFlag = false;
    JstSeconds startTime = 0;
    JstSeconds endTime = 0;
    std::vector<Bid> bids;  // in the order placed; each one higher than the one before
    std::string caption;
};

Yen CurrentPrice(const Listing& listing);
// The price the service tells: a sealed auction keeps its bids hidden and shows its start price.
Yen ShownPrice(const Listing& listing);
bool HasEnded(const Listing& listing, JstSeconds now);
bool IsOneYenStart(const Listing& listing);
bool HasFreePostage(const Listing& listing);

// The step by which a bid must beat the current price.
Yen BidIncrement(Yen price);
// The least price a new bid may offer.
Yen MinimumBid(const Listing& listing);

// The best bid of each bidder, best first (earlier first among equal prices).
std::vector<Bid> BestBidPerBidder(const Listing& listing);
// The bidders who would win now: the best `quantity` of BestBidPerBidder.
std::vector<Bid> WinningCandidates(const Listing& listing);

}  // namespace sim
