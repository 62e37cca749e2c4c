// The process's pool of idle threads: a finished job's thread takes the next, jobs beyond the idle
// threads run at once on new ones, and the process ends without waiting for the pool.
#include "platform/threads/idle_pool.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace threads {
namespace {

using namespace std::chrono_literals;

// Far longer than any step of a test that passes: a test that fails ends at it instead of hanging.
constexpr auto kPatience = 5s;

// A count that jobs raise and a thread waits for.
class Count {
public:
    void Add()
    {
        const std::lock_guard lock(mutex_);
        ++count_;
        changed_.notify_all();
    }
    // False when the count did not reach at least n.
    bool WaitFor(int n)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return count_ >= n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

// Held by a job's function: adds to the count when the pool releases the function, which it does
// once the job's thread is idle again.
std::shared_ptr<void> AddOnRelease(Count& released)
{
    return std::shared_ptr<void>(nullptr, [&released](void*) { released.Add(); });
}

TEST(IdlePool, AFinishedJobsThreadRunsTheNext)
{
    std::vector<std::thread::id> ranOn(4);
    for (std::size_t job = 0; job < ranOn.size(); ++job) {
        Count released;
        ASSERT_TRUE(
            RunOnIdleThread([&id = ranOn[job], hold = AddOnRelease(released)] { id = std::this_thread::get_id(); }));
        ASSERT_TRUE(released.WaitFor(1));
    }
    EXPECT_NE(ranOn[0], std::this_thread::get_id());
    for (std::size_t job = 1; job < ranOn.size(); ++job)
        EXPECT_EQ(ranOn[job], ranOn[0]) << "job " << job << " started a thread while one was idle";
}

TEST(IdlePool, JobsBeyondTheIdleThreadsRunAtOnceOnNewThreads)
{
    // Two idle threads first.
    std::vector<std::thread::id> idle(2);
    Count idleStarted, idleReleased;
    for (std::thread::id& id : idle) {
        ASSERT_TRUE(RunOnIdleThread([&, hold = AddOnRelease(idleReleased)] {
            id = std::this_thread::get_id();
            idleStarted.Add();
            idleStarted.WaitFor(2);
        }));
    }
    ASSERT_TRUE(idleReleased.WaitFor(2));
    ASSERT_NE(idle[0], idle[1]);

    // More jobs than idle threads, each holding its thread until all have started: one that waited
    // for another to finish would keep them all from starting.
    constexpr int kJobs = 6;
    std::mutex mutex;
    std::vector<std::thread::id> ranOn;
    Count started, finished;
    int allStarted = 0;
    for (int job = 0; job < kJobs; ++job) {
        ASSERT_TRUE(RunOnIdleThread([&] {
            {
                const std::lock_guard lock(mutex);
                ranOn.push_back(std::this_thread::get_id());
            }
            started.Add();
            const bool all = started.WaitFor(kJobs);
            {
                const std::lock_guard lock(mutex);
                allStarted += all;
            }
            finished.Add();
        }));
    }
    ASSERT_TRUE(finished.WaitFor(kJobs));
    const std::lock_guard lock(mutex);
    EXPECT_EQ(allStarted, kJobs) << "a job waited for another to finish";
    const std::set<std::thread::id> threads(ranOn.begin(), ranOn.end());
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(kJobs));
    EXPECT_EQ(threads.count(idle[0]) + threads.count(idle[1]), 2u) << "an idle thread was passed over";
}

// Nothing waits for the pool at exit: neither its idle threads nor a job that never ends keep the
// process from ending, and what the jobs did before is done.
[[noreturn]] void ExitWithThreadsIdleAndAJobRunning()
{
    Count done, released, running;
    for (int job = 0; job < 3; ++job) RunOnIdleThread([&done, hold = AddOnRelease(released)] { done.Add(); });
    RunOnIdleThread([&running] {
        running.Add();
        std::promise<void>().get_future().wait();
    });
    std::exit(done.WaitFor(3) && released.WaitFor(3) && running.WaitFor(1) ? 0 : 1);
}

TEST(IdlePoolDeathTest, TheProcessEndsWithThreadsIdleAndAJobRunning)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithThreadsIdleAndAJobRunning(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace threads
