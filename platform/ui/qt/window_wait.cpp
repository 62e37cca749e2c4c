#include "platform/ui/window_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ui/detail/handed_off_owner.h"
#include "platform/ui/detail/refused_commands.h"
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

// The threads that run the waits' work, kept from one wait to the next: starting a thread for each
// wait cost the command more than the hand-over does. A wait started while another's work still
// runs (from a message box of that work) takes another thread.
class WaitWorkers {
public:
    // Hands the job to an idle thread, or to a new one; false when no thread can be started.
    bool Start(std::function<void()> job)
    {
        const std::lock_guard lock(mutex_);
        for (const auto& worker : workers_) {
            if (!worker->job) {
                worker->job = std::move(job);
                worker->handed.notify_one();
                return true;
            }
        }
        Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
        worker.job = std::move(job);
        try {
            std::thread([this, &worker] { Run(worker); }).detach();
        } catch (const std::system_error&) {
            workers_.pop_back();
            return false;
        }
        return true;
    }

private:
    struct Worker {
        std::condition_variable handed;
        std::function<void()> job;  // empty while the thread is idle
    };

    [[noreturn]] void Run(Worker& self)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            self.handed.wait(lock, [&] { return static_cast<bool>(self.job); });
            lock.unlock();
            self.job();
            lock.lock();
            self.job = nullptr;
        }
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

// Never destroyed: idle threads wait on it until the process ends.
WaitWorkers& Workers()
{
    static WaitWorkers* const workers = new WaitWorkers;
    return *workers;
}

}  // namespace

void RunWhileWindowWaits(Dialog& window, const std::function<void(OwnerWindow& owner)>& work)
{
    const detail::RefusedCommands refused(window);
    detail::HandedOffOwner owner(window);
    QEventLoop loop;
    // Qt's event queue synchronises through futexes that ThreadSanitizer does not see; the worker
    // holds this lock while it posts the end of the wait, which takes it first.
    std::mutex posting;
    std::exception_ptr failure;
    // Set by the worker once it no longer touches anything of this call.
    std::mutex finishing;
    std::condition_variable finishedSignal;
    bool finished = false;
    const bool started = Workers().Start([&] {
        try {
            work(owner);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard posted(posting);
            QMetaObject::invokeMethod(
                &loop,
                [&] {
                    const std::lock_guard handedOver(posting);
                    loop.quit();
                },
                Qt::QueuedConnection);
        }
        const std::lock_guard lock(finishing);
        finished = true;
        finishedSignal.notify_one();
    });
    if (!started) {
        work(window);
        return;
    }
    {
        const InputBlock block(DialogWindow(window));
        loop.exec();
    }
    owner.Abandon();
    std::unique_lock lock(finishing);
    finishedSignal.wait(lock, [&] { return finished; });
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ui
