// The window of a Dialog: turns the keyboard, the close box, right clicks on the free area and the
// mouse entering controls into the dialog's messages. Each handler guards its own entry from Qt.
#pragma once

#include <QDialog>

namespace ui {
class NativeDialog;
}

namespace ui::detail {

class DialogWidget : public QDialog {
public:
    DialogWidget(NativeDialog& native, QWidget* parent, Qt::WindowFlags flags);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SendClickIfEnabled(int id);
    void SendSetCursor(int index, QWidget* widget);  // index -1: the free area

    NativeDialog& native_;
};

}  // namespace ui::detail
