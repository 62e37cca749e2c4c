#include "platform/ui/application.h"

#include <QApplication>

namespace ui {

struct Application::State {
    QApplication application;
};

Application::Application(int& argc, char** argv) : state_(new State{QApplication(argc, argv)}) {}

Application::~Application() = default;

}  // namespace ui
