// The console table of a benchmark run, followed by the ratios of its figures to the baseline measured
// in the same run (the medians where runs are repeated).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // A benchmark's real time, or the counter of that name; nothing where it did not run.
    std::optional<double> Figure(const std::string& benchmark, const std::string& counter = {}) const;

    // "figure / baseline: R.RRRx" and the note, where both ran; of the counter where one is named.
    void PrintRatio(const char* figure, const char* baseline, const char* note = "",
                    const std::string& counter = {}) const;

    // "figure - baseline: N us" of the real times, and the note, where both ran.
    void PrintDifference(const char* figure, const char* baseline, const char* note = "") const;

private:
    struct Figures {
        double realTime = 0;
        double seconds = 0;  // the real time in seconds, whatever the benchmark's unit
        std::map<std::string, double> counters;
    };
    const Figures* Find(const std::string& benchmark) const;

    std::map<std::string, Figures> medians_;
    std::map<std::string, Figures> singles_;
};
