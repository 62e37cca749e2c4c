/*
 * Keeps the listings behind one mutex and moves them forward only when someone asks. After
 * construction, each public call takes the lock, reads the clock once and lets the crowd place the
 * bids due by then, before it looks at or changes a listing. Listings are handed out as copies, so
 * they stay as they were at `now` once the lock is gone. crowdStates_[i] belongs to listings_[i],
 * so the two vectors must keep the same order.
 */
#include "sim/auction_house.h"

namespace sim {

AuctionHouse::AuctionHouse(std::vector<Listing> listings, SimClock& clock, BidderCrowd crowd)
    : clock_(clock), crowd_(crowd), listings_(std::move(listings))
{
    const JstSeconds now = clock_.Now();
    for (const Listing& listing : listings_) crowdStates_.push_back(crowd_.Start(listing, now));
}

JstSeconds AuctionHouse::CatchUp()
{
    const JstSeconds now = clock_.Now();
    for (std::size_t i = 0; i < listings_.size(); ++i) crowd_.CatchUp(listings_[i], crowdStates_[i], now);
    return now;
}

std::size_t AuctionHouse::IndexOf(std::string_view itemCode) const
{
    for (std::size_t i = 0; i < listings_.size(); ++i)
        if (listings_[i].itemCode == itemCode) return i;
    return listings_.size();
}

Market AuctionHouse::Snapshot()
{
    std::lock_guard lock(mutex_);
    const JstSeconds now = CatchUp();
    return {now, listings_};
}

std::optional<ListingAt> AuctionHouse::Find(std::string_view itemCode)
{
    std::lock_guard lock(mutex_);
    const JstSeconds now = CatchUp();
    const std::size_t i = IndexOf(itemCode);
    if (i == listings_.size()) return std::nullopt;
    return ListingAt{now, listings_[i]};
}

BidOutcome AuctionHouse::PlaceBid(std::string_view itemCode, const std::string& nickname, Yen price)
{
    std::lock_guard lock(mutex_);
    const JstSeconds now = CatchUp();
    const std::size_t i = IndexOf(itemCode);
    if (i == listings_.size()) return {BidResult::NoSuchItem};
    Listing& listing = listings_[i];
    if (HasEnded(listing, now)) return {BidResult::Ended};
    if (price < MinimumBid(listing)) return {BidResult::TooLow, MinimumBid(listing)};
    // A price at or above the buy-it-now price is recorded as exactly that price: with blowPrice
    // 5000, a bid of 6000 goes in as 5000.
    if (listing.blowPrice != 0 && price >= listing.blowPrice) {
        listing.bids.push_back({nickname, listing.blowPrice, now});
        listing.endTime = now;
        return {BidResult::BoughtOut};
    }
    listing.bids.push_back({nickname, price, now});
    return {BidResult::Accepted};
}

bool AuctionHouse::SetTimeLeft(std::string_view itemCode, JstSeconds seconds)
{
    std::lock_guard lock(mutex_);
    const JstSeconds now = CatchUp();
    const std::size_t i = IndexOf(itemCode);
    if (i == listings_.size()) return false;
    listings_[i].endTime = now + seconds;
    // The pending bid was drawn for the old end time, so it is drawn again.
    crowd_.Reschedule(listings_[i], crowdStates_[i], now);
    return true;
}

}  // namespace sim
