#include "bench/ratio_reporter.h"

#include <algorithm>
#include <cstdio>

double RepetitionMinimum(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        const bool median = aggregate && run.aggregate_name == "median";
        const bool minimum = aggregate && run.aggregate_name == kMinimum;
        if (aggregate && !median && !minimum) continue;
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        const double seconds = run.GetAdjustedRealTime() / unit;
        const double cpuSeconds = run.GetAdjustedCPUTime() / unit;
        const std::string& name = run.run_name.function_name;
        if (minimum) {
            minima_[name] = {seconds, cpuSeconds};
            continue;
        }
        if (!aggregate) {
            // Where the benchmark has no minimum of its own, the least of the repetitions seen.
            const auto least = leastSeen_.find(name);
            if (least == leastSeen_.end() || run.repetition_index <= 0) {
                leastSeen_[name] = {seconds, cpuSeconds};
            } else {
                least->second = {std::min(least->second.seconds, seconds),
                                 std::min(least->second.cpuSeconds, cpuSeconds)};
            }
        }
        Figures& figures = (median ? medians_ : singles_)[name];
        figures.realTime = run.GetAdjustedRealTime();
        figures.seconds = seconds;
        figures.cpuSeconds = cpuSeconds;
        for (const auto& [counter, value] : run.counters) figures.counters[counter] = value.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<RatioReporter::Least> RatioReporter::FindLeast(const std::string& benchmark) const
{
    for (const auto* least : {&minima_, &leastSeen_}) {
        const auto found = least->find(benchmark);
        if (found != least->end()) return found->second;
    }
    return std::nullopt;
}

const RatioReporter::Figures* RatioReporter::Find(const std::string& benchmark) const
{
    // One median anywhere switches every lookup to the medians; a benchmark with single runs only
    // is then not found.
    const auto& runs = medians_.empty() ? singles_ : medians_;
    const auto run = runs.find(benchmark);
    return run == runs.end() ? nullptr : &run->second;
}

std::optional<double> RatioReporter::Figure(const std::string& benchmark, const std::string& counter) const
{
    const Figures* figures = Find(benchmark);
    if (!figures) return std::nullopt;
    if (counter.empty()) return figures->realTime;
    const auto value = figures->counters.find(counter);
    if (value == figures->counters.end()) return std::nullopt;
    return value->second;
}

std::optional<double> RatioReporter::Minimum(const std::string& benchmark) const
{
    const std::optional<Least> least = FindLeast(benchmark);
    if (!least) return std::nullopt;
    return least->seconds;
}

void RatioReporter::PrintRatio(const char* figure, const char* baseline, const char* note,
                               const std::string& counter) const
{
    if (!counter.empty()) {
        const std::optional<double> measured = Figure(figure, counter);
        const std::optional<double> base = Figure(baseline, counter);
        if (!measured || !base) return;
        std::printf("%s / %s (%s): %.3fx%s\n", figure, baseline, counter.c_str(), *measured / *base, note);
        return;
    }
    const Figures* measured = Find(figure);
    const Figures* base = Find(baseline);
    const std::optional<Least> measuredLeast = FindLeast(figure);
    const std::optional<Least> baseLeast = FindLeast(baseline);
    if (!measured || !base || !measuredLeast || !baseLeast) return;
    std::printf("%s / %s: median %.3fx, minimum %.3fx%s\n", figure, baseline, measured->seconds / base->seconds,
                measuredLeast->seconds / baseLeast->seconds, note);
}

void RatioReporter::PrintDifference(const char* figure, const char* baseline, const char* note) const
{
    const Figures* measured = Find(figure);
    const Figures* base = Find(baseline);
    const std::optional<Least> measuredLeast = FindLeast(figure);
    const std::optional<Least> baseLeast = FindLeast(baseline);
    if (!measured || !base || !measuredLeast || !baseLeast) return;
    std::printf("%s - %s: %.0f us of the minima (medians: %.0f us)%s\n", figure, baseline,
                (measuredLeast->seconds - baseLeast->seconds) * 1e6, (measured->seconds - base->seconds) * 1e6, note);
}

void RatioReporter::PrintThreadCpuTime(const char* benchmark, const char* note) const
{
    const Figures* figures = Find(benchmark);
    const std::optional<Least> least = FindLeast(benchmark);
    if (!figures || !least) return;
    std::printf("%s: its thread's CPU time %.0f us minimum, %.0f us median%s\n", benchmark, least->cpuSeconds * 1e6,
                figures->cpuSeconds * 1e6, note);
}
