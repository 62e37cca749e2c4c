// The about box, template 100: it handles nothing of its own; OK, Escape and the close box end it.
#pragma once

#include "platform/ui/dialog.h"
#include "res/about_dialog.h"

class CAboutDlg : public ui::Dialog {
public:
    CAboutDlg() : Dialog(res::kAboutDialogTemplate) {}
};
