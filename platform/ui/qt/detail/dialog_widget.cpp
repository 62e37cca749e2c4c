#include "platform/ui/qt/detail/dialog_widget.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>

#include "platform/ui/detail/guarded_entry.h"
#include "platform/ui/qt/detail/dialog_state.h"
#include "platform/ui/qt/detail/image_data.h"

namespace ui::detail {

DialogWidget::DialogWidget(Dialog& dialog, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), dialog_(dialog)
{
}

void DialogWidget::SendClickIfEnabled(int id)
{
    // As the platform's dialog manager: a disabled target button takes no keyboard command.
    if (const Dialog::State::Control* target = dialog_.state_->Find(id)) {
        if (!target->widget->isEnabled()) return;
    }
    Message message{Event::Click, id};
    dialog_.Dispatch(message);
}

void DialogWidget::reject()
{
    RunGuarded(&dialog_, [&] { SendClickIfEnabled(kIdCancel); });
}

void DialogWidget::keyPressEvent(QKeyEvent* event)
{
    // Reaches the dialog from every control that does not use the key itself (a focused push button
    // presses itself on Enter), and only once the input method has declined it: the platform hands
    // each key to the input method before any widget sees it, and the input method keeps the Enter
    // that commits a conversion and the Escape that undoes one.
    RunGuarded(&dialog_, [&] {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: SendClickIfEnabled(dialog_.state_->defaultButton); return;
        case Qt::Key_Escape: SendClickIfEnabled(kIdCancel); return;
        default: QDialog::keyPressEvent(event);
        }
    });
}

void DialogWidget::closeEvent(QCloseEvent* event)
{
    // The close box asks the dialog to cancel; the dialog decides whether the window closes.
    event->ignore();
    RunGuarded(&dialog_, [&] {
        if (dialog_.state_->open) SendClickIfEnabled(kIdCancel);
    });
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() != QContextMenuEvent::Mouse || childAt(event->pos())) return;
    RunGuarded(&dialog_, [&] {
        const Dialog::State& state = *dialog_.state_;
        if (!state.systemMenu) return;
        const QPoint at = event->globalPos();
        const int command = CurrentPopupMenuService().Track(*state.systemMenu, {at.x(), at.y()}, dialog_);
        if (command == 0) return;
        Dialog& dialog = dialog_;
        dialog.Post([&dialog, command] {
            Message message{Event::SystemCommand, command};
            dialog.Dispatch(message);
        });
    });
}

void DialogWidget::enterEvent(QEnterEvent* event)
{
    QDialog::enterEvent(event);
    RunGuarded(&dialog_, [&] { SendSetCursor(0, this); });
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        RunGuarded(&dialog_, [&] {
            auto* widget = static_cast<QWidget*>(watched);
            if (Dialog::State::Control* entry = dialog_.state_->FindWidget(widget)) {
                if (event->type() == QEvent::Enter) {
                    SendSetCursor(entry->control->id, widget);
                } else {
                    SendSetCursor(0, this);  // back over the free area, or gone from the window
                }
            }
        });
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWidget::SendSetCursor(int id, QWidget* widget)
{
    Message message{Event::SetCursor, id};
    dialog_.Dispatch(message);
    Dialog::State& state = *dialog_.state_;
    Dialog::State::Control* entry = (widget == this) ? nullptr : state.FindWidget(widget);
    if (widget != this && !entry) return;  // the handler closed the window
    std::optional<Cursor>& shown = entry ? entry->cursor : state.windowCursor;
    shown.reset();
    if (message.cursor && !message.cursor->IsNull()) shown = message.cursor;
    if (shown) {
        widget->setCursor(shown->Data()->cursor);
    } else {
        widget->unsetCursor();
    }
}

}  // namespace ui::detail
