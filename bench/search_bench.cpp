// A search command from the click on 検索 to the filled list, against auction-sim on loopback,
// beside the bare fetch of the same URL in the same run: a plain libcurl easy fetch, and the
// program's own FetchApiReply. A mouse click up to the painted list is measured too, for what the
// user waits for; and the item-code lookup from its click up to the start of the status window,
// beside the plain fetch of its URL. Between clicks the window finishes what the main loop would run
// after a command. Prints the ratios to the plain fetch at the end, and the commands' own work: their
// least time over the repetitions less the plain fetch's, and the user-interface thread's CPU time.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>
#include "bench/plain_curl.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "bench/gui_environment.h"
#include "bench/plain_dialog.h"
#include "client/fetch.h"
#include "client/reply_file.h"
#include "client/request_url.h"
#include "client/settings.h"
#include "monitor/poll_item_status.h"
#include "monitor/status_window.h"
#include "platform/dynlib/dynlib.h"
#include "platform/http/http_client.h"
#include "platform/ui/qt/detail/controls.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/testing/dialog_driver.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/window_wait.h"
#include "res/resource.h"
#include "results/reply_reader.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_working_dir.h"

namespace {

using namespace res::main_dialog;

// 32 listings of the bundled catalogue: a full first page of 15.
constexpr char kLotKeyword[] = "まとめ";
constexpr int kRows = 15;

// The URL the search button sends.
const std::string& SearchUrl()
{
    static const std::string url = [] {
        SearchRequest request;
        request.encodedKeyword = EncodeKeyword(Ansi(kLotKeyword));
        request.sortCode = 4;
        return ComposeSearchUrl(request);
    }();
    return url;
}

// The reply to a plain libcurl easy fetch; empty where the fetch failed.
std::string PlainFetch(const std::string& url)
{
    std::string text;
    if (!bench::PlainCurlFetch(url, text)) text.clear();
    return text;
}

// The URL the item-code lookup sends, for the first listing the search finds.
const std::string& ItemCodeUrl()
{
    static const std::string url = [] {
        const std::string reply = PlainFetch(SearchUrl());
        const std::size_t start = reply.find("<itemCode>") + std::string_view("<itemCode>").size();
        return ComposeItemCodeUrl(reply.substr(start, reply.find("</itemCode>") - start));
    }();
    return url;
}

// The main window made, with the field of a command typed in, and that command's button.
struct ReadyWindow {
    ReadyWindow(int field, const AnsiString& text, int button)
    {
        dlg.Create();
        dlg.SetControlText(field, text);
        this->button = qobject_cast<QAbstractButton*>(ui::ControlWidget(dlg, button));
    }

