// The window that owns a message box. The readers and the fetch report failures through it; the
// main dialog implements it, tests record what it was asked to show.
#pragma once

#include "platform/codepage/codepage.h"

namespace ui {

class OwnerWindow {
public:
    virtual ~OwnerWindow() = default;
    // A modal message box with the error icon and a single OK button; returns when it is closed.
    virtual void ShowErrorMessage(const AnsiString& text, const AnsiString& caption) = 0;
};

}  // namespace ui
