// The state of every listing as the simulated clock moves: the simulated bidders' bids and those placed
// through the control interface. Safe to use from the server's threads.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bidder_crowd.h"
#include "sim/listing.h"
#include "sim/sim_clock.h"

namespace sim {

// The listings as they stand at `now`.
struct Market {
    JstSeconds now = 0;
    std::vector<Listing> listings;
};

struct ListingAt {
    JstSeconds now = 0;
    Listing listing;
};

enum class BidResult { Accepted, BoughtOut, TooLow, Ended, NoSuchItem };

struct BidOutcome {
    BidResult result;
    Yen minimum = 0;  // the least acceptable bid, for TooLow
};

class AuctionHouse {
public:
    AuctionHouse(std::vector<Listing> listings, SimClock& clock, BidderCrowd crowd);

    Market Snapshot();
    std::optional<ListingAt> Find(std::string_view itemCode);
    BidOutcome PlaceBid(std::string_view itemCode, const std::string& nickname, Yen price);
    // Moves the end of the auction to `seconds` from now (0 ends it at once); false for an unknown item.
    bool SetTimeLeft(std::string_view itemCode, JstSeconds seconds);

private:
    // Brings every listing up to the clock; called with the lock held.
    JstSeconds CatchUp();
    std::size_t IndexOf(std::string_view itemCode) const;

    std::mutex mutex_;
    SimClock& clock_;
    const BidderCrowd crowd_;
    std::vector<Listing> listings_;
    std::vector<CrowdState> crowdStates_;
};

}  // namespace sim
