// Message boxes with one OK button, through a service that tests replace.
#pragma once

#include "platform/codepage/codepage.h"

namespace ui {

class Dialog;

enum class MessageIcon { None, Error, Warning };

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box, modal to the owner (none: to no window), and returns when it is closed.
    virtual void Show(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon) = 0;
};

// Installs a service (nullptr: the real message box) and returns the one installed before.
MessageBoxService* SetMessageBoxService(MessageBoxService* service);

// MessageBoxA(owner, text, caption, MB_OK | icon); the answer is always IDOK.
void ShowMessageBox(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon);

}  // namespace ui
