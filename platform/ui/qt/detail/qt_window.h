// What a dialog's window is over Qt Widgets: a QDialog with a widget for each control of the template.
#pragma once

#include <QPointer>

#include <vector>

#include "platform/ui/native_dialog.h"
#include "platform/ui/qt/detail/dialog_widget.h"

namespace ui {

struct NativeDialog::Window {
    explicit Window(NativeDialog& native) : native(native) {}
    ~Window() { delete widget.data(); }

    void Build(const Dialog* owner);
    int IndexOfWidget(const QWidget* control) const;  // the control that is or contains it, or -1
    // Qt pushes the focus on to the next widget when the focused one is disabled or hidden; the layer
    // moves it itself, before.
    void ReleaseFocus(std::size_t index);

    NativeDialog& native;
    QPointer<detail::DialogWidget> widget;
    std::vector<QWidget*> controls;  // owned by the window; template order
    BaseUnits units;
    int defaultButton = kIdOk;  // the one Enter presses from a control that is not a push button
};

}  // namespace ui
