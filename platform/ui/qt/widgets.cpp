// The widgets behind a dialog, as its Qt half keeps them.
#include "platform/ui/qt/widgets.h"

#include "platform/ui/qt/detail/qt_window.h"

namespace ui {

QWidget* DialogWindow(const Dialog& dialog) { return NativeDialog::Of(dialog).Own().widget; }

QWidget* ControlWidget(const Dialog& dialog, int id)
{
    const NativeDialog& native = NativeDialog::Of(dialog);
    const int index = native.IndexOf(id);
    return index < 0 ? nullptr : native.Own().controls[static_cast<std::size_t>(index)];
}

QWidget* ControlWidgetAt(const Dialog& dialog, std::size_t index)
{
    const NativeDialog::Window& window = NativeDialog::Of(dialog).Own();
    return window.widget && index < window.controls.size() ? window.controls[index] : nullptr;
}

}  // namespace ui
