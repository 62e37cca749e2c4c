// The simulated bidders: each open auction draws its next bid from a random stream of its own, so that
// a run is the same for the same seed however the clock is moved (bids come more often as the end nears).
#pragma once

#include <cstdint>

#include "sim/listing.h"

namespace sim {

struct CrowdState {
    std::uint64_t random = 0;
    double heat = 1;  // popular listings draw bids more often
    JstSeconds nextBidAt = 0;
};

class BidderCrowd {
public:
    BidderCrowd(std::uint64_t seed, bool active) : seed_(seed), active_(active) {}

    CrowdState Start(const Listing& listing, JstSeconds now) const;
    // Places the bids that fall due up to `now`.
    void CatchUp(Listing& listing, CrowdState& state, JstSeconds now) const;
    // Draws the next bid afresh, after the listing's end time was moved.
    void Reschedule(const Listing& listing, CrowdState& state, JstSeconds now) const;

private:
    std::uint64_t seed_;
    bool active_;
};

}  // namespace sim
