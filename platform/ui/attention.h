// Asking for the user's attention to a window while the user works in another one, as the window
// system does it, through a service that tests replace.
#pragma once

#include "platform/service/replaceable.h"

namespace ui {

class Dialog;

// Replaced through service::ScopedReplacement<AttentionService>. The standard one flashes the
// window's caption and task bar button until the window is activated (FlashWindowEx), or has the
// desktop mark the window as wanting attention (QApplication::alert).
class AttentionService {
public:
    virtual ~AttentionService() = default;
    virtual void RequestAttention(Dialog& window) = 0;
};

// On the user-interface thread, for an open window.
void RequestAttention(Dialog& window);

}  // namespace ui
