// The receive watchdog of one API fetch attempt: a short-lived thread that sleeps through the
// attempt's deadline and then marks the attempt timed out, if it is still reading.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

inline constexpr std::chrono::milliseconds kReceiveDeadline{5000};

// The time-out mark of one attempt. The watchdog can set it only while its attempt is still in its
// read loop; a watchdog that wakes after its attempt has ended, possibly during a later attempt or
// a later fetch, changes nothing.
class TimeoutMark {
public:
    // The watchdog: marks the attempt timed out if it is still reading.
    void Set();
    // The read loop, after every read.
    bool IsSet() const { return state_.load() == State::timedOut; }
    // The attempt leaves its read loop; true when it had timed out by then.
    bool End() { return state_.exchange(State::ended) == State::timedOut; }

private:
    enum class State { reading, timedOut, ended };
    std::atomic<State> state_{State::reading};
};

// How the watchdog waits out the deadline; empty: the real clock.
using Pause = std::function<void(std::chrono::milliseconds)>;

// The body of the watchdog thread.
void ReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, const Pause& pause);

// Starts a detached watchdog thread; the fetch never waits for it. When no thread can be started
// the attempt reads without a deadline.
void StartReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, Pause pause);
