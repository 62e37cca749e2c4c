// FetchApiReply of a 64 KiB reply from a loopback server, against a plain libcurl easy fetch of the
// same body in the same run; prints the ratios at the end. FetchPage reads the same way without the
// watchdog, which shows what each attempt's watchdog costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_main.h"
#include "bench/plain_curl.h"
#include "client/fetch.h"
#include "platform/http/http_client.h"
#include "tests/support/test_http_server.h"

namespace {

// XML-like lines, as the web service's replies come.
std::string ReplyBody()
{
    std::string body;
    for (int item = 0; body.size() < 64 * 1024; ++item) {
        body += "<Item><itemName>\xE8\x85\x95\xE6\x99\x82\xE8\xA8\x88 " + std::to_string(item) +
                "</itemName><itemPrice>12800</itemPrice><bidCount>3</bidCount></Item>\n";
    }
    // The loop stops at 65,536 bytes or just past them. Cutting to 65,535 and adding the newline
    // gives exactly 64 KiB, though the last item may be cut short.
    body.resize(64 * 1024 - 1);
    return body + "\n";
}

// Built once and shared: the server sends this string, and the benchmarks compare reply lengths
// with it.
const std::string& Body()
{
    static const std::string body = ReplyBody();
    return body;
}

test::TestHttpServer& Server()
{
    // Declared before the server so that it is destroyed after it: the handler uses it for as long
    // as the server runs.
    static const std::string response = test::Response(200, Body());
    static test::TestHttpServer server([](test::TestHttpServer::Exchange& e) { e.Send(response); });
    return server;
}

// Meets FetchApiReply's need for an owner and drops the messages; a failure still shows in the
// return value.
class NoWindow : public ui::OwnerWindow {
public:
    void ShowErrorMessage(const AnsiString&, const AnsiString&) override {}
};

void BM_FetchApiReply(benchmark::State& state)
{
    // The first call starts the server, so this stays ahead of the timed loop.
    const std::string url = Server().Url("/rws/3.0/rest?&version=2010-09-15&hits=15");
    NoWindow owner;
    AnsiString text;
    for (auto _ : state) {
        // The length check keeps a truncated reply from counting as a fast fetch.
        if (FetchApiReply(url, owner, text) != 0 || text.size() != Body().size()) state.SkipWithError("fetch failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Body().size()));
}

void BM_FetchPage(benchmark::State& state)
{
    const std::string url = Server().Url("/rws/3.0/rest?&version=2010-09-15&hits=15");
    AnsiString text;
    for (auto _ : state) {
        if (FetchPage(url, text) != 0 || text.size() != Body().size()) state.SkipWithError("fetch failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Body().size()));
}

void BM_PlainCurlEasyFetch(benchmark::State& state)
{
    const std::string url = Server().Url("/rws/3.0/rest?&version=2010-09-15&hits=15");
    // Kept across iterations: PlainCurlFetch empties it with clear(), which in practice keeps the
    // buffer, so later fetches need not grow it again.
    std::string text;
    for (auto _ : state) {
        if (!bench::PlainCurlFetch(url, text) || text.size() != Body().size()) state.SkipWithError("fetch failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Body().size()));
}

// The floor of reading the body line by line, as the fetch must: each line up to its LF copied into
// the 5,024-byte line buffer and NUL-ended, then appended up to its first zero byte; the body is
// already in memory, so no transfer is in it.
void BM_LineReadsFloor(benchmark::State& state)
{
    const std::string& body = Body();
    std::array<char, 5024> buffer{};
    std::string text;
    for (auto _ : state) {
        text.clear();
        for (std::size_t pos = 0; pos < body.size();) {
            const std::size_t lineFeed = body.find('\n', pos);
            const std::size_t count =
                std::min(lineFeed == std::string::npos ? body.size() - pos : lineFeed + 1 - pos, std::size_t{4999});
            std::memcpy(buffer.data(), body.data() + pos, count);
            buffer[count] = '\0';
            pos += count;
            const void* zero = std::memchr(buffer.data(), '\0', count);
            text.append(buffer.data(), zero ? static_cast<const char*>(zero) - buffer.data() : count);
        }
        benchmark::DoNotOptimize(text.data());
    }
}

BENCHMARK(BM_PlainCurlEasyFetch)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_FetchPage)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_LineReadsFloor)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);
BENCHMARK(BM_FetchApiReply)->Unit(benchmark::kMicrosecond)->ComputeStatistics(kMinimum, RepetitionMinimum);

}  // namespace

// HTTP start-up happens here, before the first benchmark; if it fails, the nullptr makes main
// return 1 with nothing run.
std::unique_ptr<bench::Environment> bench::Prepare(int&, char**)
{
    return http::StartUp() ? std::make_unique<Environment>() : nullptr;
}

void bench::PrintRatios(const RatioReporter& reporter)
{
    reporter.PrintRatio("BM_FetchApiReply", "BM_PlainCurlEasyFetch", " (target: at most 1.1x)");
    reporter.PrintRatio("BM_FetchPage", "BM_PlainCurlEasyFetch");
    const auto plain = reporter.Minimum("BM_PlainCurlEasyFetch");
    const auto page = reporter.Minimum("BM_FetchPage");
    const auto reply = reporter.Minimum("BM_FetchApiReply");
    const auto lines = reporter.Minimum("BM_LineReadsFloor");
    if (plain && page && reply && lines) {
        std::printf(
            "FetchApiReply beyond the plain fetch (minima): %.1f us, of which the watchdog %.1f us, the line reads' "
            "floor %.1f us, the rest (session, request and the layer's reads) %.1f us\n",
            (*reply - *plain) * 1e6, (*reply - *page) * 1e6, *lines * 1e6, (*page - *plain - *lines) * 1e6);
    }
    reporter.PrintThreadCpuTime("BM_PlainCurlEasyFetch", " (per fetch)");
    reporter.PrintThreadCpuTime("BM_FetchApiReply", " (per fetch)");
}
