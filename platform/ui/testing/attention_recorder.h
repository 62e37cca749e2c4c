// Test double: records the windows for which attention was asked.
#pragma once

#include <vector>

#include "platform/ui/attention.h"

namespace ui::testing {

class AttentionRecorder : public AttentionService {
public:
    void RequestAttention(Dialog& window) override { requests.push_back(&window); }

    std::vector<Dialog*> requests;

private:
    service::ScopedReplacement<AttentionService> replacement_{*this};
};

}  // namespace ui::testing
