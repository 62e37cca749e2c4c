// A search command from the click on 検索 to the filled list, against auction-sim on loopback,
// beside the bare fetch of the same URL in the same run: a plain libcurl easy fetch, and the
// program's own FetchApiReply. A mouse click up to the painted list is measured too, for what the
// user waits for. Prints the ratios to the plain fetch at the end.
#include <QAbstractButton>
#include <QApplication>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/kobanto_dlg.h"
#include "app/search_state.h"
#include "bench/gui_environment.h"
#include "client/fetch.h"
#include "client/request_url.h"
#include "client/settings.h"
#include "platform/http/http_client.h"
#include "platform/ui/qt/widgets.h"
#include "platform/ui/testing/dialog_driver.h"
#include "res/resource.h"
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

// The button's click to the filled list, without the paints that a mouse press starts on its own.
void BM_SearchCommand(benchmark::State& state)
{
    CKobantoDlg dlg;
    dlg.Create();
    dlg.SetControlText(kKeyword, Ansi(kLotKeyword));
    ui::ListView list = dlg.List(kResultList);
    auto* search = qobject_cast<QAbstractButton*>(ui::ControlWidget(dlg, kSearch));
    for (auto _ : state) {
        search->click();
        if (resultsReady != 1 || list.ItemCount() != kRows) state.SkipWithError("the search did not fill the list");
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// As the user sees it: a mouse click, then the events that follow it up to the painted list.
void BM_SearchCommandPainted(benchmark::State& state)
{
    CKobantoDlg dlg;
    dlg.Create();
    dlg.SetControlText(kKeyword, Ansi(kLotKeyword));
    ui::ListView list = dlg.List(kResultList);
    for (auto _ : state) {
        ui::testing::ClickControl(dlg, kSearch);
        QApplication::processEvents();
        if (resultsReady != 1 || list.ItemCount() != kRows) state.SkipWithError("the search did not fill the list");
    }
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

void BM_PlainCurlFetch(benchmark::State& state)
{
    std::string text;
    for (auto _ : state) {
        text.clear();
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, SearchUrl().c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &text);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (result != CURLE_OK || text.find("<Status>Success</Status>") == std::string::npos)
            state.SkipWithError("fetch failed");
    }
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

BENCHMARK(BM_PlainCurlFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FetchApiReply)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchCommandPainted)->Unit(benchmark::kMicrosecond);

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

void bench::PrintRatios(const RatioReporter& reporter)
{
    reporter.PrintRatio("BM_FetchApiReply", "BM_PlainCurlFetch");
    reporter.PrintRatio("BM_SearchCommand", "BM_PlainCurlFetch", " (target: at most 1.2x)");
    reporter.PrintRatio("BM_SearchCommandPainted", "BM_PlainCurlFetch");
}
