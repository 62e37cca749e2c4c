// Test double for pauses: a clock of its own that pauses advance, either at once or when the test
// says so, so that no test waits for real time.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/ui/pause.h"

namespace ui::testing {

class TestClock : public PauseService {
public:
    enum class Mode {
        Immediate,  // a pause moves the clock on by its length and returns
        Manual,     // a pause waits until Advance has moved the clock past its end, or stop is raised
    };

    explicit TestClock(Mode mode = Mode::Immediate) : mode_(mode) {}

    void Pause(int milliseconds, const StopSignal& stop) override;

    long long Now() const;            // milliseconds since the clock was made
    std::vector<int> Pauses() const;  // the lengths asked for, in order

    // Manual mode.
    void Advance(int milliseconds);
    void WaitForPaused(int threads);  // until that many threads wait in a pause

private:
    Mode mode_;
    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    long long now_ = 0;
    int paused_ = 0;
    std::vector<int> pauses_;
    service::ScopedReplacement<PauseService> replacement_{*this};
};

}  // namespace ui::testing
