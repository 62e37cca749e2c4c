// For tests that act while a command waits in a local event loop: a count of a window's paint
// events, and steps that run on the user-interface thread from inside that loop.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace test {

// Counts the paint events of a window.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Runs step on the user-interface thread every few milliseconds, from the next event loop on,
// until it returns true.
inline void RepeatUntilDone(QObject* context, std::function<bool()> step)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, step = std::move(step)] {
        if (step()) timer->deleteLater();
    });
    timer->start(5);
}

}  // namespace test
