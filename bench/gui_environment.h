// The environment of the benchmarks that build windows: the application object on the offscreen
// platform (unless another is chosen), with the program's images registered.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "bench/bench_main.h"
#include "res/images.h"

namespace bench {

struct GuiEnvironment : Environment {
    GuiEnvironment(int& argc, char** argv)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        application = std::make_unique<QApplication>(argc, argv);
        res::RegisterIcons();
    }

    std::unique_ptr<QApplication> application;
};

}  // namespace bench
