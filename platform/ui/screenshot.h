// A picture of an open dialog's client area, saved as PNG.
#pragma once

#include <string>

namespace ui {

class Dialog;

// False when the dialog is not open or the file cannot be written.
bool SaveScreenshot(const Dialog& dialog, const std::string& pngPath);

}  // namespace ui
