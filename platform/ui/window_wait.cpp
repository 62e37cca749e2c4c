#include "platform/ui/window_wait.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ui/detail/handed_off_owner.h"
#include "platform/ui/detail/refused_commands.h"
#include "platform/ui/detail/wait_loop.h"
#include "platform/ui/dialog.h"

namespace ui {

namespace {

// The threads that run the waits' work, kept from one wait to the next: starting a thread for each
// wait cost the command more than the hand-over does. A wait started while another's work still
// runs (from a message box of that work) takes another thread.
class WaitWorkers {
public:
    // Hands the job to an idle thread, or to a new one; false when no thread can be started.
    bool Start(std::function<void()> job)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& worker : workers_) {
            if (!worker->job) {
                worker->job = std::move(job);
                worker->handed.notify_one();
                return true;
            }
        }
        Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
        worker.job = std::move(job);
        try {
            std::thread([this, &worker] { Run(worker); }).detach();
        } catch (const std::system_error&) {
            workers_.pop_back();
            return false;
        }
        return true;
    }

private:
    struct Worker {
        std::condition_variable handed;
        std::function<void()> job;  // empty while the thread is idle
    };

    [[noreturn]] void Run(Worker& self)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            self.handed.wait(lock, [&] { return static_cast<bool>(self.job); });
            lock.unlock();
            self.job();
            lock.lock();
            self.job = nullptr;
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

// Never destroyed: idle threads wait on it until the process ends.
WaitWorkers& Workers()
{
    static WaitWorkers* const workers = new WaitWorkers;
    return *workers;
}

}  // namespace

void RunWhileWindowWaits(Dialog& window, const std::function<void(OwnerWindow& owner)>& work)
{
    // The input dropped by the loop keeps the user away; the refusal also stops a click sent to the
    // window itself (a programmatic click, a posted popup command, an accessibility action).
    const detail::RefusedCommands refused(window);
    detail::HandedOffOwner owner(window);
    detail::WaitLoop loop;
    std::exception_ptr failure;
    // Set by the worker once it no longer touches anything of this call.
    std::mutex finishing;
    std::condition_variable finishedSignal;
    bool finished = false;
    const bool started = loop.CanEnd() && Workers().Start([&] {
        try {
            work(owner);
        } catch (...) {
            failure = std::current_exception();
        }
        loop.End();
        const std::lock_guard lock(finishing);
        finished = true;
        finishedSignal.notify_one();
    });
    if (!started) {
        work(window);
        return;
    }
    loop.RunDroppingInput(window);
    owner.Abandon();
    std::unique_lock lock(finishing);
    finishedSignal.wait(lock, [&] { return finished; });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ui
