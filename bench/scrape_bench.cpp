// One poll's page work on a 60 KB EUC-JP item page: EucToSjis against glibc's iconv from "EUC-JP" to
// "CP932" on the same page, and the whole poll (conversion, the five values and the candidate row
// scan) against the same baseline. The page is the primary item page saved from auction-sim with a
// long item description (kanji, kana, half-width katakana, ASCII markup) before its value table, so
// that every label search crosses it; the nickname is a bidder without the candidate mark, so that
// the row scan runs to the page's end.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bench/bench_main.h"
#include "monitor/euc_to_sjis.h"
#include "monitor/item_page_scraper.h"
#include "monitor/item_status.h"

namespace {

constexpr std::size_t kPageBytes = 60 * 1024;

std::string Iconv(iconv_t cd, const std::string& in)
{
    std::string out(in.size() * 2 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
    out.resize(out.size() - outLeft);
    return out;
}

std::string EucJp(const std::string& utf8)
{
    const iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    const std::string euc = Iconv(cd, utf8);
    iconv_close(cd);
    return euc;
}

const std::string& Page()
{
    static const std::string page = [] {
        std::ifstream file(KOBANTO_TEST_DATA_DIR "/pages/primary_item.html", std::ios::binary);
        std::string saved(std::istreambuf_iterator<char>(file), {});
        const std::size_t tableAt = saved.find("<table class=\"auctionInfo\">");
        if (tableAt == std::string::npos) return std::string();
        const std::string paragraph = EucJp(
            "<p>自動巻きの腕時計です。裏蓋に小傷がありますが、動作は良好です。ｾｲｺｰ純正ﾍﾞﾙﾄ付き。"
            "発送は落札後３日以内、ゆうパックにて。ご質問は評価欄ではなく質問欄へお願いいたします。</p>\n");
        std::string description = "<div class=\"caption\">\n";
        while (saved.size() + description.size() + paragraph.size() + 8 <= kPageBytes) description += paragraph;
        description += "</div>\n";
        saved.insert(tableAt, description);
        return saved;
    }();
    return page;
}

void BM_IconvEucJpToCp932(benchmark::State& state)
{
    const iconv_t cd = iconv_open("CP932", "EUC-JP");
    for (auto _ : state) {
        const std::string sjis = Iconv(cd, Page());
        if (sjis.empty()) state.SkipWithError("iconv refused the page");
        benchmark::DoNotOptimize(sjis.data());
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Page().size()));
}

void BM_EucToSjis(benchmark::State& state)
{
    for (auto _ : state) {
        const AnsiString sjis = EucToSjis(Page());
        benchmark::DoNotOptimize(sjis.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Page().size()));
}

void BM_WholePoll(benchmark::State& state)
{
    watchNickname = "kumagoro";
    for (auto _ : state) {
        const AnsiString sjis = EucToSjis(Page());
        ItemStatus = {};
        if (ScrapeItemPage(UpToFirstZero(sjis)) != kScrapeComplete ||
            ItemStatus.candidateText != NotWinningCandidateText()) {
            state.SkipWithError("the page was not read whole");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Page().size()));
}

BENCHMARK(BM_IconvEucJpToCp932)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EucToSjis)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePoll)->Unit(benchmark::kMicrosecond);

}  // namespace

std::unique_ptr<bench::Environment> bench::Prepare(int&, char**)
{
    if (Page().size() < kPageBytes - 512) {
        std::fprintf(stderr, "the saved item page could not be read\n");
        return nullptr;
    }
    return std::make_unique<Environment>();
}

void bench::PrintRatios(const RatioReporter& reporter)
{
    reporter.PrintRatio("BM_EucToSjis", "BM_IconvEucJpToCp932", " (target: at most 0.333x)");
    reporter.PrintRatio("BM_WholePoll", "BM_IconvEucJpToCp932");
}
