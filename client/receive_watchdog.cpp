#include "client/receive_watchdog.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// One reusable watchdog thread; all fields are guarded by the pool's mutex.
struct WatchdogThread {
    std::condition_variable handed;
    std::optional<WatchdogJob> next;     // handed over, not taken yet
    std::optional<WatchdogJob> running;  // the watchdog it runs

    // A thread sleeping out a deadline is never woken early: that would cost the fetch about as
    // much as a new thread. A watchdog due no earlier waits behind it instead, as the thread is
    // free by then (an injected pause neither ends at its deadline nor waits), and one handed over
    // earlier but moot gives way.
    bool CanTake(const WatchdogJob& job) const
    {
        if (next && !next->moot()) return false;
        return !running || (!job.pause && !running->pause && running->due() <= job.due());
    }
};

class WatchdogPool {
public:
    void Start(WatchdogJob job)
    {
        std::lock_guard lock(mutex_);
        for (const auto& thread : threads_) {
            if (thread->CanTake(job)) {
                thread->next = std::move(job);
                thread->handed.notify_one();  // a thread that is sleeping out a deadline is not waiting here
                return;
            }
        }
        WatchdogThread& thread = *threads_.emplace_back(std::make_unique<WatchdogThread>());
        thread.next = std::move(job);
        try {
            std::thread([this, &thread] { Run(thread); }).detach();
        } catch (const std::system_error&) {
            // No thread, no deadline: the body is read to its end or until the layer fails.
            threads_.pop_back();
        }
    }

    std::size_t Threads()
    {
        std::lock_guard lock(mutex_);
        return threads_.size();
    }

private:
    [[noreturn]] void Run(WatchdogThread& self)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            self.handed.wait(lock, [&] { return self.next.has_value(); });
            self.running = std::exchange(self.next, std::nullopt);
            const WatchdogJob& job = *self.running;  // stays put until this thread resets it
            lock.unlock();
            ReceiveWatchdog(job.mark, job.deadline, job.pause, job.started);
            lock.lock();
            self.running.reset();
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<WatchdogThread>> threads_;
};

// Never destroyed: idle threads wait on it until the process ends, and keep no one waiting.
WatchdogPool& Pool()
{
    static WatchdogPool* const pool = new WatchdogPool;
    return *pool;
}

}  // namespace

void StartReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, Pause pause)
{
    Pool().Start({std::move(mark), deadline, std::move(pause), std::chrono::steady_clock::now()});
}

std::size_t ReceiveWatchdogThreads() { return Pool().Threads(); }
