#include "platform/ui/pause.h"

#include <atomic>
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
std::atomic<PauseService*> installed{nullptr};

}  // namespace

PauseService* SetPauseService(PauseService* service) { return installed.exchange(service); }

void Pause(int milliseconds, const StopSignal& stop)
{
    PauseService* service = installed.load();
    (service ? *service : realPause).Pause(milliseconds, stop);
}

}  // namespace ui
