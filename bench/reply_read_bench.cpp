// Reading a 15-item search reply of about 64 KiB into the store (5 + 17 x 15 extractions, each
// searching the reply from its start), against the baseline of as many memmem scans, each over the
// whole reply text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>

#include "bench/bench_main.h"
#include "results/reply_reader.h"
#include "tests/support/recording_owner.h"
#include "tests/support/reply_builder.h"
#include "tests/support/temp_working_dir.h"

namespace {

constexpr int kItems = 15;
constexpr int kExtractions = 5 + 17 * kItems;

const std::string& Reply()
{
    static const std::string reply = [] {
        ReplyShape shape{.hits = std::to_string(kItems), .items = kItems};
        shape.descriptionBytes = 3600;
        return BuildReply(shape);
    }();
    return reply;
}

void BM_ReadSearchReply(benchmark::State& state)
{
    const TempWorkingDir directory;
    std::ofstream("utf8_xml.xml", std::ios::binary) << Reply();
    RecordingOwner owner;
    for (auto _ : state) {
        if (ReadSearchReply(owner) != kReplySuccess) {
            state.SkipWithError("the reply was not read");
            break;
        }
    }
    state.counters["reply_bytes"] = static_cast<double>(Reply().size());
}
BENCHMARK(BM_ReadSearchReply)->Unit(benchmark::kMicrosecond);

void BM_MemmemScansBaseline(benchmark::State& state)
{
    const std::string& reply = Reply();
    static const char kAbsent[] = "<notInTheReply>";
    for (auto _ : state) {
        for (int scan = 0; scan < kExtractions; ++scan)
            benchmark::DoNotOptimize(memmem(reply.data(), reply.size(), kAbsent, sizeof kAbsent - 1));
    }
    state.counters["reply_bytes"] = static_cast<double>(reply.size());
}
BENCHMARK(BM_MemmemScansBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

std::unique_ptr<bench::Environment> bench::Prepare(int&, char**) { return std::make_unique<Environment>(); }

void bench::PrintRatios(const RatioReporter& reporter)
{
    reporter.PrintRatio("BM_ReadSearchReply", "BM_MemmemScansBaseline");
}
