// The busy cursor while a command blocks the window (CWaitCursor). Message boxes and modal dialogs
// opened meanwhile show the standard cursor.
#pragma once

namespace ui {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    static bool IsShown();  // some BusyCursor lives and no modal window has lifted it
};

}  // namespace ui
