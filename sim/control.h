// The control interface for tests and demos, on the simulator's own port under /control/: bids as a
// nickname, an item's time left, the service's status switches, the clock, and faults of the next replies.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "sim/auction_house.h"
#include "sim/faults.h"
#include "sim/query.h"
#include "sim/search.h"
#include "sim/sim_clock.h"

namespace sim {

struct ControlTargets {
    AuctionHouse& house;
    SimClock& clock;
    std::atomic<ServiceMode>& mode;
    FaultPlan& faults;
};

struct ControlReply {
    int status = 200;
    std::string text;
};

// `action` is the path after "/control/".
ControlReply HandleControl(std::string_view action, const Query& query, ControlTargets targets);

// The lines that `--help` and the README show.
extern const char kControlHelp[];

}  // namespace sim
