#include "platform/ui/pause.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ui {

namespace {

class RealPause : public PauseService {
public:
    void Pause(int milliseconds, const StopSignal& stop) override
    {
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        woken.wait_for(lock, stop.Token(), std::chrono::milliseconds(milliseconds), [] { return false; });
    }
};

RealPause realPause;

}  // namespace

void Pause(int milliseconds, const StopSignal& stop)
{
    service::Replaceable<PauseService>::Current(realPause).Pause(milliseconds, stop);
}

}  // namespace ui
