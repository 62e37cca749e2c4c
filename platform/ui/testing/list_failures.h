// Test double: list operations that fail on a chosen call, doing nothing, as a list message that fails.
#pragma once

#include <map>
#include <tuple>

#include "platform/ui/list_view.h"

namespace ui::testing {

class ListFailures : public ListFailureService {
public:
    // The nth call of the operation on the dialog's list from now on (1 = the next one) fails.
    void Inject(Dialog& dialog, int id, ListOperation operation, int nth)
    {
        countdown_[{&dialog, id, operation}] = nth;
    }

    bool Fails(Dialog& dialog, int id, ListOperation operation) override
    {
        const auto found = countdown_.find({&dialog, id, operation});
        if (found == countdown_.end() || --found->second > 0) return false;
        countdown_.erase(found);
        return true;
    }

private:
    std::map<std::tuple<Dialog*, int, ListOperation>, int> countdown_;
    service::ScopedReplacement<ListFailureService> replacement_{*this};
};

}  // namespace ui::testing
