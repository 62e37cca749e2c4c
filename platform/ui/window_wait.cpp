#include "platform/ui/window_wait.h"

#include <condition_variable>
#include <exception>
#include <mutex>

#include "platform/threads/idle_pool.h"
#include "platform/ui/detail/handed_off_owner.h"
#include "platform/ui/detail/refused_commands.h"
#include "platform/ui/detail/wait_loop.h"
#include "platform/ui/dialog.h"

namespace ui {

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
    const bool started = loop.CanEnd() && threads::RunOnIdleThread([&] {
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
