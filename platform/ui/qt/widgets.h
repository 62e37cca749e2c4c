// The Qt widgets behind a dialog, for tests and tools that drive or inspect them directly. Nothing
// else needs this header; the rest of the layer keeps Qt out of its interface.
#pragma once

#include <cstddef>

class QWidget;

namespace ui {

class Dialog;

QWidget* DialogWindow(const Dialog& dialog);           // nullptr while the window is not open
QWidget* ControlWidget(const Dialog& dialog, int id);  // nullptr where there is no such control
// By the control's place in the template (statics and group boxes share one id); nullptr past the end.
QWidget* ControlWidgetAt(const Dialog& dialog, std::size_t index);

}  // namespace ui
