// The environment of the benchmarks that build windows: the program's application object (with Qt's
// translation for the locale) on the offscreen platform (unless another is chosen), with the
// program's images registered.
#pragma once

#include <QEventLoop>

#include <cstdlib>
#include <memory>

#include "bench/bench_main.h"
#include "platform/ui/application.h"
#include "res/images.h"

namespace bench {

struct GuiEnvironment : Environment {
    GuiEnvironment(int& argc, char** argv)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application = std::make_unique<ui::Application>(argc, argv);
        res::RegisterIcons();
    }

    std::unique_ptr<ui::Application> application;
};

// Runs what is due (posted events, among them the repaint a command leaves behind, and due timers)
// and whatever that posts in turn, until nothing is left: what the program's main loop does after a
// command, so that it is not charged to the next one.
inline void FinishPendingWork()
{
    QEventLoop loop;
    while (loop.processEvents(QEventLoop::AllEvents)) {}
}

}  // namespace bench
