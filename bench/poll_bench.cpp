// Soak of the status window against auction-sim, outside the test run:
//   1. 2,000 polls with the pause at 0 and a broken or failed page every tenth poll: resident memory
//      after the last poll against after the 100th, and the process's threads before and after.
//   2. An open window between polls, the pause at its real length, over 30 s: the CPU it uses, beside
//      the same time with no window open.
// poll_bench [--polls N] [--seconds S]
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "monitor/monitored_item.h"
#include "monitor/poll_item_status.h"
#include "monitor/realtime_status.h"
#include "monitor/status_window.h"
#include "platform/http/http_client.h"
#include "platform/ui/pause.h"
#include "tests/support/sim_process.h"

namespace {

constexpr char kItemCode[] = "10000000001";

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int Threads()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Pauses of the poll interval take no time; they count the polls, arm a fault for every tenth and end
// the run after the last.
class CountingPause : public ui::PauseService {
public:
    CountingPause(const test::SimProcess& sim, int polls) : sim_(sim), polls_(polls) {}

    void Pause(int milliseconds, const ui::StopSignal&) override
    {
        if (milliseconds != kPollIntervalMs) return;
        const int done = ++done_;
        if (done == 100) residentAt100 = ResidentKiB();
        if (done % 10 == 9) {
            sim_.Control(done % 20 == 9 ? "next?count=1&kind=cut&target=site"
                                        : "next?count=1&kind=error500&target=site");
        }
        if (done == polls_)
            QMetaObject::invokeMethod(
                qApp, [] { qApp->quit(); }, Qt::QueuedConnection);
    }

    std::atomic<long> residentAt100{0};

private:
    const test::SimProcess& sim_;
    int polls_;
    std::atomic<int> done_{0};
};

// Runs the event loop for the given time and returns the CPU seconds the process used meanwhile.
double CpuOver(int seconds)
{
    const double before = CpuSeconds();
    QTimer::singleShot(seconds * 1000, qApp, [] { qApp->quit(); });
    QApplication::exec();
    return CpuSeconds() - before;
}

}  // namespace

int main(int argc, char** argv)
{
    int polls = 2000, seconds = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--polls") == 0) polls = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (!http::StartUp()) return 1;
    test::SimProcess sim({"--port", "0", "--speed", "0"});
    MonitoredItem.itemUrl = sim.Base() + "/item/" + kItemCode + "/";

    const int threadsBefore = Threads();
    long residentAfter = 0;
    long residentAt100 = 0;
    {
        CountingPause pause(sim, polls);
        service::ScopedReplacement<ui::PauseService> fast(pause);
        monitorRunning = 1;
        auto window = std::make_unique<CRealtimeStatus>();
        window->Create();
        QApplication::exec();
        residentAfter = ResidentKiB();
        residentAt100 = pause.residentAt100;
        window.reset();
        monitorRunning = 0;
        WaitForEarlierPolling();
    }
    const int threadsAfter = Threads();
    std::printf("polls: %d, a fault every tenth\n", polls);
    std::printf("resident after poll 100: %ld KiB, after poll %d: %ld KiB (%+.2f%%)\n", residentAt100, polls,
                residentAfter, 100.0 * static_cast<double>(residentAfter - residentAt100) / residentAt100);
    std::printf("threads before the window: %d, after it closed: %d\n", threadsBefore, threadsAfter);

    const double idle = CpuOver(seconds);
    monitorRunning = 1;
    auto window = std::make_unique<CRealtimeStatus>();
    window->Create();
    const double open = CpuOver(seconds);
    window.reset();
    monitorRunning = 0;
    WaitForEarlierPolling();
    std::printf("CPU over %d s: no window %.3f s, a window polling every %d ms %.3f s\n", seconds, idle,
                kPollIntervalMs, open);
    return 0;
}