    CKobantoDlg dlg;
    QAbstractButton* button = nullptr;
};

// The keyword of the search typed in, and 検索.
struct SearchWindow : ReadyWindow {
    SearchWindow() : ReadyWindow(kKeyword, Ansi(kLotKeyword), kSearch) {}
};

// The item code of the lookup typed in, and its button.
struct LookupWindow : ReadyWindow {
    LookupWindow() : ReadyWindow(kItemCode, ItemCodeUrl().substr(ItemCodeUrl().rfind('=') + 1), kItemCodeStatus) {}
};

// The button's click to the filled list, without the paints that a mouse press starts on its own.
void BM_SearchCommand(benchmark::State& state)
{
    SearchWindow window;
    ui::ListView list = window.dlg.List(kResultList);
    for (auto _ : state) {
        window.button->click();
        if (resultsReady != 1 || list.ItemCount() != kRows) state.SkipWithError("the search did not fill the list");
        state.PauseTiming();
        bench::FinishPendingWork();
        state.ResumeTiming();
    }
}

// As the user sees it: a mouse click, then the events that follow it up to the painted list.
void BM_SearchCommandPainted(benchmark::State& state)
{
    SearchWindow window;
    ui::ListView list = window.dlg.List(kResultList);
    for (auto _ : state) {
        ui::testing::ClickControl(window.dlg, kSearch);
        bench::FinishPendingWork();
        if (resultsReady != 1 || list.ItemCount() != kRows) state.SkipWithError("the search did not fill the list");
    }
}

// The status window from its start up to its loop, shown; closed, and its polling thread ended,
// outside the measurement. start runs the window.
template <class Start>
void MeasureStatusWindowStart(benchmark::State& state, Start start)
{
    ui::testing::ModalScript modal;
    bool started = false;
    const auto startAndClose = [&](ui::Dialog& status) {
        state.PauseTiming();
        started = true;
        ui::testing::ClickControl(status, res::status_dialog::kClose);
    };
    for (auto _ : state) {
        modal.Then(startAndClose);
        started = false;
        start();
        if (!started) {
            state.SkipWithError("the status window did not start");
            break;
        }
        bench::FinishPendingWork();
        WaitForEarlierPolling();
        state.ResumeTiming();
    }
}

// The lookup button's click up to the status window's start, shown and running its loop; the window
// is then closed and its polling thread ended outside the measurement.
void BM_ItemCodeLookup(benchmark::State& state)
{
    LookupWindow window;
    MeasureStatusWindowStart(state, [&] { window.button->click(); });
}

void PlainCurlFetch(benchmark::State& state, const std::string& url)
{
    for (auto _ : state) {
        if (PlainFetch(url).find("<Status>Success</Status>") == std::string::npos) state.SkipWithError("fetch failed");
    }
}

void BM_PlainCurlFetch(benchmark::State& state) { PlainCurlFetch(state, SearchUrl()); }
void BM_PlainCurlItemCodeFetch(benchmark::State& state) { PlainCurlFetch(state, ItemCodeUrl()); }

// The plain fetch as the command's own fetch meets the process: right after a command like it, whose
// work has left the caches (the program's, the library's, the kernel's and the simulator's) colder
// than back-to-back fetches do; measured, the same fetch takes about 100 us longer there. The
// command's own work is its time less this fetch's. command runs one command, outside the clock.
template <class Command>
void PlainCurlFetchAfter(benchmark::State& state, const std::string& url, Command command)
{
    for (auto _ : state) {
        state.PauseTiming();
        command();
        bench::FinishPendingWork();
        state.ResumeTiming();
        if (PlainFetch(url).find("<Status>Success</Status>") == std::string::npos) state.SkipWithError("fetch failed");
    }
}

void BM_PlainCurlFetchAfterSearch(benchmark::State& state)
{
    SearchWindow window;
    PlainCurlFetchAfter(state, SearchUrl(), [&] { window.button->click(); });
}

void BM_PlainCurlItemCodeFetchAfterLookup(benchmark::State& state)
{
    LookupWindow window;
    ui::testing::ModalScript modal;
    PlainCurlFetchAfter(state, ItemCodeUrl(), [&] {
        modal.Then([](ui::Dialog& status) { ui::testing::ClickControl(status, res::status_dialog::kClose); });
        window.button->click();
        bench::FinishPendingWork();
        WaitForEarlierPolling();
    });
}

class NoWindow : public ui::OwnerWindow {
public:
    void ShowErrorMessage(const AnsiString&, const AnsiString&) override {}
};

void BM_FetchApiReply(benchmark::State& state)
{
    NoWindow owner;
    AnsiString text;
    for (auto _ : state) {
        if (FetchApiReply(SearchUrl(), owner, text) != 0 || text.find("<Status>Success</Status>") == AnsiString::npos)
            state.SkipWithError("fetch failed");
    }
}

// The steps of the item-code lookup, each on its own: the hand-off of a wait to a worker thread and
// back (with nothing to wait for), the fetch, the reply written to its file and read from it, and the
// status window up to its loop.
void BM_LookupStepHandOff(benchmark::State& state)
{
    CKobantoDlg dlg;
    dlg.Create();
    for (auto _ : state) ui::RunWhileWindowWaits(dlg, [](ui::OwnerWindow&) {});
}

void BM_LookupStepFetch(benchmark::State& state)
{
    NoWindow owner;
    AnsiString text;
    for (auto _ : state) {
        if (FetchApiReply(ItemCodeUrl(), owner, text) != 0) state.SkipWithError("fetch failed");
    }
}

// A reply as the command handles it after its fetch: written to its file, read from it, deleted.
template <typename ReadReply>
void MeasureReplyFile(benchmark::State& state, const std::string& url, ReadReply read)
{
    const std::string reply = PlainFetch(url);
    NoWindow owner;
    for (auto _ : state) {
        if (!ClearReplyFile()) state.SkipWithError("the reply file stays");
        WriteReplyFile(reply);
        if (read(owner) != kReplySuccess) state.SkipWithError("the reply did not read");
        DeleteReplyFile();
    }
}

// The mandated parts of that step, each on its own: the file written, read back and deleted; the
// library loaded, its two functions looked up, and released. The extractions are the rest of the step.
void MeasureFileAlone(benchmark::State& state, const std::string& url)
{
    MeasureReplyFile(state, url, [](NoWindow&) { return ReadReplyFile() ? kReplySuccess : kReplyReadFailed; });
}

void BM_SearchStepFileAlone(benchmark::State& state) { MeasureFileAlone(state, SearchUrl()); }
void BM_LookupStepFileAlone(benchmark::State& state) { MeasureFileAlone(state, ItemCodeUrl()); }

void BM_StepLibraryLoad(benchmark::State& state)
{
    for (auto _ : state) {
        const dynlib::LibraryHandle library = dynlib::LoadLibrary("tagpick.dll");
        if (!library || !dynlib::GetProcAddress(library, "XtrGetXmlItemNum") ||
            !dynlib::GetProcAddress(library, "XtrGetXmlData"))
            state.SkipWithError("the library did not load");
        dynlib::FreeLibrary(library);
    }
}

void BM_LookupStepReplyFile(benchmark::State& state)
{
    MeasureReplyFile(state, ItemCodeUrl(), [](NoWindow& owner) { return ReadItemCodeReply(owner); });
}

void BM_LookupStepStatusWindow(benchmark::State& state)
{
    // The item of the lookups before; the window shows what it is given.
    MeasureStatusWindowStart(state, [] { RunStatusWindow(); });
}

// The status window's controls as plain Qt widgets at the same places, in the same face and showing
// the same texts, from the making of the window to its loop: what Qt itself costs of the window's start.
void BM_PlainQtStatusWindowBaseline(benchmark::State& state)
{
    // The real window as the lookups before left it: its places, title and the edits' texts.
    bench::PlainLayout layout;
    QString title;
    std::map<int, QString> texts;
    ui::testing::ModalScript modal;
    modal.Then([&](ui::Dialog& status) {
        layout = bench::LayoutOf(status);
        title = ui::DialogWindow(status)->windowTitle();
        for (const ui::ControlTemplate& control : status.Template().controls) {
            if (control.kind == ui::ControlKind::Edit)
                texts[control.id] = ui::detail::ControlText(ui::ControlWidget(status, control.id));
        }
        ui::testing::ClickControl(status, res::status_dialog::kClose);
    });
    RunStatusWindow();
    bench::FinishPendingWork();
    WaitForEarlierPolling();
    const auto showText = [&](const ui::ControlTemplate& control, QWidget& widget) {
        if (auto* line = qobject_cast<QLineEdit*>(&widget)) line->setText(texts[control.id]);
        if (auto* multiLine = qobject_cast<QPlainTextEdit*>(&widget)) multiLine->setPlainText(texts[control.id]);
    };
    for (auto _ : state) {
        auto window = bench::PlainDialog(layout, Qt::Dialog, showText);
        window->setWindowTitle(title);
        QMetaObject::invokeMethod(
            window.get(),
            [&] {
                state.PauseTiming();
                window->done(0);
            },
            Qt::QueuedConnection);
        window->exec();
        window.reset();
        bench::FinishPendingWork();
        state.ResumeTiming();
    }
}

// The steps of the search after its fetch, each on its own: the reply written to its file and read
// from it (the library loaded and released, each element extracted from the reply's start), and
// the list filled from the results.
void BM_SearchStepReplyFile(benchmark::State& state)
{
    MeasureReplyFile(state, SearchUrl(), [](NoWindow& owner) { return ReadSearchReply(owner); });
}

void BM_SearchStepFillList(benchmark::State& state)
{
    CKobantoDlg dlg;
    dlg.Create();
    const std::string reply = PlainFetch(SearchUrl());
    WriteReplyFile(reply);
    NoWindow owner;
    if (ReadSearchReply(owner) != kReplySuccess) state.SkipWithError("the reply did not read");
    DeleteReplyFile();
    ui::ListView list = dlg.List(kResultList);
    for (auto _ : state) {
        dlg.FillResultList();
        if (list.ItemCount() != kRows) state.SkipWithError("the list was not filled");
        state.PauseTiming();
        bench::FinishPendingWork();
        state.ResumeTiming();
    }
}

// The benchmarks that run a command or a repaint between their timed parts take less timed time per
// repetition, so that a run stays within minutes.
BENCHMARK(BM_PlainCurlFetch)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_FetchApiReply)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_SearchCommand)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_SearchCommandPainted)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_SearchStepReplyFile)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_SearchStepFileAlone)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_LookupStepFileAlone)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_StepLibraryLoad)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_SearchStepFillList)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.1)
    ->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_PlainCurlFetchAfterSearch)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.1)
    ->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_PlainCurlItemCodeFetch)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_PlainCurlItemCodeFetchAfterLookup)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.1)
    ->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_ItemCodeLookup)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_LookupStepHandOff)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_LookupStepFetch)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_LookupStepReplyFile)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_LookupStepStatusWindow)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_PlainQtStatusWindowBaseline)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics(kMinimum, RepetitionMinimum);

}  // namespace

