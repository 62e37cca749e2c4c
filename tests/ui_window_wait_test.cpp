// A window whose command waits on a worker thread: it paints, takes no input, runs none of its
// handlers, and the work's message boxes open on the user-interface thread.
#ifndef _WIN32
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "platform/ui/qt/widgets.h"
#else
#include "platform/ui/win32/detail/windows_api.h"
#include "platform/ui/win32/window_handles.h"
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/testing/popup_menu_recorder.h"
#include "platform/ui/window_wait.h"
#include "tests/support/ui_doubles.h"

namespace ui {
namespace {

using namespace std::chrono_literals;
using testing::ProbeDialog;
namespace driver = ui::testing;

// Far longer than any step of a test that passes: a test that fails ends at it instead of hanging.
constexpr auto kPatience = 5s;

// What the work waits for: the test releases it once it has seen what it came for.
class Release {
public:
    void Give()
    {
        std::lock_guard lock(mutex_);
        given_ = true;
        changed_.notify_all();
    }
    // False when the test never released it.
    bool Wait()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return given_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool given_ = false;
};

TEST(WindowWait, TheWindowPaintsAndTakesNoInputWhileTheWorkWaits)
{
    driver::PopupMenuRecorder windowMenus;
    ProbeDialog dialog;
    dialog.Record(Event::Click, 1000);
    dialog.Record(Event::Click, 1015);
    dialog.Create();
    driver::PaintProbe paints(dialog);
    Release release;
    bool exposed = false;
    int paintsBeforeExpose = 0;
    const auto userInterface = std::this_thread::get_id();
    std::thread::id workedOn;
    bool released = false;

    driver::RepeatUntilDone(dialog, [&] {
        if (!exposed) {
            // What the user does while the command waits, and the window system asking for paint.
            driver::ClickControl(dialog, 1000);
            driver::ClickControl(dialog, 1015);
            driver::PressKey(dialog, 1002, driver::Key::Enter);
            driver::RightClickFreeArea(dialog, 400, 230);
            driver::PressCloseBox(dialog);
            paintsBeforeExpose = paints.Paints();
            paints.RequestPaint();
            exposed = true;
            return false;
        }
        if (paints.Paints() == paintsBeforeExpose) return false;
        release.Give();
        return true;
    });
    RunWhileWindowWaits(dialog, [&](OwnerWindow&) {
        workedOn = std::this_thread::get_id();
        released = release.Wait();
    });

    EXPECT_TRUE(released) << "the window did not repaint while the work waited";
    EXPECT_NE(workedOn, userInterface);
    EXPECT_TRUE(dialog.received.empty()) << "a click reached the window";
    EXPECT_TRUE(dialog.IsOpen()) << "the close box closed it";
    EXPECT_TRUE(windowMenus.shown.empty()) << "the right click showed the window menu";
    EXPECT_EQ(dialog.GetCheck(1015), kUnchecked);

    // Once the wait is over the window takes input again.
    driver::ClickControl(dialog, 1000);
    EXPECT_EQ(dialog.received.size(), 1u);
    driver::PressCloseBox(dialog);
    EXPECT_FALSE(dialog.IsOpen());
}

#ifndef _WIN32
// What a screen reader does to a button: its accessibility press action, which Qt turns into an
// animated click that lands a moment later from a timer, not from input.
void PressThroughAccessibility(QWidget* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Counts the clicks that a button itself reports, whether or not any handler runs for them.
class ClickCounter {
public:
    explicit ClickCounter(QWidget* button)
    {
        QObject::connect(qobject_cast<QAbstractButton*>(button), &QAbstractButton::clicked, [this] { ++clicks; });
    }
    int clicks = 0;
};

TEST(WindowWait, NoHandlerRunsWhileTheWorkWaitsWhateverDeliversTheClick)
{
    driver::PopupMenuRecorder popups;
    popups.answer = 32775;
    ProbeDialog dialog;
    dialog.Record(Event::Click, 1000);
    dialog.Record(Event::Click, 1015);
    dialog.Record(Event::Command, 32775);
    dialog.Create();
    const ClickCounter search(ControlWidget(dialog, 1000)), exit(ControlWidget(dialog, kIdOk)),
        filter(ControlWidget(dialog, 1015));
    Release release;
    bool acted = false, released = false;

    driver::RepeatUntilDone(dialog, [&] {
        if (!acted) {
            PressThroughAccessibility(ControlWidget(dialog, 1000));
            PressThroughAccessibility(ControlWidget(dialog, kIdOk));  // 終了: its default handling ends the dialog
            PressThroughAccessibility(ControlWidget(dialog, 1015));
            qobject_cast<QAbstractButton*>(ControlWidget(dialog, 1000))->click();
            Menu menu;
            menu.AppendItem(32775, Ansi("商品のページを開く"));
            dialog.ShowPopupMenu(menu, {10, 10});  // chosen now, its command posted
            acted = true;
            return false;
        }
        if (search.clicks < 2 || exit.clicks < 1 || filter.clicks < 1) return false;
        // The posted command was queued before the animated clicks landed, so it has been dispatched.
        release.Give();
        return true;
    });
    RunWhileWindowWaits(dialog, [&](OwnerWindow&) { released = release.Wait(); });

    EXPECT_TRUE(released) << "the clicks never landed while the work waited";
    EXPECT_TRUE(dialog.received.empty()) << "a handler ran inside the wait";
    EXPECT_TRUE(dialog.IsOpen()) << "終了 ended the dialog inside the wait";

    // Afterwards the same action reaches its handler.
    PressThroughAccessibility(ControlWidget(dialog, 1000));
    QElapsedTimer waited;
    waited.start();
    while (dialog.received.empty() && waited.elapsed() < std::chrono::milliseconds(kPatience).count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(dialog.received, (std::vector<testing::Received>{{Event::Click, 1000, -1}}));
}
#else
// What a program or a screen reader sends the window itself, which no input hook sees: BM_CLICK,
// the dialog manager's WM_COMMAND, and the posted command of a popup menu.
TEST(WindowWait, NoHandlerRunsWhileTheWorkWaitsWhateverDeliversTheClick)
{
    driver::PopupMenuRecorder popups;
    popups.answer = 32775;
    ProbeDialog dialog;
    dialog.Record(Event::Click, 1000);
    dialog.Record(Event::Command, 32775);
    dialog.Create();
    Release release;
    bool acted = false, released = false;

    driver::RepeatUntilDone(dialog, [&] {
        if (!acted) {
            SendMessageW(ControlHandle(dialog, 1000), BM_CLICK, 0, 0);
            SendMessageW(DialogHandle(dialog), WM_COMMAND, MAKEWPARAM(kIdOk, BN_CLICKED),
                         reinterpret_cast<LPARAM>(ControlHandle(dialog, kIdOk)));  // 終了 would end the dialog
            Menu menu;
            menu.AppendItem(32775, Ansi("商品のページを開く"));
            dialog.ShowPopupMenu(menu, {10, 10});  // chosen now, its command posted
            acted = true;
            return false;
        }
        release.Give();  // the posted command came before this step
        return true;
    });
    RunWhileWindowWaits(dialog, [&](OwnerWindow&) { released = release.Wait(); });

    EXPECT_TRUE(released);
    EXPECT_TRUE(dialog.received.empty()) << "a handler ran inside the wait";
    EXPECT_TRUE(dialog.IsOpen()) << "終了 ended the dialog inside the wait";

    // Afterwards the same click reaches its handler.
    SendMessageW(ControlHandle(dialog, 1000), BM_CLICK, 0, 0);
    EXPECT_EQ(dialog.received, (std::vector<testing::Received>{{Event::Click, 1000, -1}}));
}
#endif

// The steps of a work and of the boxes it shows, from both threads.
class Steps {
public:
    void Add(const char* step)
    {
        std::lock_guard lock(mutex_);
        steps_.emplace_back(step);
    }
    std::vector<std::string> All()
    {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> steps_;
};

// Records each box with the thread it opened on.
class BoxesWithTheirThread : public driver::MessageBoxRecorder {
public:
    explicit BoxesWithTheirThread(Steps& steps) : steps_(steps) {}
    void Show(Dialog* owner, const AnsiString& text, const AnsiString& caption, MessageIcon icon) override
    {
        threads.push_back(std::this_thread::get_id());
        steps_.Add("box");
        MessageBoxRecorder::Show(owner, text, caption, icon);
    }
    std::vector<std::thread::id> threads;

private:
    Steps& steps_;
};

TEST(WindowWait, TheWorksMessageBoxOpensOnTheUserInterfaceThreadAndTheWorkWaitsForIt)
{
    Steps steps;
    BoxesWithTheirThread boxes(steps);
    ProbeDialog dialog;
    dialog.Create();
    const std::thread::id userInterface = std::this_thread::get_id();

    RunWhileWindowWaits(dialog, [&](OwnerWindow& owner) {
        steps.Add("before");
        owner.ShowErrorMessage(Ansi("データ受信できません"), Ansi("通信エラー"));
        steps.Add("after");
    });

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.threads[0], userInterface);
    EXPECT_EQ(boxes.boxes[0].owner, &dialog);
    EXPECT_EQ(boxes.boxes[0].text, Ansi("データ受信できません"));
    EXPECT_EQ(boxes.boxes[0].caption, Ansi("通信エラー"));
    EXPECT_EQ(boxes.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(steps.All(), (std::vector<std::string>{"before", "box", "after"}));
}

// A window menu command that arrives while the work waits: as the task bar sends it on Windows; on
// Linux, where the window menu is the layer's own popup, as chosen just before the wait began.
void WindowMenuCommandArrives(Dialog& dialog, int command)
{
#ifdef _WIN32
    PostMessageW(DialogHandle(dialog), WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
#else
    driver::PopupMenuRecorder windowMenu;
    windowMenu.answer = command;
    driver::RightClickFreeArea(dialog, 2, 2);  // the command is posted
#endif
}

bool IsMinimised(Dialog& dialog)
{
#ifdef _WIN32
    return IsIconic(DialogHandle(dialog));
#else
    return DialogWindow(dialog)->isMinimized();
#endif
}

// During a slow reply the user may still minimise the window and restore it; its close and the
// dialog's own window menu command stay refused until the command ends, and no handler runs.
TEST(WindowWait, TheWindowMinimisesAndRestoresWhileTheWorkWaitsButNeitherClosesNorRunsItsMenuCommand)
{
    ProbeDialog dialog;
    dialog.Record(Event::SystemCommand, kAnyId);
    dialog.onInit = [&] {
        dialog.GetSystemMenu()->AppendItem(16, Ansi("バージョン情報 Kobanto(&A)..."));
        return true;
    };
    dialog.Create();
    for (int command : {kScMinimize, kScClose, 16}) WindowMenuCommandArrives(dialog, command);
    Release release;
    bool minimised = false, restored = false, released = false;
    driver::RepeatUntilDone(dialog, [&] {
        if (!minimised) {
            minimised = IsMinimised(dialog);
            if (minimised) {
#ifdef _WIN32
                PostMessageW(DialogHandle(dialog), WM_SYSCOMMAND, kScRestore, 0);
#else
                DialogWindow(dialog)->showNormal();  // the window manager's restore
#endif
            }
            return false;
        }
        restored = !IsMinimised(dialog);
        if (!restored) return false;
        release.Give();
        return true;
    });
    RunWhileWindowWaits(dialog, [&](OwnerWindow&) { released = release.Wait(); });

    EXPECT_TRUE(released);
    EXPECT_TRUE(minimised) << "the minimise was swallowed";
    EXPECT_TRUE(restored);
    EXPECT_TRUE(dialog.IsOpen()) << "the close went through";
    EXPECT_TRUE(dialog.received.empty()) << "a window menu command reached the map inside the wait";

    // Afterwards the dialog's own command reaches it again.
    WindowMenuCommandArrives(dialog, 16);
    driver::ProcessEvents();
    EXPECT_EQ(dialog.received, (std::vector<testing::Received>{{Event::SystemCommand, 16, -1}}));
}

#ifdef _WIN32
// The frame is the window system's: a double click on the caption maximises the window meanwhile.
TEST(WindowWait, TheWindowsFrameTakesTheMouseWhileTheWorkWaits)
{
    ProbeDialog dialog;
    dialog.Create();
    Release release;
    bool maximised = false, released = false, asked = false;
    driver::RepeatUntilDone(dialog, [&] {
        if (!asked) {
            PostMessageW(DialogHandle(dialog), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
            asked = true;
            return false;
        }
        maximised = IsZoomed(DialogHandle(dialog));
        release.Give();
        return true;
    });
    RunWhileWindowWaits(dialog, [&](OwnerWindow&) { released = release.Wait(); });

    EXPECT_TRUE(released);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(dialog.IsOpen());
}
#endif

// A queue that never runs dry, here a posted call that posts the next: the wait ends with its work
// all the same, and the calls go on after it.
TEST(WindowWait, TheWaitEndsWithItsWorkThoughTheQueueNeverRunsDry)
{
    constexpr int kCalls = 200'000;
    ProbeDialog dialog;
    dialog.Create();
    std::atomic<int> ran{0};
    bool stop = false;
    std::function<void()> next = [&] {
        if (++ran < kCalls && !stop) dialog.Post(next);
    };
    dialog.Post(next);
    RunWhileWindowWaits(dialog, [&](OwnerWindow&) {
        while (ran < 10) std::this_thread::yield();
    });
    const int ranByTheEnd = ran;
    stop = true;
    driver::ProcessEvents();

    EXPECT_LT(ranByTheEnd, kCalls) << "the wait lasted until the queue ran dry";
    EXPECT_GT(ran, ranByTheEnd);
}

TEST(WindowWait, AnExceptionOfTheWorkReachesTheCaller)
{
    ProbeDialog dialog;
    dialog.Create();
    EXPECT_THROW(RunWhileWindowWaits(dialog, [](OwnerWindow&) { throw std::runtime_error("failed"); }),
                 std::runtime_error);
    EXPECT_TRUE(dialog.IsOpen());
}

// The Win32 wait starts a thread of its own for each wait.
#ifndef _WIN32
// The worker threads serve one wait after another; a wait that starts while an earlier one's work
// still runs does not queue behind it.
TEST(WindowWait, AWaitStartedDuringAnotherRunsAtOnceAndBothEnd)
{
    ProbeDialog dialog;
    dialog.Create();
    Release outerMayEnd;
    bool innerRan = false;
    bool outerReleased = false;
    std::thread::id outerThread;
    std::thread::id innerThread;
    QTimer::singleShot(0, DialogWindow(dialog), [&] {
        RunWhileWindowWaits(dialog, [&](OwnerWindow&) {
            innerThread = std::this_thread::get_id();
            innerRan = true;
        });
        outerMayEnd.Give();
    });
    RunWhileWindowWaits(dialog, [&](OwnerWindow&) {
        outerThread = std::this_thread::get_id();
        outerReleased = outerMayEnd.Wait();
    });

    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(outerReleased) << "the inner wait queued behind the outer one";
    EXPECT_NE(innerThread, outerThread);

    // Later waits run on the threads kept from these.
    std::vector<std::thread::id> later;
    for (int i = 0; i < 3; ++i)
        RunWhileWindowWaits(dialog, [&](OwnerWindow&) { later.push_back(std::this_thread::get_id()); });
    for (const std::thread::id id : later) EXPECT_TRUE(id == outerThread || id == innerThread);
}

#endif

}  // namespace
}  // namespace ui
