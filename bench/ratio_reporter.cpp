/*
 * Files each run's figures under its function name while the console table is printed, then
 * computes ratios and differences from them. ReportRuns must have received the runs before a
 * figure is asked for.
 */
#include "bench/ratio_reporter.h"

#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Passes over the other aggregates, such as mean and standard deviation.
        if (!median && run.run_type != Run::RT_Iteration) continue;
        // The function name leaves out arguments, so variants of one function share an entry and
        // the last one reported wins.
        Figures& figures = (median ? medians_ : singles_)[run.run_name.function_name];
        figures.realTime = run.GetAdjustedRealTime();
        // The multiplier is units per second: 250 us / 1e6 = 0.00025 s.
        figures.seconds = figures.realTime / benchmark::GetTimeUnitMultiplier(run.time_unit);
        for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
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

void RatioReporter::PrintRatio(const char* figure, const char* baseline, const char* note,
                               const std::string& counter) const
{
    const std::optional<double> measured = Figure(figure, counter);
    const std::optional<double> base = Figure(baseline, counter);
    if (!measured || !base) return;
    const std::string of = counter.empty() ? "" : " (" + counter + ")";
    // Real times are divided as reported, so both benchmarks need the same time unit;
    // PrintDifference works in seconds and does not.
    std::printf("%s / %s%s: %.3fx%s\n", figure, baseline, of.c_str(), *measured / *base, note);
}

void RatioReporter::PrintDifference(const char* figure, const char* baseline, const char* note) const
{
    const Figures* measured = Find(figure);
    const Figures* base = Find(baseline);
    if (!measured || !base) return;
    std::printf("%s - %s: %.0f us%s\n", figure, baseline, (measured->seconds - base->seconds) * 1e6, note);
}
