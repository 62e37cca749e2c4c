#include "platform/threads/threads.h"

namespace threads {

namespace {

class StandardThreads : public ThreadService {
public:
    std::thread Start(std::function<void()> body) override { return std::thread(std::move(body)); }
};

StandardThreads standardThreads;

}  // namespace

std::thread Start(std::function<void()> body)
{
    return service::Replaceable<ThreadService>::Current(standardThreads).Start(std::move(body));
}

}  // namespace threads
