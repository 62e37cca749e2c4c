// A window whose command waits on a worker thread: it paints, takes no input, and the work's message
// boxes open on the user-interface thread.
#include <chrono>
#include <condition_variable>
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

TEST(WindowWait, AnExceptionOfTheWorkReachesTheCaller)
{
    ProbeDialog dialog;
    dialog.Create();
    EXPECT_THROW(RunWhileWindowWaits(dialog, [](OwnerWindow&) { throw std::runtime_error("failed"); }),
                 std::runtime_error);
    EXPECT_TRUE(dialog.IsOpen());
}

}  // namespace
}  // namespace ui
