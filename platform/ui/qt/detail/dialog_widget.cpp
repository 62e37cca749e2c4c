#include "platform/ui/qt/detail/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/qt/detail/qt_image_data.h"
#include "platform/ui/qt/detail/qt_window.h"

namespace ui::detail {

DialogWidget::DialogWidget(NativeDialog& native, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), native_(native)
{
}

void DialogWidget::SendClickIfEnabled(int id)
{
    // As the platform's dialog manager: a disabled target button takes no keyboard command.
    if (const int target = native_.IndexOf(id); target >= 0) {
        if (!native_.Own().controls[static_cast<std::size_t>(target)]->isEnabled()) return;
    }
    Message message{Event::Click, id};
    native_.Dispatch(message);
}

void DialogWidget::reject()
{
    RunGuarded(&native_.TheDialog(), [&] { SendClickIfEnabled(kIdCancel); });
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    // Reaches the dialog from every control that does not use the key itself (a focused push button
    // presses itself on Enter), and only once the input method has declined it: the platform hands
    // each key to the input method before any widget sees it, and the input method keeps the Enter
    // that commits a conversion and the Escape that undoes one.
    RunGuarded(&native_.TheDialog(), [&] {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: SendClickIfEnabled(native_.Own().defaultButton); return;
        case Qt::Key_Escape: SendClickIfEnabled(kIdCancel); return;
        default: QDialog::keyPressEvent(event);
        }
    });
}

void DialogWidget::closeEvent(QCloseEvent* event)
{
    // The close box asks the dialog to cancel; the dialog decides whether the window closes.
    event->ignore();
    RunGuarded(&native_.TheDialog(), [&] {
        if (native_.TheDialog().IsOpen()) SendClickIfEnabled(kIdCancel);
    });
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse || childAt(event->pos())) return;
    Dialog& dialog = native_.TheDialog();
    RunGuarded(&dialog, [&] {
        const Menu* systemMenu = dialog.GetSystemMenu();
        if (!systemMenu) return;
        const QPoint at = event->globalPos();
        const int command = CurrentPopupMenuService().Track(*systemMenu, {at.x(), at.y()}, dialog);
        if (command == 0) return;
        NativeDialog& native = native_;
        dialog.Post([&native, command] {
            Message message{Event::SystemCommand, command};
            native.Dispatch(message);
        });
    });
}

void DialogWidget::enterEvent(QEnterEvent* event)
{
    QDialog::enterEvent(event);
    RunGuarded(&native_.TheDialog(), [&] { SendSetCursor(-1, this); });
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        RunGuarded(&native_.TheDialog(), [&] {
            auto* widget = static_cast<QWidget*>(watched);
            if (const int index = native_.Own().IndexOfWidget(widget); index >= 0) {
                if (event->type() == QEvent::Enter) {
                    SendSetCursor(index, widget);
                } else {
                    SendSetCursor(-1, this);  // back over the free area, or gone from the window
                }
            }
        });
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWidget::SendSetCursor(int index, QWidget* widget)
{
    const std::optional<Cursor>* shown = native_.SetCursorOver(index);
    if (!shown) return;  // the handler closed the window
    if (*shown) {
        widget->setCursor((*shown)->Data()->cursor);
    } else {
        widget->unsetCursor();
    }
}

}  // namespace ui::detail
