// The program's end while a status window's thread is busy: the user closes the window during a
// drop-out tone on a sound device that never takes its samples, or during a poll's fetch, then ends
// the main window. Each run is a child process of this test's own program, which runs the application
// as the program does and returns from main: the process must end within a second of the closing,
// with nothing from the sanitizers, and with the thread's work done before the application returned.
#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/kobanto_app.h"
#include "monitor/item_status.h"
#include "monitor/poll_item_status.h"
#include "monitor/status_window.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/modal_script.h"
#include "res/resource.h"
#include "tests/support/command.h"
#include "tests/support/sound_device.h"
#include "tests/support/status_window_fixture.h"

namespace {

using namespace res::status_dialog;
using Clock = std::chrono::steady_clock;

constexpr const char* kEndOption = "--end-during";
constexpr const char* kClosingMark = "closing at ";
constexpr int kThreadStillBusy = 3;

long long Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

bool StartsUp() { return true; }

// ---- the child: the application, ended while its status window's thread is in a tone or a fetch ----

int EndDuring(const std::string& during, int argc, char** argv)
{
    QApplication application(argc, argv);
    // Hung until the application has returned. It lets the stuck player go before the process ends:
    // ALSA's file plugin asserts when a sanitizer's stop of every thread at the end cuts its write short.
    test::HungSoundDevice device(test::Hang::NobodyReads);
    test::ItemSite site;
    test::PollStepper polls;
    test::ItemFacts facts;
    facts.candidates = {"ゆき"};
    site.Set(facts);
    MonitoredItemFields item;
    item.itemUrl = site.ItemUrl();
    item.itemName = Ansi("腕時計 まとめ売り");

    ui::testing::ModalScript script({
        [&](ui::Dialog& main) {
            SetMonitoredItem(item);
            RunStatusWindow();
            ui::testing::ClickControl(main, 1);
        },
        [&](ui::Dialog& status) {
            status.SetControlText(kNickname, Ansi("ゆき"));
            polls.WaitForPolls(1);
            polls.Next();  // the nickname is found
            status.SetCheck(kUseBeep, ui::kChecked);
            if (during == "tone") {
                facts.candidates.clear();
                site.Set(facts);
                polls.clock().Advance(kPollIntervalMs);
                test::ServeUntil([&] { return device.Receiving(); });
            } else {
                site.Hold(true);
                const std::size_t before = site.Targets().size();
                polls.clock().Advance(kPollIntervalMs);
                test::ServeUntil([&] { return site.Targets().size() > before; });
            }
            std::printf("%s%lld\n", kClosingMark, Now());
            std::fflush(stdout);
            ui::testing::ClickControl(status, kClose);
        },
    });
    CKobantoApp app(StartsUp);
    app.InitInstance();
    // The thread's last step empties the candidate text.
    const bool threadDone = ItemStatus.candidateText.empty();
    site.Hold(false);
    return threadDone ? 0 : kThreadStillBusy;
}

// ---- the tests ----

TEST(ProgramEnd, EndsWithinASecondOfTheClosingDuringAToneOrAFetch)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const char* during : {"tone", "fetch"}) {
        SCOPED_TRACE(during);
        // A program that hangs is ended by timeout (status 124) rather than by the test's own limit.
        const test::Finished run = test::RunCommand("timeout 30 " + self + " " + kEndOption + " " + during);
        const long long ended = Now();
        EXPECT_EQ(run.status, 0) << run.output;
        const std::size_t mark = run.output.find(kClosingMark);
        ASSERT_NE(mark, std::string::npos) << run.output;
        const long long closing = std::stoll(run.output.substr(mark + std::string(kClosingMark).size()));
        EXPECT_LT(ended - closing, 1000) << "milliseconds from the closing to the end of the process";
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == kEndOption) return EndDuring(argv[2], argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
