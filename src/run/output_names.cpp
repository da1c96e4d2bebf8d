/*
 * Joins the output directory, a fixed stem, the run name and an extension into the name of each
 * result file. output_names_build forms every name whatever the task, so one that is too long
 * stops the run even if its file would not be written. No file is touched here.
 */
#include "run/output_names.h"

#include "core/console.h"
#include "run/config.h"

namespace {

// "<dir><sep><stem><suffix>-<run>.<ext>", suffix "A", "B" or nothing.
std::string name(const std::string& dir, const char* stem, const char* suffix,
                 const std::string& run, const char* ext) {
    std::string out = dir;
    out += kDirSeparator;
    out += stem;
    out += suffix;
    out += '-';
    out += run;
    out += '.';
    out += ext;
    // The limit covers the directory too, and a name of exactly kMaxPathLength characters passes.
    if (static_cast<int>(out.size()) > kMaxPathLength) {
        throw FieldError("outputDir", strprintf("output file name \"%s\" is longer than %d characters",
                                                out.c_str(), kMaxPathLength));
    }
    return out;
}

}  // namespace

OutputNames output_names_build(const std::string& outputDir, const std::string& runName) {
    const std::string& d = outputDir;
    const std::string& r = runName;
    OutputNames n;
    n.startStatisticsA = name(d, "start-statistics", "A", r, "txt");
    n.startStatisticsB = name(d, "start-statistics", "B", r, "txt");
    n.parameter = name(d, "parameter", "", r, "txt");
    n.accept = name(d, "accept", "", r, "txt");
    n.simulation = name(d, "simulation", "", r, "txt");
    n.estimation = name(d, "estimation", "", r, "txt");
    n.gof = name(d, "gof", "", r, "txt");
    // Shares its stem with the samples file; only the extension keeps the two apart.
    n.simulationSyntax = name(d, "simulation", "", r, "sps");
    n.degreeDistributionA = name(d, "degree-distribution", "A", r, "txt");
    n.degreeDistributionB = name(d, "degree-distribution", "B", r, "txt");
    // The longest names of the set: 28 characters besides outputDir and runName, so under a limit
    // of 999 those two may hold 971 together.
    n.geodesicDistributionA = name(d, "geodesic-distribution", "A", r, "txt");
    n.geodesicDistributionB = name(d, "geodesic-distribution", "B", r, "txt");
    n.clusterGiantA = name(d, "cluster-giant", "A", r, "txt");
    n.clusterGiantB = name(d, "cluster-giant", "B", r, "txt");
    n.results = name(d, "results", "", r, "json");
    n.trace = name(d, "trace", "", r, "txt");
    return n;
}
