// Test double: the pauses between attempts at a held file return at once and move a clock of their
// own; after each, the test's action runs with the time paused so far (to let go of the file, say).
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "platform/file/win32/file_services.h"

namespace file::testing {

class TestRetryClock : public RetryClock {
public:
    using AfterPause = std::function<void(std::chrono::milliseconds pausedSoFar)>;

    explicit TestRetryClock(AfterPause afterPause = {}) : afterPause_(std::move(afterPause)) {}

    std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::time_point{} + paused_; }
    void Pause(std::chrono::milliseconds length) override
    {
        paused_ += length;
        if (afterPause_) afterPause_(paused_);
    }

    std::chrono::milliseconds Paused() const { return paused_; }

private:
    AfterPause afterPause_;
    std::chrono::milliseconds paused_{0};
    service::ScopedReplacement<RetryClock> replacement_{*this};
};

}  // namespace file::testing
