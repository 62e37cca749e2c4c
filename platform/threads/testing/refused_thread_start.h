// Test double: every thread start fails as it does when the system has no thread to give.
#pragma once

#include <atomic>
#include <system_error>

#include "platform/threads/threads.h"

namespace threads {

class RefusedThreadStart : public ThreadService {
public:
    std::thread Start(std::function<void()>) override
    {
        ++refused;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread start");
    }

    std::atomic<int> refused{0};

private:
    service::ScopedReplacement<ThreadService> replacement_{*this};
};

}  // namespace threads
