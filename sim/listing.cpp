/*
 * Derives prices, bid steps and rankings from a listing's bids, keeping no state of its own. The
 * functions lean on the bids being in rising order: the last one is the current price, and a walk
 * from the back meets the highest first.
 */
#include "sim/listing.h"

#include <algorithm>

namespace sim {

Yen CurrentPrice(const Listing& listing)
{
    return listing.bids.empty() ? listing.startPrice : listing.bids.back().price;
}

Yen ShownPrice(const Listing& listing) { return listing.closed ? listing.startPrice : CurrentPrice(listing); }

// The end time itself already counts as ended.
bool HasEnded(const Listing& listing, JstSeconds now) { return now >= listing.endTime; }

bool IsOneYenStart(const Listing& listing) { return listing.startPrice == 1; }

bool HasFreePostage(const Listing& listing) { return listing.postageFlag == 0; }

Yen BidIncrement(Yen price)
{
    // Each bound belongs to the higher step: after 999 the next bid is 1009, after 1000 it is
    // 1100.
    if (price < 1000) return 10;
    if (price < 5000) return 100;
    if (price < 10000) return 250;
    if (price < 50000) return 500;
    return 1000;
}

Yen MinimumBid(const Listing& listing)
{
    // The first bid may equal the start price; only later ones need a step on top.
    if (listing.bids.empty()) return listing.startPrice;
    const Yen current = CurrentPrice(listing);
    return current + BidIncrement(current);
}

std::vector<Bid> BestBidPerBidder(const Listing& listing)
{
    std::vector<Bid> best;
    // Bids rise, so a bidder's last bid is the best one.
    for (auto bid = listing.bids.rbegin(); bid != listing.bids.rend(); ++bid) {
        // Bids A 100, B 110, A 120 give A 120, B 110: A's older bid is skipped.
        const bool seen =
            std::any_of(best.begin(), best.end(), [&](const Bid& b) { return b.nickname == bid->nickname; });
        if (!seen) best.push_back(*bid);
    }
    return best;
}

std::vector<Bid> WinningCandidates(const Listing& listing)
{
    std::vector<Bid> best = BestBidPerBidder(listing);
    if (best.size() > static_cast<std::size_t>(listing.quantity)) best.resize(listing.quantity);
    return best;
}

}  // namespace sim
