/*
 * Takes the benchmark options out of argv before Prepare sees it, and keeps the environment alive
 * until main returns, past the runs and the ratios.
 */
#include "bench/bench_main.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::unique_ptr<bench::Environment> environment = bench::Prepare(argc, argv);
    if (!environment) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bench::PrintRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
