/*
 * Looks every 5 ms for a visible modal message box, records its text and title, and presses Return
 * on it, so that code waiting in the box's own event loop goes on.
 */
#include "tests/support/box_closer.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace test {

struct BoxCloser::Watch {
    QTimer timer;
};

BoxCloser::BoxCloser() : watch_(std::make_unique<Watch>())
{
    watch_->timer.callOnTimeout([this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        shown.push_back((box->text() + " / " + box->windowTitle()).toStdString());
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    watch_->timer.start(5);
}

BoxCloser::~BoxCloser() = default;

}  // namespace test
