// Message boxes with one OK button, through a service that tests replace.
#pragma once

#include "platform/codepage/codepage.h"
#include "platform/service/replaceable.h"

namespace ui {

class Dialog;

enum class MessageIcon { None, Error, Warning };

// Replaced through service::ScopedReplacement<MessageBoxService>; the standard one is the real box.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box, modal to the owner (none: to no window), and returns when it is closed.
    virtual void Show(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon) = 0;
};

// MessageBoxA(owner, text, caption, MB_OK | icon); the answer is always IDOK.
void ShowMessageBox(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon);

}  // namespace ui
