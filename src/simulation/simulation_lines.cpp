/*
 * Builds the column headings and sample lines of the simulation files as strings; writing them is
 * left to the caller. The headings number their columns from 0 and the count lines put one number
 * per entry, so the two line up only when the distribution has as many entries as the heading has
 * columns.
 */
#include <string>

#include "describe/describe.h"
#include "describe/network_description.h"
#include "core/console.h"
#include "simulation/simulation.h"

namespace {

// With stem "ind" and n = 3 this appends "ind0 ind1 ind2 ", the trailing space included; n = 0
// appends nothing.
void append_numbered(std::string& text, const char* stem, int n) {
    for (int d = 0; d < n; ++d) {
        text += stem;
        text += std::to_string(d);
        text += ' ';
    }
}

template <typename Count>
void append_counts(std::string& text, const std::vector<Count>& counts) {
    for (const Count c : counts) {
        text += std::to_string(c);
        text += ' ';
    }
}

}  // namespace

SimulationOutputs simulation_outputs(int writeDegreeDistributions, int writeGeodesicDistributions,
                                     int writeClustering) {
    // Only the value 1 switches an output on; 0, 2 or -1 leave it off.
    return {writeDegreeDistributions == 1, writeGeodesicDistributions == 1, writeClustering == 1};
}

std::string simulation_degree_header_digraph(int n) {
    std::string text;
    append_numbered(text, "ind", n);
    append_numbered(text, "outd", n);
    text += '\n';
    return text;
}

std::string simulation_degree_header_graph(int n) {
    std::string text;
    append_numbered(text, "d", n);
    text += '\n';
    return text;
}

std::string simulation_geodesic_header(int n) {
    std::string text;
    append_numbered(text, "geo", n);
    text += '\n';
    return text;
}

std::string simulation_geodesic_line(const std::vector<int>& geodesicDist) {
    std::string text;
    append_counts(text, geodesicDist);
    text += '\n';
    return text;
}

// With 250 accepted in an interval of 1000 the rate prints as 0.2500; the sample point is padded
// to eight columns.
std::string simulation_accept_line_digraph(double samplePoint, double accepted, double interval) {
    return strprintf("%8.0f %8.4f\n", samplePoint, accepted / interval);
}

// The point stays an integer and is printed without padding; the cast makes the argument match
// %lld on every platform.
std::string simulation_accept_line_graph(std::int64_t samplePoint, double accepted, int interval) {
    return strprintf("%lld %8.4f\n", static_cast<long long>(samplePoint), accepted / interval);
}

std::string simulation_geodesic_line(const std::vector<std::int64_t>& geodesicDist) {
    std::string text;
    append_counts(text, geodesicDist);
    text += '\n';
    return text;
}

std::string simulation_degree_line(const NetworkDescription& d) {
    std::string text;
    if (d.directed) {
        // In-degrees come first, as in simulation_degree_header_digraph.
        append_counts(text, d.inDegreeDist);
        append_counts(text, d.outDegreeDist);
    } else {
        append_counts(text, d.degreeDist);
    }
    text += '\n';
    return text;
}

std::string simulation_cluster_line(const NetworkDescription& d) {
    if (d.directed) {
        const DigraphClustering& c = d.clustering;
        return strprintf("%3.2f %3.2f %3.2f %3.2f\n", c.cto, c.cti, c.ctm, c.ccm);
    }
    return strprintf("%3.2f %3.2f %d\n", d.meanLocalClustering, d.globalClustering, d.giantSize);
}
