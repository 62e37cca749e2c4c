// The hand-off of a call from another thread to the user-interface thread, which owns every window.
// A call runs only while its target window is open and the poster's stop signal is not raised; the
// poster waits for it, and the stop signal also ends the wait, so a poster is never left hanging on a
// window that has closed or on a user-interface thread that waits for the poster.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "platform/ui/stop_signal.h"

namespace ui {

namespace detail {
struct HandOffTarget;
}

class HandOff {
public:
    HandOff() = default;  // targets no window: nothing runs
    explicit HandOff(std::shared_ptr<detail::HandOffTarget> target) : target_(std::move(target)) {}

    // From any thread (on the user-interface thread itself the call runs at once). Returns true when the
    // call ran; false when it did not and never will: the window was closed or the stop signal raised
    // before its turn came, or the application ended. Once the call has started, the wait lasts until
    // it ends; a posted call that raises ends there, its window reports it, and the result is false.
    bool Run(const StopSignal& stop, const std::function<void()>& call) const;

    // The same for a call with an answer: the answer, or nothing when the call did not run.
    template <class Call, class T = std::invoke_result_t<Call&>>
    std::optional<T> Ask(const StopSignal& stop, Call call) const
    {
        std::optional<T> answer;
        Run(stop, [&] { answer.emplace(call()); });
        return answer;
    }

private:
    std::shared_ptr<detail::HandOffTarget> target_;
};

}  // namespace ui
