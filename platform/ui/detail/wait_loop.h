// The window system's side of a window wait (window_wait.cpp runs the work on a worker and waits for
// it): the local event loop that the user-interface thread runs meanwhile.
#pragma once

#include <memory>

namespace ui {
class Dialog;
}

namespace ui::detail {

class WaitLoop {
public:
    WaitLoop();
    ~WaitLoop();
    WaitLoop(const WaitLoop&) = delete;
    WaitLoop& operator=(const WaitLoop&) = delete;

    // False where the window system could give the loop no way to be ended; the work then runs as a
    // blocking call would.
    bool CanEnd() const;

    // On the user-interface thread: runs the thread's events until End, or until the application
    // ends; meanwhile the user's input to the window and its controls is dropped and its close box
    // does nothing.
    void RunDroppingInput(Dialog& window);

    // From the worker, once: the loop returns soon after, and nothing the worker holds is touched by it.
    void End();

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace ui::detail
