#pragma once
// `quelt stats CONFIG`: the statistics of the observed networks of an estimation or
// goodness-of-fit configuration, one line per statistic in parameter order,
// "label<TAB>value" with the value as "%.6f". Only the table goes to `out`; the readers'
// progress lines go to standard error.
#include <cstdio>
#include <string>

#include "run/state.h"

// 0 when the table was printed; non-zero after one "quelt: error: ..." line otherwise.
int run_stats_command(const std::string& path, const RunOptions& options, std::FILE* out);
