/*
 * Draws the simulated bids. Start gives each listing a random stream, a heat and the time of its
 * first bid. CatchUp then places the bids that have come due, each stamped with its own time and
 * not with `now`, so the size of the clock's steps does not show in them. Reschedule replaces the
 * pending time with a new draw from the same stream.
 */
#include "sim/bidder_crowd.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

namespace sim {

namespace {

constexpr std::string_view kNicknames[] = {
    "kumagoro",     "mikan_hime",   "tetsu-2010", "nekojarashi", "ぽんた",     "yamabiko77",
    "sora_iro",     "hanabi-kun",   "くるみぱん", "mori_no_ki",  "zenmai",     "ginga-tetsu",
    "kotatsu_neko", "tanuki_ya",    "どんぐり坊", "umibozu",     "satsuki88",  "kaminari",
    "tsubame_go",   "oden-daisuki", "みかん箱",   "fukurou",     "hoshizora",  "kappa_maki",
    "shiratama",    "yuzu_pon",     "かもめ便",   "aozora-51",   "tonbo_dama", "sakura-mochi",
    "ramune_x",     "kinoko_yama",  "ひよこ豆",   "chikuwa",     "momiji_ga",  "natsumikan",
};

std::uint64_t Next(std::uint64_t& state)
{
    // SplitMix64: small, fast, and the same on every platform.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// std::hash may differ between standard libraries, which would change each listing's stream.
std::uint64_t HashCode(std::string_view text)
{
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// An exponentially distributed gap whose mean is half the remaining time, but at least 15 s,
// divided by heat. With 3600 s left and heat 1 the mean is 1800, and a uniform draw of 0.5 gives 1
// + 1247 = 1248. The added 1 makes CatchUp move on with each bid.
JstSeconds DrawGap(std::uint64_t& random, double heat, JstSeconds remaining)
{
    const double mean = std::max(15.0, static_cast<double>(remaining) * 0.5) / heat;
    const double uniform = static_cast<double>((Next(random) >> 11) + 1) * 0x1.0p-53;  // in (0, 1]
    return 1 + static_cast<JstSeconds>(-std::log(uniform) * mean);
}

}  // namespace

CrowdState BidderCrowd::Start(const Listing& listing, JstSeconds now) const
{
    CrowdState state;
    state.random = seed_ ^ HashCode(listing.itemCode);
    // No bids give 0.5, 4 give 1, and 16 or more give 2.5; later bids do not change it.
    state.heat = 0.5 + static_cast<double>(std::min<std::size_t>(listing.bids.size(), 16)) / 8;
    Reschedule(listing, state, now);
    return state;
}

void BidderCrowd::Reschedule(const Listing& listing, CrowdState& state, JstSeconds now) const
{
    state.nextBidAt = now + DrawGap(state.random, state.heat, listing.endTime - now);
}

void BidderCrowd::CatchUp(Listing& listing, CrowdState& state, JstSeconds now) const
{
    if (!active_) return;
    // A buyout sets endTime to the bid's own time, so the next draw falls after it and the loop
    // ends.
    while (state.nextBidAt <= now && state.nextBidAt < listing.endTime) {
        const JstSeconds at = state.nextBidAt;
        const std::size_t pick = Next(state.random) % std::size(kNicknames);
        std::string_view nickname = kNicknames[pick];
        if (!listing.bids.empty() && listing.bids.back().nickname == nickname)
            nickname = kNicknames[(pick + 1) % std::size(kNicknames)];
        const Yen steps = static_cast<Yen>(Next(state.random) % 3);
        Yen price = MinimumBid(listing) + steps * BidIncrement(CurrentPrice(listing));
        if (listing.blowPrice != 0 && price >= listing.blowPrice) {
            price = listing.blowPrice;
            listing.endTime = at;  // bought at the buy-it-now price: the auction ends here
        }
        listing.bids.push_back({std::string(nickname), price, at});
        state.nextBidAt = at + DrawGap(state.random, state.heat, listing.endTime - at);
    }
}

}  // namespace sim
