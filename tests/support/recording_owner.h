// Test double for the owner of error message boxes: records each box and closes it at once.
#pragma once

#include <vector>

#include "platform/ui/owner_window.h"

struct RecordedError {
    AnsiString text;
    AnsiString caption;
    bool operator==(const RecordedError&) const = default;
};

class RecordingOwner : public ui::OwnerWindow {
public:
    void ShowErrorMessage(const AnsiString& text, const AnsiString& caption) override
    {
        errors.push_back({text, caption});
    }

    std::vector<RecordedError> errors;
};
