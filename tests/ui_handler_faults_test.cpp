// Handlers that fail: an exception raised in a click, in a window wait's work or in a posted call ends
// at the layer's entry from the window system with one error box, and the window goes on; a handler
// that destroys its window while the layer walks the window's controls.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/busy_cursor.h"
#include "platform/ui/hand_off.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/message_box_recorder.h"
#include "platform/ui/window_wait.h"
#include "tests/support/ui_doubles.h"

namespace ui {
namespace {

using testing::ProbeDialog;
using testing::Received;
namespace driver = ui::testing;

constexpr char kUnexpected[] = "予期しないエラーが発生しました。";

struct Failure {
    const char* name;
    std::function<void()> raise;
    AnsiString shown;  // the box's text
};

const Failure kFailures[] = {
    {"bad_alloc", [] { throw std::bad_alloc(); }, Ansi(kUnexpected) + "\nstd::bad_alloc"},
    {"runtime_error", [] { throw std::runtime_error("reply store full"); }, Ansi(kUnexpected) + "\nreply store full"},
    {"anything else", [] { throw 42; }, Ansi(kUnexpected)},
};

// Where the handler raises.
enum class Where { Click, WindowWait, PostedCall, PostedCallDuringAWait, HandOff };

struct Place {
    const char* name;
    Where where;
};

const Place kPlaces[] = {
    {"a click", Where::Click},
    {"a window wait's work", Where::WindowWait},
    {"a posted call", Where::PostedCall},
    {"a call posted during a window wait", Where::PostedCallDuringAWait},
    {"a hand-off from another thread", Where::HandOff},
};

TEST(HandlerFaults, AnExceptionEndsItsCommandWithOneBoxAndTheWindowTakesTheNextCommand)
{
    for (const Place& place : kPlaces) {
        for (const Failure& failure : kFailures) {
            SCOPED_TRACE(std::string(failure.name) + " in " + place.name);
            driver::MessageBoxRecorder boxes;
            ProbeDialog dialog;
            int clicks = 0;
            bool handOffRan = false;
            dialog.Record(Event::Click, 1000, [&](Message&) {
                if (++clicks > 1) return;
                const BusyCursor busyCursor;
                switch (place.where) {
                case Where::Click: failure.raise(); break;
                case Where::WindowWait: RunWhileWindowWaits(dialog, [&](OwnerWindow&) { failure.raise(); }); break;
                case Where::PostedCallDuringAWait: {
                    std::atomic<bool> raised{false};
                    dialog.Post([&] {
                        raised = true;
                        failure.raise();
                    });
                    RunWhileWindowWaits(dialog, [&](OwnerWindow&) {
                        while (!raised) std::this_thread::yield();
                    });
                    break;
                }
                default: break;
                }
            });
            dialog.Create();

            switch (place.where) {
            case Where::PostedCall:
                dialog.Post(failure.raise);
                driver::ProcessEvents();
                break;
            case Where::HandOff: {
                const HandOff handOff = dialog.GetHandOff();
                const StopSignal stop;
                handOffRan = driver::ServeUntilDone<bool>([&] { return handOff.Run(stop, failure.raise); });
                break;
            }
            default: driver::ClickControl(dialog, 1000); break;
            }

            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].text, failure.shown);
            EXPECT_EQ(boxes.boxes[0].caption, dialog.GetWindowText());
            EXPECT_EQ(boxes.boxes[0].owner, &dialog);
            EXPECT_EQ(boxes.boxes[0].icon, MessageIcon::Error);
            EXPECT_FALSE(handOffRan) << "the poster was told that the call ran";
            EXPECT_FALSE(BusyCursor::IsShown());
            ASSERT_TRUE(dialog.IsOpen());

            const int clicksBefore = clicks;
            driver::ClickControl(dialog, 1000);
            EXPECT_EQ(clicks, clicksBefore + 1) << "the window took no command after the failure";
            EXPECT_EQ(boxes.boxes.size(), 1u);
        }
    }
}

// The command that raised ends as any command ends: the focus goes to the heir of the button that
// the command disabled, and the window's commands are no longer refused.
TEST(HandlerFaults, TheFailedCommandEndsAsAnyCommandEnds)
{
    driver::MessageBoxRecorder boxes;
    ProbeDialog dialog;
    dialog.Record(Event::Click, 1000, [&](Message&) {
        dialog.EnableControl(1000, false);  // as a paging button at the last page
        RunWhileWindowWaits(dialog, [](OwnerWindow&) { throw std::runtime_error("failed"); });
    });
    dialog.Record(Event::Click, 1015);
    dialog.Create();

    driver::PressKey(dialog, 1000, driver::Key::Space);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(dialog.FocusedControl(), kIdOk) << "the disabled button's heir lacks the focus";
    driver::ClickControl(dialog, 1015);
    EXPECT_EQ(dialog.received.back(), (Received{Event::Click, 1015, -1}));
    EXPECT_EQ(dialog.GetCheck(1015), kChecked);
}

// The layer asks each control for its colour once the window is initialised; a handler that
// destroys the window there leaves nothing for the layer to walk on.
TEST(HandlerFaults, AHandlerThatDestroysTheWindowAmongTheControlColoursEndsTheirWalk)
{
    ProbeDialog dialog;
    dialog.Record(Event::ControlColour, kAnyId, [&](Message& message) {
        message.textColour = 0x00FF0000;
        dialog.DestroyWindow();
    });
    dialog.Create();

    EXPECT_EQ(dialog.received, (std::vector<Received>{{Event::ControlColour, 1, -1}}));
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_FALSE(dialog.HasControl(1000));

    // The dialog makes a window again as before.
    dialog.map.clear();
    dialog.Record(Event::Click, 1000);
    dialog.Create();
    driver::ClickControl(dialog, 1000);
    EXPECT_EQ(dialog.received.back(), (Received{Event::Click, 1000, -1}));
}

}  // namespace
}  // namespace ui
