#pragma once
// The names of every result file of a run: outputDir, the host's directory separator, a
// stem, the network letter (A or B) where the file is per network, a hyphen, the run name
// and the extension. outputDir is used exactly as read, so one that already ends in a
// separator gives a doubled one.
#include <string>

#ifdef _WIN32
inline constexpr char kDirSeparator = '\\';
#else
inline constexpr char kDirSeparator = '/';
#endif

struct OutputNames {
    std::string startStatisticsA, startStatisticsB;  // descriptive reports of directed runs
    std::string parameter;                           // parameter echo, accepted totals
    std::string accept;                              // acceptance rates
    std::string simulation;                          // statistic samples
    std::string estimation;                          // estimation report
    std::string gof;                                 // goodness-of-fit report
    std::string simulationSyntax;                    // SPSS syntax reading `simulation`
    std::string degreeDistributionA, degreeDistributionB;
    std::string geodesicDistributionA, geodesicDistributionB;
    std::string clusterGiantA, clusterGiantB;
    std::string results;  // results-<run>.json: the run's results as numbers
    std::string trace;    // trace-<run>.txt: an estimation's parameters and statistics by step
};

// Builds the whole set; throws RunError when a name would be longer than 999 characters.
OutputNames output_names_build(const std::string& outputDir, const std::string& runName);
