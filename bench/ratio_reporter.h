// The console table of a benchmark run, followed by the ratios of its figures to the baseline measured
// in the same run. Where runs are repeated, a figure is given both as the median of the repetitions and
// as their minimum: the minimum is the steadier one on a shared machine (noise only ever adds time), so
// the differences that stand for a command's own work are taken from the minima.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The least of a benchmark's repetitions, as the aggregate kMinimum: registered on a benchmark with
// ->ComputeStatistics(kMinimum, RepetitionMinimum), so that the minimum is shown in the table and
// reaches the reporter even when only the aggregates are.
inline constexpr char kMinimum[] = "min";
double RepetitionMinimum(const std::vector<double>& values);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // A benchmark's real time (the median where runs are repeated), or the counter of that name;
    // nothing where it did not run.
    std::optional<double> Figure(const std::string& benchmark, const std::string& counter = {}) const;

    // A benchmark's least real time over the repetitions, in seconds; nothing where it did not run.
    std::optional<double> Minimum(const std::string& benchmark) const;

    // "figure / baseline: median R.RRRx, minimum R.RRRx" of the real times and the note, where both
    // ran; of the counter's medians where one is named.
    void PrintRatio(const char* figure, const char* baseline, const char* note = "",
                    const std::string& counter = {}) const;

    // "figure - baseline: N us" of the minimal real times (the medians' difference beside it), and the
    // note, where both ran.
    void PrintDifference(const char* figure, const char* baseline, const char* note = "") const;

    // The benchmark thread's CPU time per iteration, minimum and median: the time the thread that runs
    // the benchmark (the user-interface thread, for a window's command) spent working rather than
    // waiting, with what other threads and processes do left out.
    void PrintThreadCpuTime(const char* benchmark, const char* note = "") const;

private:
    struct Figures {
        double realTime = 0;  // in the benchmark's unit
        double seconds = 0;   // the real time in seconds, whatever the benchmark's unit
        double cpuSeconds = 0;
        std::map<std::string, double> counters;
    };
    struct Least {
        double seconds = 0;
        double cpuSeconds = 0;
    };
    const Figures* Find(const std::string& benchmark) const;
    std::optional<Least> FindLeast(const std::string& benchmark) const;

    std::map<std::string, Figures> medians_;
    std::map<std::string, Figures> singles_;
    std::map<std::string, Least> minima_;     // the kMinimum aggregates
    std::map<std::string, Least> leastSeen_;  // over the repetitions the reporter was shown
};
