#include "platform/ui/window_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/ui/dialog.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/stop_signal.h"

namespace ui {

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: return true;
    default: return false;
    }
}

// Keeps the user's input away from one window and its controls for as long as it lives.
class InputBlock : public QObject {
public:
    explicit InputBlock(QWidget* window) : window_(window) { QCoreApplication::instance()->installEventFilter(this); }
    ~InputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputBlock(const InputBlock&) = delete;
    InputBlock& operator=(const InputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!window_ || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_) return false;
        if (event->type() == QEvent::Close) {
            event->ignore();  // a close event that goes on accepted would hide the window
            return true;
        }
        return IsUserInput(event->type());
    }

private:
    QWidget* window_;
};

// The work's message boxes, shown by the window itself on the user-interface thread.
class HandedOffOwner : public OwnerWindow {
public:
    explicit HandedOffOwner(Dialog& window) : window_(window), handOff_(window.GetHandOff()) {}

    void ShowErrorMessage(const AnsiString& text, const AnsiString& caption) override
    {
        handOff_.Run(abandoned_, [&] { window_.ShowErrorMessage(text, caption); });
    }

    // The user-interface thread no longer serves the work (the application is ending): a box not
    // shown by now is never shown, and the work goes on without it.
    void Abandon() { abandoned_.Raise(); }

private:
    Dialog& window_;
    HandOff handOff_;
    StopSignal abandoned_;
};

}  // namespace

void RunWhileWindowWaits(Dialog& window, const std::function<void(OwnerWindow& owner)>& work)
{
    HandedOffOwner owner(window);
    QEventLoop loop;
    // Qt's event queue synchronises through futexes that ThreadSanitizer does not see; the worker
    // holds this lock while it posts the end of the wait, which takes it first.
    std::mutex posting;
    std::exception_ptr failure;
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                work(owner);
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard posted(posting);
            QMetaObject::invokeMethod(
                &loop,
                [&] {
                    const std::lock_guard handedOver(posting);
                    loop.quit();
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        work(window);
        return;
    }
    {
        const InputBlock block(DialogWindow(window));
        loop.exec();
    }
    owner.Abandon();
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ui
