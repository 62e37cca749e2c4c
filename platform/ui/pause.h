// Pausing the calling thread (Sleep), ended early by a stop signal, through a service that tests
// replace with a test clock.
#pragma once

#include "platform/ui/stop_signal.h"

namespace ui {

class PauseService {
public:
    virtual ~PauseService() = default;
    virtual void Pause(int milliseconds, const StopSignal& stop) = 0;
};

// Installs a service (nullptr: real time) and returns the one installed before.
PauseService* SetPauseService(PauseService* service);

// Returns after the time has passed, or as soon as stop is raised.
void Pause(int milliseconds, const StopSignal& stop);

}  // namespace ui
