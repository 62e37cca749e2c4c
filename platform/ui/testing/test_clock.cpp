/*
 * A clock that moves only through Pause in immediate mode or Advance, with one mutex guarding its
 * state and one condition variable serving both paused threads and WaitForPaused.
 */
#include "platform/ui/testing/test_clock.h"

namespace ui::testing {

void TestClock::Pause(int milliseconds, const StopSignal& stop)
{
    std::unique_lock lock(mutex_);
    pauses_.push_back(milliseconds);
    // A raised stop leaves the request recorded but the clock unmoved.
    if (stop.IsRaised()) return;
    if (mode_ == Mode::Immediate) {
        now_ += milliseconds;
        return;
    }
    const long long end = now_ + milliseconds;
    ++paused_;
    changed_.notify_all();
    // Returns on reaching end or on stop, so paused_ drops either way.
    changed_.wait(lock, stop.Token(), [&] { return now_ >= end; });
    --paused_;
}

long long TestClock::Now() const
{
    std::lock_guard lock(mutex_);
    return now_;
}

std::vector<int> TestClock::Pauses() const
{
    std::lock_guard lock(mutex_);
    return pauses_;
}

void TestClock::Advance(int milliseconds)
{
    std::lock_guard lock(mutex_);
    now_ += milliseconds;
    changed_.notify_all();
}

void TestClock::WaitForPaused(int threads)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return paused_ >= threads; });
}

}  // namespace ui::testing