namespace {

struct SearchEnvironment : bench::GuiEnvironment {
    using GuiEnvironment::GuiEnvironment;

    test::SimProcess simulator{{"--port", "0", "--speed", "0", "--start", "2010-09-15 12:00:00", "--no-bidders"}};
    TempWorkingDir workingDir;  // the reply file's
};

}  // namespace

std::unique_ptr<bench::Environment> bench::Prepare(int& argc, char** argv)
{
    auto environment = std::make_unique<SearchEnvironment>(argc, argv);
    if (!http::StartUp()) return nullptr;
    if (environment->simulator.port() == 0) {
        std::fprintf(stderr, "search_bench: auction-sim did not start\n");
        return nullptr;
    }
    std::string apiHost = "--api-host=127.0.0.1:" + std::to_string(environment->simulator.port());
    char program[] = "kobanto";
    char* settings[] = {program, apiHost.data()};
    InitClientSettings(2, settings);
    return environment;
}

namespace {

void PrintReplyFileParts(double replyFile, double fileAlone, double library)
{
    std::printf(
        "  reply file written and read: the file written, read and deleted %.0f us, the library loaded and "
        "released %.0f us, the extractions %.0f us\n",
        fileAlone, library, replyFile - fileAlone - library);
}

}  // namespace

void bench::PrintRatios(const RatioReporter& reporter)
{
    reporter.PrintRatio("BM_FetchApiReply", "BM_PlainCurlFetch");
    reporter.PrintRatio("BM_SearchCommand", "BM_PlainCurlFetch");
    reporter.PrintRatio("BM_SearchCommandPainted", "BM_PlainCurlFetch");
    reporter.PrintDifference("BM_SearchCommand", "BM_PlainCurlFetch", " (beyond back-to-back plain fetches)");
    reporter.PrintDifference("BM_SearchCommand", "BM_PlainCurlFetchAfterSearch", " (own work; target: at most 500 us)");
    reporter.PrintDifference("BM_ItemCodeLookup", "BM_PlainCurlItemCodeFetch", " (beyond back-to-back plain fetches)");
    reporter.PrintDifference("BM_ItemCodeLookup", "BM_PlainCurlItemCodeFetchAfterLookup",
                             " (own work; target: at most 900 us)");
    // The fetch runs on a worker thread: these are the user-interface thread's own per click.
    reporter.PrintThreadCpuTime("BM_SearchCommand", " (user-interface thread, per click)");
    reporter.PrintThreadCpuTime("BM_ItemCodeLookup", " (user-interface thread, per click)");
    // The steps measured on their own, back to back; the fetch's beyond the plain fetch of the same
    // conditions, the rest of the command against the plain fetch after a command.
    const auto step = [&](const char* name) { return reporter.Minimum(name).value_or(0) * 1e6; };
    const double handOff = step("BM_LookupStepHandOff");
    if (reporter.Minimum("BM_SearchCommand") && reporter.Minimum("BM_PlainCurlFetchAfterSearch")) {
        const double fetch = step("BM_FetchApiReply") - step("BM_PlainCurlFetch");
        const double replyFile = step("BM_SearchStepReplyFile");
        const double fill = step("BM_SearchStepFillList");
        const double own = step("BM_SearchCommand") - step("BM_PlainCurlFetchAfterSearch");
        std::printf(
            "search's own work by step (minima): the fetch beyond the plain one %.0f us, hand-off %.0f us, "
            "reply file written and read %.0f us, list filled %.0f us, the rest %.0f us\n",
            fetch, handOff, replyFile, fill, own - fetch - handOff - replyFile - fill);
        PrintReplyFileParts(replyFile, step("BM_SearchStepFileAlone"), step("BM_StepLibraryLoad"));
    }
    if (reporter.Minimum("BM_ItemCodeLookup") && reporter.Minimum("BM_PlainCurlItemCodeFetchAfterLookup")) {
        const double fetch = step("BM_LookupStepFetch") - step("BM_PlainCurlItemCodeFetch");
        const double replyFile = step("BM_LookupStepReplyFile");
        const double window = step("BM_LookupStepStatusWindow");
        const double own = step("BM_ItemCodeLookup") - step("BM_PlainCurlItemCodeFetchAfterLookup");
        std::printf(
            "item-code lookup's own work by step (minima): hand-off %.0f us, the fetch beyond the plain one "
            "%.0f us, reply file written and read %.0f us, status window up to its loop %.0f us, the rest "
            "%.0f us\n",
            handOff, fetch, replyFile, window, own - fetch - handOff - replyFile - window);
        PrintReplyFileParts(replyFile, step("BM_LookupStepFileAlone"), step("BM_StepLibraryLoad"));
        if (reporter.Minimum("BM_PlainQtStatusWindowBaseline")) {
            const double plain = step("BM_PlainQtStatusWindowBaseline");
            std::printf(
                "status window up to its loop: the same widgets in plain Qt %.0f us, the dialog layer and the "
                "window's own start beyond them %.0f us\n",
                plain, window - plain);
        }
    }
}
