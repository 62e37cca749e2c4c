// A stop signal that one side raises and another tests or waits on; copies share one signal.
#pragma once

#include <stop_token>

namespace ui {

class StopSignal {
public:
    void Raise() { source_.request_stop(); }
    bool IsRaised() const { return source_.stop_requested(); }
    // For waits that the signal ends (std::condition_variable_any::wait with a stop token).
    std::stop_token Token() const { return source_.get_token(); }

private:
    std::stop_source source_;
};

}  // namespace ui
