// The process's pool of idle threads, shared by everything that hands short-lived jobs to a thread
// (the window waits, the receive watchdogs): starting a thread for each job cost more than the job's
// hand-over does.
#pragma once

#include <functional>

namespace threads {

// Runs job on the thread that has been idle the shortest time, or on a new thread when none is
// idle: a job never waits for another to finish. A thread goes idle once its job has returned, and
// only then releases the job's captures, outside the pool's lock (a capture may hand the pool the
// next job). False when no thread can be started; the job is then not run.
//
// The threads are never ended or joined: idle ones wait until the process ends, and the process
// never waits for a job still running when it exits.
bool RunOnIdleThread(std::function<void()> job);

}  // namespace threads
