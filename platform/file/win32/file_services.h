// What the Windows file layer asks of the system beside opening and closing, as services that tests
// replace: what an open handle is, since Wine makes no reparse points of any kind, and the pause
// between attempts at a file that another program holds, so that a test need not wait for it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/service/replaceable.h"

namespace file {

// What the system says of an open handle, in its own terms.
struct HandleFacts {
    std::uint32_t fileType = 0;    // FILE_TYPE_*
    std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_*
    std::uint32_t reparseTag = 0;  // IO_REPARSE_TAG_*, where the attributes name a reparse point
};

// Replaced through service::ScopedReplacement<HandleFactsService>; the standard one is SystemHandleFacts().
class HandleFactsService {
public:
    virtual ~HandleFactsService() = default;
    // nullopt when the system cannot tell.
    virtual std::optional<HandleFacts> Query(void* handle) = 0;
};

HandleFactsService& SystemHandleFacts();

// Replaced through service::ScopedReplacement<RetryClock>; the standard one is the steady clock and
// a real pause.
class RetryClock {
public:
    virtual ~RetryClock() = default;
    virtual std::chrono::steady_clock::time_point Now() = 0;
    virtual void Pause(std::chrono::milliseconds length) = 0;
};

}  // namespace file
