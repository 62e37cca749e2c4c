// The one main() of the benchmark programs: it reads the benchmark options, has the program set up
// what its benchmarks need, runs them with the ratio reporter and has the program print its ratios.
#pragma once

#include <memory>

#include "bench/ratio_reporter.h"

namespace bench {

// What a program keeps alive while its benchmarks run: an application object, a server, a
// working directory.
struct Environment {
    virtual ~Environment() = default;
};

// Defined by each program, after the benchmark options have been taken out of argv. nullptr when
// the environment cannot be made: the program then ends with 1, having said why.
std::unique_ptr<Environment> Prepare(int& argc, char** argv);

// Defined by each program: its figures beside their baselines, after the table.
void PrintRatios(const RatioReporter& reporter);

}  // namespace bench
