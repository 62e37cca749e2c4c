// Starting a thread (_beginthread), through a service that tests replace to refuse the start.
#pragma once

#include <functional>
#include <thread>

#include "platform/service/replaceable.h"

namespace threads {

// Replaced through service::ScopedReplacement<ThreadService>; the standard one is std::thread.
class ThreadService {
public:
    virtual ~ThreadService() = default;
    virtual std::thread Start(std::function<void()> body) = 0;
};

// A new thread running body. Throws std::system_error when the system has no thread to give.
std::thread Start(std::function<void()> body);

}  // namespace threads
