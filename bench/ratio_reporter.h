// The console table of a benchmark run, followed by the ratios of its figures to the baseline measured
// in the same run (the medians where runs are repeated).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                singles_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // "figure / baseline: R.RRRx" and the note, where both ran.
    void PrintRatio(const char* figure, const char* baseline, const char* note = "") const
    {
        const auto& times = medians_.empty() ? singles_ : medians_;
        const auto measured = times.find(figure);
        const auto base = times.find(baseline);
        if (measured != times.end() && base != times.end())
            std::printf("%s / %s: %.3fx%s\n", figure, baseline, measured->second / base->second, note);
    }

private:
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
};
