// What the layer sizes itself in pixels, at the DPI of the window: the program gives list column
// widths at 96 DPI (100 %); icons take the system's sizes at the window's DPI.
#pragma once

#include "platform/ui/win32/detail/windows_api.h"

#include "platform/ui/win32/detail/win32_window.h"

namespace ui::detail {

inline constexpr int kBaseDpi = 96;

// GetDpiForWindow and GetSystemMetricsForDpi where the system has them (Windows 10 1607 on). Before
// that, a window's DPI is the system's, at which the dialog manager lays every dialog out there.
int WindowDpi(HWND window);
int SystemMetricForDpi(int index, int dpi);

int ToDpi(int basePixels, int dpi);  // 96-DPI pixels at the DPI
int FromDpi(int pixels, int dpi);    // and back: exactly what ToDpi was given, at 96 DPI and above

// The window's own icon at its DPI's big or small size; null where the dialog has none.
HICON WindowIcon(const Win32Dialog& state, bool big);
void ShowWindowIcon(Win32Dialog& state, bool big);  // WM_SETICON
// Both window icons and the images of the icon controls, at the window's DPI.
void ShowIcons(Win32Dialog& state);
void ShowIconImages(Win32Dialog& state);  // the icon controls' alone

// WM_DPICHANGED, the window moved to a monitor of another DPI: it takes the place the system suggests,
// and what the layer sized itself is sized again for the new DPI. The dialog manager rescales the
// font and the controls' places.
void ChangeDpi(Win32Dialog& state, int dpi, const RECT& suggested);

}  // namespace ui::detail
