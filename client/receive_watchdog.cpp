#include "client/receive_watchdog.h"

#include <system_error>
#include <thread>

void TimeoutMark::Set() {
    State expected = State::reading;
    state_.compare_exchange_strong(expected, State::timedOut);
}

void ReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, const Pause& pause) {
    if (pause) {
        pause(deadline);
    } else {
        std::this_thread::sleep_for(deadline);
    }
    mark->Set();
}

void StartReceiveWatchdog(std::shared_ptr<TimeoutMark> mark, std::chrono::milliseconds deadline, Pause pause) {
    try {
        std::thread([mark = std::move(mark), deadline, pause = std::move(pause)] {
            ReceiveWatchdog(mark, deadline, pause);
        }).detach();
    } catch (const std::system_error&) {
        // No thread, no deadline: the body is read to its end or until the layer fails.
    }
}
