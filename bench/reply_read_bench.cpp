// Reading a 15-item search reply of about 64 KiB into the store (5 + 17 x 15 extractions, each
// searching the reply from its start), against the baseline of as many memmem scans, each over the
// whole reply text; and the same for the longest reply the fetch takes, 4 MiB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_main.h"
#include "client/fetch.h"
#include "results/reply_reader.h"
#include "tests/support/recording_owner.h"
#include "tests/support/reply_builder.h"
#include "tests/support/temp_working_dir.h"

namespace {

constexpr int kItems = 15;
constexpr int kExtractions = 5 + 17 * kItems;

// Fifteen items whose texts the readers pass over take about descriptionBytes each.
std::string ReplyOf(std::size_t descriptionBytes)
{
    ReplyShape shape{.hits = std::to_string(kItems), .items = kItems};
    shape.descriptionBytes = descriptionBytes;
    return BuildReply(shape);
}

const std::string& Reply()
{
    static const std::string reply = ReplyOf(3600);
    return reply;
}

// Just under the fetch's body cap.
const std::string& LongestReply()
{
    static const std::string reply = ReplyOf(kMaxReplyBodyBytes / kItems - 4096);
    return reply;
}

void ReadReply(benchmark::State& state, const std::string& reply)
{
    const TempWorkingDir directory;
    std::ofstream("utf8_xml.xml", std::ios::binary) << reply;
    RecordingOwner owner;
    for (auto _ : state) {
        if (ReadSearchReply(owner) != kReplySuccess) {
            state.SkipWithError("the reply was not read");
            break;
        }
    }
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}

void ScanReply(benchmark::State& state, const std::string& reply)
{
    static const char kAbsent[] = "<notInTheReply>";
    for (auto _ : state) {
        for (int scan = 0; scan < kExtractions; ++scan)
            benchmark::DoNotOptimize(memmem(reply.data(), reply.size(), kAbsent, sizeof kAbsent - 1));
    }
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}

void BM_ReadSearchReply(benchmark::State& state) { ReadReply(state, Reply()); }
BENCHMARK(BM_ReadSearchReply)->Unit(benchmark::kMicrosecond);

void BM_MemmemScansBaseline(benchmark::State& state) { ScanReply(state, Reply()); }
BENCHMARK(BM_MemmemScansBaseline)->Unit(benchmark::kMicrosecond);

void BM_ReadLongestSearchReply(benchmark::State& state) { ReadReply(state, LongestReply()); }
BENCHMARK(BM_ReadLongestSearchReply)->Unit(benchmark::kMillisecond);

void BM_MemmemScansOfTheLongestBaseline(benchmark::State& state) { ScanReply(state, LongestReply()); }
BENCHMARK(BM_MemmemScansOfTheLongestBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

std::unique_ptr<bench::Environment> bench::Prepare(int&, char**) { return std::make_unique<Environment>(); }

void bench::PrintRatios(const RatioReporter& reporter)
{
    reporter.PrintRatio("BM_ReadSearchReply", "BM_MemmemScansBaseline");
    reporter.PrintRatio("BM_ReadLongestSearchReply", "BM_MemmemScansOfTheLongestBaseline");
}
