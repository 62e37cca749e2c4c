// Dialog units: template coordinates relative to the dialog font, mapped to pixels as MapDialogRect does.
#pragma once

namespace ui {

// The dialog font's base units: horizontal, the average width of the 52 Latin letters (rounded);
// vertical, the font's height; both in pixels.
struct BaseUnits {
    int x = 0;
    int y = 0;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// a * b / c rounded half away from zero; -1 when c is 0 or the result does not fit an int.
int MulDiv(int a, int b, int c);

// Horizontal values times x / 4, vertical values times y / 8.
PixelRect MapDialogRect(BaseUnits units, int x, int y, int cx, int cy);

}  // namespace ui
