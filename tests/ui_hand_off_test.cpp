// The hand-off to the user-interface thread, and pauses that a stop signal ends.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/ui/win32/detail/windows_api.h"

#include <memory>

#include "platform/ui/application.h"
#endif

#include "platform/ui/hand_off.h"
#include "platform/ui/pause.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/test_clock.h"
#include "tests/support/ui_doubles.h"

namespace ui {
namespace {

using testing::ProbeDialog;
using testing::ServeUntilDone;

TEST(HandOff, ACallFromAnotherThreadRunsOnTheUserInterfaceThreadAndAnswers)
{
    ProbeDialog dialog;
    dialog.Create();
    dialog.SetControlText(1002, Ansi("ニックネーム"));
    const HandOff handOff = dialog.GetHandOff();
    const StopSignal stop;
    const std::thread::id userInterface = std::this_thread::get_id();
    std::thread::id ranOn;
    const std::optional<AnsiString> answer = ServeUntilDone<std::optional<AnsiString>>([&] {
        return handOff.Ask(stop, [&] {
            ranOn = std::this_thread::get_id();
            return dialog.GetControlText(1002);
        });
    });
    EXPECT_EQ(answer, Ansi("ニックネーム"));
    EXPECT_EQ(ranOn, userInterface);
}

TEST(HandOff, NothingRunsForAClosedWindowOrARaisedStopSignal)
{
    struct Case {
        const char* name;
        bool endWindow;
        bool raiseStop;
    } const cases[] = {
        {"window ended", true, false},
        {"stop raised", false, true},
    };
    for (const Case& c : cases) {
        ProbeDialog dialog;
        dialog.Create();
        const HandOff handOff = dialog.GetHandOff();
        StopSignal stop;
        if (c.endWindow) dialog.EndDialog(kIdOk);
        if (c.raiseStop) stop.Raise();
        bool ran = false;
        EXPECT_FALSE(ServeUntilDone<bool>([&] { return handOff.Run(stop, [&] { ran = true; }); })) << c.name;
        EXPECT_FALSE(ran) << c.name;
    }
}

TEST(HandOff, AWindowThatClosesBeforeTheCallsTurnSkipsIt)
{
    ProbeDialog dialog;
    dialog.Create();
    const HandOff handOff = dialog.GetHandOff();
    const StopSignal stop;
    bool ran = false;
    dialog.Post([&] { dialog.EndDialog(kIdCancel); });  // queued ahead of the poster's call
    EXPECT_FALSE(ServeUntilDone<bool>([&] { return handOff.Run(stop, [&] { ran = true; }); }));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(dialog.IsOpen());
}

TEST(HandOff, AUserInterfaceThreadWaitingForThePosterReleasesItWithTheStopSignal)
{
    // As a window that closes and waits for its polling thread: the thread waits for a call that the
    // busy user-interface thread cannot serve; raising the stop signal lets it end.
    ProbeDialog dialog;
    dialog.Create();
    const HandOff handOff = dialog.GetHandOff();
    StopSignal stop;
    bool ran = false;
    bool result = true;
    std::thread poster([&] { result = handOff.Run(stop, [&] { ran = true; }); });
    stop.Raise();
    poster.join();             // no events are processed meanwhile
    testing::ProcessEvents();  // the call that was posted now finds the poster gone
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST(HandOff, ACallThatHasStartedFinishesBeforeThePosterReturns)
{
    ProbeDialog dialog;
    dialog.Create();
    const HandOff handOff = dialog.GetHandOff();
    StopSignal stop;
    const std::optional<int> answer = ServeUntilDone<std::optional<int>>([&] {
        return handOff.Ask(stop, [&] {
            stop.Raise();  // while running: the poster still waits for the answer
            return 42;
        });
    });
    EXPECT_EQ(answer, 42);
}

TEST(HandOff, EachWindowHasItsOwnTarget)
{
    ProbeDialog dialog;
    dialog.Create();
    const HandOff first = dialog.GetHandOff();
    dialog.DestroyWindow();
    dialog.Create();
    const StopSignal stop;
    int ranFor = 0;
    ServeUntilDone<bool>([&] { return first.Run(stop, [&] { ranFor = 1; }); });
    ServeUntilDone<bool>([&] { return dialog.GetHandOff().Run(stop, [&] { ranFor = 2; }); });
    EXPECT_EQ(ranFor, 2);
}

#ifdef _WIN32
// As Qt drops its posted events with its application object: a call still queued when the application
// ends never runs, and its poster is released at once, though its stop signal is never raised.
TEST(HandOff, ACallStillQueuedWhenTheApplicationEndsReleasesItsPoster)
{
    ProbeDialog dialog;
    dialog.Create();
    testing::ProcessEvents();
    struct Shared {
        std::promise<bool> result;
        std::atomic<bool> ran{false};
    };
    auto shared = std::make_shared<Shared>();
    std::future<bool> result = shared->result.get_future();
    // Detached, so that a poster left waiting fails the test instead of hanging it.
    std::thread([shared, handOff = dialog.GetHandOff()] {
        const StopSignal never;
        shared->result.set_value(handOff.Run(never, [&] { shared->ran = true; }));
    }).detach();
    // Until the call's message is in this thread's queue; nothing takes it from there.
    while (!(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        int argc = 0;
        const Application ending(argc, nullptr);  // the test program's own lives on, restarted by the next window
    }

    ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(result.get());
    testing::ProcessEvents();
    EXPECT_FALSE(shared->ran);
}
#endif

TEST(HandOff, OnTheUserInterfaceThreadACallRunsAtOnce)
{
    ProbeDialog dialog;
    dialog.Create();
    const StopSignal stop;
    EXPECT_EQ(dialog.GetHandOff().Ask(stop, [] { return 7; }), 7);
    EXPECT_EQ(HandOff().Ask(stop, [] { return 7; }), std::nullopt);
}

// Real time: a pause lasts at least its length, and the stop signal ends one of an hour, whether it
// is raised before the pause or during it.
TEST(Pause, ARealPauseLastsItsLengthUnlessTheStopSignalEndsIt)
{
    const StopSignal idle;
    const auto start = std::chrono::steady_clock::now();
    Pause(30, idle);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    for (const bool raisedFirst : {true, false}) {
        StopSignal stop;  // copies share the one signal
        if (raisedFirst) stop.Raise();
        std::promise<void> started, ended;
        std::future<void> hasStarted = started.get_future(), hasEnded = ended.get_future();
        // Detached, so that a pause the signal fails to end fails the test instead of hanging it.
        std::thread([stop, started = std::move(started), ended = std::move(ended)]() mutable {
            started.set_value();
            Pause(3'600'000, stop);
            ended.set_value();
        }).detach();
        hasStarted.wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // into the pause, as a rule
        stop.Raise();
        EXPECT_EQ(hasEnded.wait_for(std::chrono::seconds(20)), std::future_status::ready)
            << "raised first: " << raisedFirst;
    }
}

TEST(Pause, TheTestClockMovesOnlyByThePauses)
{
    {
        testing::TestClock clock;
        const StopSignal stop;
        Pause(15000, stop);
        Pause(50, stop);
        EXPECT_EQ(clock.Now(), 15050);
        EXPECT_EQ(clock.Pauses(), (std::vector<int>{15000, 50}));
    }
    testing::TestClock clock(testing::TestClock::Mode::Manual);
    const StopSignal stop;
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        Pause(15000, stop);
        woke = true;
    });
    clock.WaitForPaused(1);
    clock.Advance(14999);
    EXPECT_FALSE(woke);
    clock.Advance(1);
    sleeper.join();
    EXPECT_TRUE(woke);
}

}  // namespace
}  // namespace ui
