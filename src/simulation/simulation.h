#pragma once
// Burn-in and recorded simulation runs over a pair of directed or undirected networks.
//
// A run continues from the networks it is handed, whose `stats` and the cross-network
// vector must hold the statistics of the current pair; the sampler keeps them current.
// Every K-th proposal is a sample point: the statistics go to the statistic file, the
// acceptance rate of the interval to the accept file, and on request the degree and
// geodesic distributions and the clustering of each network to their own files.
//
// Before the first step of a burn-in or run the caller makes sure that a step can find a
// dyad (digraph_sampler_check / graph_sampler_check), once per task. A file that cannot be
// opened or written ends the run with a RunError naming it.
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "describe/network_description.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "core/progress.h"
#include "sampler/chains.h"
#include "sampler/sampler.h"

// Which per-sample files a run writes besides the statistics and acceptance rates.
struct SimulationOutputs {
    bool degreeDistributions = false;
    bool geodesicDistributions = false;
    bool clustering = false;
};

// The configuration's three switches: each output is on only when its switch equals 1.
SimulationOutputs simulation_outputs(int writeDegreeDistributions, int writeGeodesicDistributions,
                                     int writeClustering);

// The settings of one recorded run.
struct SimulationSettings {
    double proposalCount = 0.0;  // P: proposals i = 1, 2, ... while i < P + 1
    int sampleInterval = 0;      // K: a sample at every K-th proposal; 0 or above P records none
    int samplerVariant = 0;      // the configuration's selector, see *_sampler_variant
    SimulationOutputs outputs;
};

// The result files of a run, by path.
struct SimulationFiles {
    std::string parameter;   // parameter echo and the closing accepted total (appended)
    std::string accept;      // acceptance rates (truncated at the start of every run)
    std::string simulation;  // statistic samples (truncated at the start of every run)
    std::string degreeDistributionA, degreeDistributionB;      // appended
    std::string geodesicDistributionA, geodesicDistributionB;  // appended
    std::string clusterGiantA, clusterGiantB;                  // appended
};

// The per-sample values a record keeps at most (statistics and acceptance rates together);
// a longer run keeps the means and standard deviations only.
inline constexpr double kRecordValueLimit = 10000000.0;

// What a recorded run keeps for the results file besides its own files: per statistic (in
// parameter order) the label, the mean and the sample standard deviation (divisor M - 1,
// 0 for fewer than two samples) over the M sample points, the accepted total of the
// closing line, and, when M x (statistics + 1) is at most kRecordValueLimit, the
// acceptance rate of every interval and the statistics of every sample.
struct SimulationRecord {
    std::vector<std::string> labels;  // parameter-echo labels
    int samples = 0;                  // M, the sample points reached
    double proposals = 0.0;           // P
    int interval = 0;                 // K
    double accepted = 0.0;            // the total of "Accepted %.0f changes."
    std::vector<double> mean, sd;     // per statistic
    bool valuesKept = false;
    std::vector<double> rates;        // per sample: accepted / K
    std::vector<double> values;       // M x statistics, sample by sample
};

// Everything one recorded run works on: the sampler's context (networks, vectors, model,
// generator), the settings, the files and the console for the closing line; optionally a
// record to fill and a progress line to keep current.
template <typename Net>
struct SimulationRun {
    const SamplerContext<Net>& sampler;
    SimulationSettings settings;
    const SimulationFiles& files;
    Console& console;
    SimulationRecord* record = nullptr;
    ProgressLine* progress = nullptr;
    // The run's chains, `sampler` their chain 0, burnt in by burn_in_chains; null for the
    // one chain of `sampler` alone. The samples are shared over the chains, sample j (from
    // 1) taken by chain (j - 1) mod K after K proposals of its own, and written in order.
    ChainSet<Net>* chains = nullptr;
};

// Proposals between two looks at the progress line in the proposal loops.
inline constexpr std::int64_t kProgressProposals = 65536;

