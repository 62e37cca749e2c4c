#include "client/receive_watchdog.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/threads/idle_pool.h"

void TimeoutMark::Set()
{
    State expected = State::reading;
    if (state_.compare_exchange_strong(expected, State::timedOut)) interrupt_.request_stop();
}

void ReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, const Pause& pause,
                     std::chrono::steady_clock::time_point started)
{
    if (pause) {
        pause(deadline);
    } else {
        std::this_thread::sleep_until(started + deadline);
    }
    mark->Set();
}

namespace {

struct WatchdogJob {
    std::shared_ptr<TimeoutMark> mark;
    std::chrono::milliseconds deadline;
    Pause pause;
    std::chrono::steady_clock::time_point started;

    std::chrono::steady_clock::time_point due() const { return started + deadline; }
    // Its attempt has ended: running it would change nothing. An injected pause is always run.
    bool moot() const { return !pause && mark->Ended(); }
};

// A thread of the pool while it runs watchdogs, one after another; guarded by the watchdogs' mutex.
struct WatchdogThread {
    std::optional<WatchdogJob> running;  // the watchdog it runs
    std::optional<WatchdogJob> next;     // handed over, not taken yet

    // A thread sleeping out a deadline is never woken early: that would cost the fetch about as
    // much as a new thread. A watchdog due no earlier waits behind it instead, as the thread is
    // free by then (an injected pause neither ends at its deadline nor waits), and one handed over
    // earlier but moot gives way.
    bool CanTake(const WatchdogJob& job) const
    {
        if (next && !next->moot()) return false;
        return !job.pause && !running->pause && running->due() <= job.due();
    }
};

// The watchdogs' threads come from the process's pool of idle threads and go back to it once they
// have nothing left to wait out.
class Watchdogs {
public:
    void Start(WatchdogJob job)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& thread : busy_) {
            if (thread->CanTake(job)) {
                thread->next = std::move(job);
                return;
            }
        }
        WatchdogThread& thread = *busy_.emplace_back(std::make_unique<WatchdogThread>());
        thread.running = std::move(job);
        if (!threads::RunOnIdleThread([this, &thread] { Run(thread); })) {
            // No thread, no deadline: the body is read to its end or until the layer fails.
            busy_.pop_back();
            return;
        }
        mostAtOnce_ = std::max(mostAtOnce_, busy_.size());
    }

    std::size_t MostAtOnce()
    {
        const std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    void Run(WatchdogThread& self)
    {
        std::unique_lock lock(mutex_);
        while (self.running) {
            const WatchdogJob& job = *self.running;  // stays put until this thread replaces it
            lock.unlock();
            ReceiveWatchdog(job.mark, job.deadline, job.pause, job.started);
            lock.lock();
            self.running = std::exchange(self.next, std::nullopt);
        }
        std::erase_if(busy_, [&](const auto& thread) { return thread.get() == &self; });
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<WatchdogThread>> busy_;
    std::size_t mostAtOnce_ = 0;
};

// Never destroyed: a watchdog may still be sleeping out its deadline when the process ends.
Watchdogs& TheWatchdogs()
{
    static Watchdogs* const watchdogs = new Watchdogs;
    return *watchdogs;
}

}  // namespace

void StartReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, Pause pause)
{
    TheWatchdogs().Start({std::move(mark), deadline, std::move(pause), std::chrono::steady_clock::now()});
}

std::size_t ReceiveWatchdogThreads() { return TheWatchdogs().MostAtOnce(); }
