#include "platform/ui/detail/ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/ui/detail/guarded_entry.h"

namespace ui::detail {

bool HasUiThread() { return QCoreApplication::instance() != nullptr; }

bool OnUiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void PostToUiThread(std::function<void()> call)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [call = std::move(call)] { RunGuarded(nullptr, call); }, Qt::QueuedConnection);
}

}  // namespace ui::detail
