// Test double: every handle that the file layer opens is a reparse point with the given tag, and
// otherwise what the system says it is. Wine makes no reparse points, links included.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/file/win32/file_services.h"

namespace file::testing {

class ReparseTag : public HandleFactsService {
public:
    explicit ReparseTag(std::uint32_t tag) : tag_(tag) {}

    std::optional<HandleFacts> Query(void* handle) override
    {
        std::optional<HandleFacts> facts = SystemHandleFacts().Query(handle);
        if (facts) {
            facts->attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
            facts->reparseTag = tag_;
        }
        return facts;
    }

private:
    std::uint32_t tag_;
    service::ScopedReplacement<HandleFactsService> replacement_{*this};
};

}  // namespace file::testing
