// Captions of statics, buttons, check boxes and group boxes in the dialog's face, or where they do not
// fit their control in a font of that face with a smaller average width (ui/detail/caption_fit.h). On
// a system with the templates' own face they fit, and every control keeps the dialog's font.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include <string>

#include "platform/ui/detail/caption_fit.h"
#include "platform/ui/win32/detail/win32_window.h"

namespace ui::detail {

// How a control of the kind lays its caption (its window text) out in the font, as its window class
// draws it.
struct CaptionLayout {
    TextExtent room;     // the text rectangle: inside a push button's frames, beside a check box's box and
                         // its gap, within a group box's title inset; the lines a static's height shows
    TextExtent text;     // what the text takes: a static's lines as it breaks them
    std::wstring drawn;  // the text as drawn, shortened where a static elides it
};
CaptionLayout LayOutCaption(HDC dc, HWND control, ControlKind kind, HFONT font);

// Every caption, in the dialog's font as it is now: at the window's initialisation, and again once the
// dialog manager has made the font anew for another DPI.
void FitCaptions(Win32Dialog& state);
void FitCaption(Win32Dialog& state, Win32Dialog::Control& entry);  // after its text changed
void ReleaseCaptionFonts(Win32Dialog& state);                      // the controls are gone

}  // namespace ui::detail
