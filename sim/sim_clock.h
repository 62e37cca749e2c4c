// The simulated clock: starts at a given instant and runs at a given multiple of real time (0 holds it
// still); the control interface moves it forward by hand.
#pragma once

#include <atomic>
#include <chrono>

#include "sim/jst_time.h"

namespace sim {

class SimClock {
public:
    SimClock(JstSeconds start, double speed);

    JstSeconds Now() const;
    void Advance(JstSeconds seconds);

private:
    const std::chrono::steady_clock::time_point realStart_;
    const JstSeconds start_;
    const double speed_;
    std::atomic<JstSeconds> advanced_{0};
};

}  // namespace sim
