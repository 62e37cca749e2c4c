#include "platform/ui/hand_off.h"

#include <condition_variable>
#include <mutex>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/detail/hand_off_target.h"
#include "platform/ui/detail/ui_thread.h"

namespace ui {

namespace {

// One posted call. The poster gives up only while the call is pending, and then it never runs: a
// call, once started, always finishes before the poster returns, so it may use the poster's stack.
struct Task {
    enum class State { Pending, Running, Ran, Skipped, Failed };

    std::mutex mutex;
    std::condition_variable_any changed;
    State state = State::Pending;

    void Finish(State final)
    {
        std::lock_guard lock(mutex);
        state = final;
        changed.notify_all();
    }
};

// Dropped with the posted event when it never runs (the application ending): releases the poster.
struct DropGuard {
    explicit DropGuard(std::shared_ptr<Task> posted) : task(std::move(posted)) {}
    DropGuard(const DropGuard&) = delete;
    DropGuard& operator=(const DropGuard&) = delete;
    ~DropGuard()
    {
        std::lock_guard lock(task->mutex);
        if (task->state == Task::State::Pending) {
            task->state = Task::State::Skipped;
            task->changed.notify_all();
        }
    }

    std::shared_ptr<Task> task;
};

// An event queue may synchronise in ways that ThreadSanitizer does not see (Qt's, through futexes);
// taking this lock around the post and at the start of the posted call shows it that the call was
// handed over.
std::mutex postLock;

bool IsFinished(Task::State state)
{
    return state == Task::State::Ran || state == Task::State::Skipped || state == Task::State::Failed;
}

}  // namespace

bool HandOff::Run(const StopSignal& stop, const std::function<void()>& call) const
{
    if (!target_ || !detail::HasUiThread()) return false;
    if (detail::OnUiThread()) {
        if (!target_->open || stop.IsRaised()) return false;
        call();
        return true;
    }

    auto task = std::make_shared<Task>();
    auto guard = std::make_shared<DropGuard>(task);
    std::unique_lock posting(postLock);
    detail::PostToUiThread([task, guard, target = target_, stop, &call] {
        {
            const std::lock_guard handedOver(postLock);
        }
        std::unique_lock lock(task->mutex);
        if (task->state != Task::State::Pending) return;  // the poster gave up
        if (!target->open || stop.IsRaised()) {
            task->state = Task::State::Skipped;
            task->changed.notify_all();
            return;
        }
        task->state = Task::State::Running;
        lock.unlock();
        // A call that raises ends here, reported by its window; the poster learns that it did not run.
        task->Finish(detail::RunGuarded(target->window, call) ? Task::State::Ran : Task::State::Failed);
    });
    guard.reset();
    posting.unlock();

    std::unique_lock lock(task->mutex);
    task->changed.wait(lock, stop.Token(), [&] { return IsFinished(task->state); });
    if (task->state == Task::State::Pending) {
        task->state = Task::State::Skipped;
        return false;
    }
    task->changed.wait(lock, [&] { return IsFinished(task->state); });
    return task->state == Task::State::Ran;
}

}  // namespace ui
