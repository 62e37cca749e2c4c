// Pausing the calling thread (Sleep), ended early by a stop signal, through a service that tests
// replace with a test clock.
#pragma once

#include "platform/service/replaceable.h"
#include "platform/ui/stop_signal.h"

namespace ui {

// Replaced through service::ScopedReplacement<PauseService>; the standard one waits in real time.
class PauseService {
public:
    virtual ~PauseService() = default;
    virtual void Pause(int milliseconds, const StopSignal& stop) = 0;
};

// Returns after the time has passed, or as soon as stop is raised.
void Pause(int milliseconds, const StopSignal& stop);

}  // namespace ui
