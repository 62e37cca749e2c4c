// Test double: records every message box and answers OK at once.
#pragma once

#include <vector>

#include "platform/ui/message_box.h"

namespace ui::testing {

struct RecordedMessageBox {
    Dialog* owner;
    AnsiString text;
    AnsiString caption;
    MessageIcon icon;
};

class MessageBoxRecorder : public MessageBoxService {
public:
    void Show(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon) override
    {
        boxes.push_back({owner, text, caption, icon});
    }

    std::vector<RecordedMessageBox> boxes;

private:
    service::ScopedReplacement<MessageBoxService> replacement_{*this};
};

}  // namespace ui::testing