// Reseeds the generator, then calls the sampler step of `samplerVariant` once for each step
// number 0, 1, 2, ... below `burnIn` (so a burn-in of 2.5 makes three calls), ignoring what
// the steps return. A progress line, when given, shows the burn-in.
void burn_in(const SamplerContext<Digraph>& s, int samplerVariant, double burnIn,
                      ProgressLine* progress = nullptr);
void burn_in(const SamplerContext<Graph>& s, int samplerVariant, double burnIn,
                    ProgressLine* progress = nullptr);
void burn_in(const SamplerContext<SparseDigraph>& s, int samplerVariant, double burnIn,
                      ProgressLine* progress = nullptr);
void burn_in(const SamplerContext<SparseGraph>& s, int samplerVariant, double burnIn,
                    ProgressLine* progress = nullptr);

// The burn-in of every chain of a set from where it stands, as burn_in does for one: the
// chains reseeded (ChainSet::reseed), then `burnIn` proposals each, in parallel. A progress
// line shows chain 0's. `after`, when given, is done by every chain c right after its
// burn-in, on the chain's thread (it may touch chain c alone).
using ChainAfterBurnIn = std::function<void(int chain)>;
template <typename Net>
void burn_in_chains(ChainSet<Net>& chains, int samplerVariant, double burnIn, ProgressLine* progress = nullptr,
                    const ChainAfterBurnIn& after = {});
extern template void burn_in_chains(ChainSet<Graph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);
extern template void burn_in_chains(ChainSet<Digraph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);
extern template void burn_in_chains(ChainSet<SparseGraph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);
extern template void burn_in_chains(ChainSet<SparseDigraph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);

// One recorded run: reseeds the generator, appends the parameter echo (P and K), starts the
// statistic and accept files afresh, appends the header lines of the switched-on
// distribution files, runs P proposals with a sample at every K-th, and closes with the
// accepted total on the console and in the parameter and accept files. The total covers
// the proposals up to the last sample point.
void simulation_run(const SimulationRun<Digraph>& run);
void simulation_run(const SimulationRun<Graph>& run);
// The same runs on the sparse form: the same files, the same text. The per-sample
// geodesic distributions come from breadth-first searches (sparse_describe.h).
void simulation_run(const SimulationRun<SparseDigraph>& run);
void simulation_run(const SimulationRun<SparseGraph>& run);

// ---- Lines of the per-sample files -------------------------------------------------------
// Each returns the whole text of one write, line end included where the format has one.

// "ind%d " for d = 0..n-1, "outd%d " for d = 0..n-1, "\n".
std::string simulation_degree_header_digraph(int n);
// "d%d " for d = 0..n-1, "\n".
std::string simulation_degree_header_graph(int n);
// "geo%d " for d = 0..n-1, "\n" (both kinds).
std::string simulation_geodesic_header(int n);
// Directed: "%d " for every entry of `inDegreeDist`, then of `outDegreeDist`; undirected:
// for every entry of `degreeDist`; then "\n".
std::string simulation_degree_line(const NetworkDescription& d);
// "%d " for every entry of `geodesicDist`, "\n" (both kinds).
std::string simulation_geodesic_line(const std::vector<int>& geodesicDist);
std::string simulation_geodesic_line(const std::vector<std::int64_t>& geodesicDist);
// Directed: "%3.2f %3.2f %3.2f %3.2f\n" with Cto, Cti, Ctm, Ccm; undirected: "%3.2f %3.2f
// %d\n" with the mean local clustering, the global clustering and the largest component.
// The description must hold its clustering.
std::string simulation_cluster_line(const NetworkDescription& d);
// "%8.0f " with the sample point, then "%8.4f\n" with accepted / K.
std::string simulation_accept_line_digraph(double samplePoint, double accepted, double interval);
// The sample point as a whole number ("%d " for every value an int holds), then
// "%8.4f\n" with accepted / K.
std::string simulation_accept_line_graph(std::int64_t samplePoint, double accepted, int interval);
