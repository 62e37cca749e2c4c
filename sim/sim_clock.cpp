/*
 * Computes the time as the start plus steady-clock seconds multiplied by the speed, cut to whole
 * seconds, plus the atomic sum of advances.
 */
#include "sim/sim_clock.h"

namespace sim {

SimClock::SimClock(JstSeconds start, double speed)
    : realStart_(std::chrono::steady_clock::now()), start_(start), speed_(speed)
{
}

JstSeconds SimClock::Now() const
{
    const std::chrono::duration<double> real = std::chrono::steady_clock::now() - realStart_;
    return start_ + static_cast<JstSeconds>(real.count() * speed_) + advanced_.load();
}

void SimClock::Advance(JstSeconds seconds) { advanced_ += seconds; }

}  // namespace sim
