// The receive watchdog of one API fetch attempt: it waits out the attempt's deadline and then marks
// the attempt timed out, if it is still reading. Watchdogs run on reusable threads, as starting a
// thread per attempt would cost more than a quick loopback reply.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

inline constexpr std::chrono::milliseconds kReceiveDeadline{5000};

// The time-out mark of one attempt. The watchdog can set it only while its attempt is still in its
// read loop; a watchdog that wakes after its attempt has ended, possibly during a later attempt or
// a later fetch, changes nothing.
class TimeoutMark {
public:
    // The watchdog: marks the attempt timed out if it is still reading, and interrupts its read.
    void Set();
    // Requested once the mark is set: ends the attempt's read in progress.
    std::stop_token Interruption() const { return interrupt_.get_token(); }
    // The read loop, after every read.
    bool IsSet() const { return state_.load() == State::timedOut; }
    // The attempt leaves its read loop; true when it had timed out by then.
    bool End() { return state_.exchange(State::ended) == State::timedOut; }
    bool Ended() const { return state_.load() == State::ended; }

private:
    enum class State { reading, timedOut, ended };
    std::atomic<State> state_{State::reading};
    std::stop_source interrupt_;
};

// How the watchdog waits out the deadline; empty: the real clock.
using Pause = std::function<void(std::chrono::milliseconds)>;

// The body of one watchdog: waits until deadline has passed since started (an injected pause is
// handed the deadline instead), then marks the attempt.
void ReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, const Pause& pause,
                     std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now());

// Hands the watchdog to a watchdog thread that is free by its deadline, or to an idle thread of the
// process's pool when none is; the fetch never waits for it. When no thread can be started the
// attempt reads without a deadline.
void StartReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, Pause pause);

// The most threads that watchdogs have held at one time. A thread still waiting out one deadline
// takes the next watchdog once the attempt it holds for later has ended, so this follows the
// attempts reading at one time, not their number.
std::size_t ReceiveWatchdogThreads();
