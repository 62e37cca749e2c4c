#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWidget>

#include <mutex>

#include "platform/ui/detail/wait_loop.h"
#include "platform/ui/dialog.h"
#include "platform/ui/qt/widgets.h"

namespace ui::detail {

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

}  // namespace

struct WaitLoop::State {
    QEventLoop loop;
    // Qt's event queue synchronises through futexes that ThreadSanitizer does not see; the worker
    // holds this lock while it posts the end of the wait, which takes it first.
    std::mutex posting;
};

WaitLoop::WaitLoop() : state_(std::make_unique<State>()) {}

WaitLoop::~WaitLoop() = default;

bool WaitLoop::CanEnd() const { return true; }

void WaitLoop::RunDroppingInput(Dialog& window)
{
    const InputBlock block(DialogWindow(window));
    state_->loop.exec();
}

void WaitLoop::End()
{
    State& state = *state_;
    const std::lock_guard posted(state.posting);
    QMetaObject::invokeMethod(
        &state.loop,
        [&state] {
            const std::lock_guard handedOver(state.posting);
            state.loop.quit();
        },
        Qt::QueuedConnection);
}

}  // namespace ui::detail
