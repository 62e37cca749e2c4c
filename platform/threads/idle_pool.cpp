#include "platform/threads/idle_pool.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace threads {

namespace {

class IdlePool {
public:
    bool Run(std::function<void()> job)
    {
        const std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            Worker& worker = *idle_.back();
            idle_.pop_back();
            worker.job = std::move(job);
            worker.handed.notify_one();
            return true;
        }
        Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
        worker.job = std::move(job);
        try {
            std::thread([this, &worker] { Serve(worker); }).detach();
        } catch (const std::system_error&) {
            workers_.pop_back();
            return false;
        }
        return true;
    }

private:
    struct Worker {
        std::condition_variable handed;
        std::function<void()> job;  // handed over, not taken yet
    };

    [[noreturn]] void Serve(Worker& self)
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                self.handed.wait(lock, [&] { return static_cast<bool>(self.job); });
                job = std::exchange(self.job, nullptr);
            }
            job();
            {
                const std::lock_guard lock(mutex_);
                idle_.push_back(&self);
            }
            job = nullptr;  // its captures go once the thread is idle, outside the lock
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Worker*> idle_;  // the most recently idle last
};

// Never destroyed: idle threads wait on it until the process ends, and keep no one waiting.
IdlePool& Pool()
{
    static IdlePool* const pool = new IdlePool;
    return *pool;
}

}  // namespace

bool RunOnIdleThread(std::function<void()> job) { return Pool().Run(std::move(job)); }

}  // namespace threads
