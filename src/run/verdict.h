#pragma once
// The closing block of the command-line program, printed after the run's own console lines
// from the run's results record: for an estimation whether it converged and after how many
// runs, the largest |t| and the overall convergence ratio with their limits, one table of
// every parameter and, when it did not converge, what to change; for a goodness-of-fit run
// the statistics and further features whose |t| exceeds 2; for a simulation the mean and
// standard deviation of every statistic. The library's entry point prints none of it.
#include <string>

#include "run/results.h"
#include "run/state.h"

// The limits the block judges by.
inline constexpr double kVerdictTLimit = 0.1;       // every |t| at most this: converged
inline constexpr double kVerdictRatioLimit = 0.25;  // overall ratio below this: good
inline constexpr double kVerdictGofLimit = 2.0;     // gof rows with |t| above this are shown

// The whole block, blank line first; empty when the run did not complete.
std::string verdict_text(const RunResults& results);

// The run of the command-line program: run_driver with a results record (options.results
// when set), the progress line on standard error when options.progress asks for it and
// standard error is a terminal, then the closing block on options.console. Returns
// run_driver's status.
int run_with_verdict(const std::string& path, RunOptions options);
