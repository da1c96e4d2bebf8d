#pragma once
// Goodness-of-fit runs: a sample of network pairs simulated from the model at fixed
// parameter values, starting from the observed networks, compared with the observation
// statistic by statistic and by further structural features (degree spread and skew,
// clustering, geodesic quartiles).
//
// A run reseeds the generator, computes the observed values, writes the parameter echo to
// the `gof` file, starts the `simulation` statistic file and the `accept` file afresh,
// burns in, and then runs P proposals with a sample point at every K-th. Every sample point
// writes a statistic line and an acceptance line and keeps the statistics, the features and
// the geodesic quartiles of both networks in memory. After the last proposal the `gof` file
// gets the statistic table, the further features, the geodesic quartile sections and the
// overall acceptance rate.
//
// Sound values where the ratios have no denominator, the same choice everywhere:
//   - the sample standard deviation of fewer than two values is 0, and so is that of a row
//     whose samples are all equal (its mean is then that value exactly);
//   - a t-ratio with standard deviation 0 is 0 when the observation equals the sample
//     mean (no deviation at all) and +inf or -inf otherwise, printed by "%.3f" as "inf" and
//     "-inf": never the platform's rendering of 0/0;
//   - the skew of degrees that are all equal is 0 (describe.h);
//   - the quartile positions trunc(f x (M + 1)) are taken at most at the last sample, so
//     that a run of 1 to 3 samples reads no element past the end.
// A run that would keep no sample (K below 1, or P below K) is refused with a RunError
// before anything is written.
//
// Before a run the caller checks, once, that the sampler can find a dyad to change
// (gof_check).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/catalogue.h"
#include "core/console.h"
#include "describe/network_description.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/matrix.h"
#include "core/progress.h"
#include "network/sparse_network.h"
#include "report/report.h"
#include "sampler/chains.h"
#include "sampler/sampler.h"

// Further-feature rows after the model statistics: 8 per directed network, 5 per
// undirected network, A's first.
inline constexpr int kGofFeaturesDigraph = 16;
inline constexpr int kGofFeaturesGraph = 10;

struct GofSettings {
    double burnIn = 0.0;
    double proposalCount = 0.0;   // P: proposals i = 1, 2, ... while i <= P
    double sampleInterval = 1.0;  // K: a whole number, at least 1
    int samplerVariant = 0;       // the configuration's selector, see *_sampler_variant
};

// The result files of a run, by path.
struct GofFiles {
    std::string gof;         // report (appended)
    std::string simulation;  // statistic samples (truncated at the start of the run)
    std::string accept;      // acceptance rates (truncated at the start of the run)
};

// One distribution of a record: its observed values and, sample by sample, the simulated
// ones (samples x length values).
struct GofDistribution {
    std::string name;
    int length = 0;
    std::vector<double> observed;
    std::vector<double> simulated;
};

// What a run leaves for the results file besides its report: the rows of the statistic
// table and of the further features with the figures the report prints, every sample, and
// the distributions of both networks (observed, and per sample):
//   "geodesicQuartilesA", "geodesicQuartilesB": G25, G50, G75, G100 (4 values);
//   "geodesicA", "geodesicB": entry d the pairs at distance d + 1, the last entry the pairs
//     with no path (n values; ordered pairs for a digraph);
//   directed: "inDegreeA", "outDegreeA", "inDegreeB", "outDegreeB"; undirected: "degreeA",
//     "degreeB": entry d the actors of (in-, out-) degree d (n values).
// The per-sample values are kept only when samples x (rows + distribution lengths) is at
// most kRecordValueLimit (`valuesKept`); the figures of every row are kept always.
struct GofRecord {
    int samples = 0;        // M
    int statistics = 0;     // q
    int features = 0;       // E
    double proposals = 0.0;
    double accepted = 0.0;  // the accepted total of the table's first line
    std::vector<std::string> labels;        // q parameter-echo labels, then the E feature labels
    std::vector<std::string> reportLabels;  // the same rows as the report labels them
    std::vector<double> observed, mean, sd, t;  // q + E
    bool valuesKept = false;
    std::vector<double> values;  // (q + E) x M, row by row (row r, sample c at r x M + c)
    std::vector<GofDistribution> distributions;
};

// Everything one run works on: the sampler's context (networks with their observed
// statistics, vectors, model, generator), the settings, the files and the console;
// optionally a record to fill and a progress line to keep current.
template <typename Net>
struct GofRun {
    const SamplerContext<Net>& sampler;
    GofSettings settings;
    const GofFiles& files;
    Console& console;
    GofRecord* record = nullptr;
    ProgressLine* progress = nullptr;
    // The chains of the run: `sampler` is chain 0, the others copies of the observed
    // networks made when the run starts, each burnt in on its own stream; sample j (from 1)
    // is taken by chain (j - 1) mod K after K proposals of its own, in point order in the
    // files and the report.
    ChainSettings chains{};
};

// M = trunc(P / K). Throws RunError when K is below 1 or not a whole number, when M is
// below 1 (no sample to compare with) or when M passes the int range.
int gof_sample_count(double proposalCount, double sampleInterval);

// The checks a caller makes once before a run: the sample count, then the sampler's
// dead-draw check for the variant and dyad mode. Both throw RunError.
void gof_check(const GofRun<Digraph>& run);
void gof_check(const GofRun<Graph>& run);

void gof_run(const GofRun<Digraph>& run);
void gof_run(const GofRun<Graph>& run);
// The same on the sparse form, with the same results and files.
void gof_check(const GofRun<SparseDigraph>& run);
void gof_check(const GofRun<SparseGraph>& run);
void gof_run(const GofRun<SparseDigraph>& run);
void gof_run(const GofRun<SparseGraph>& run);

// ---- Sample of one run -----------------------------------------------------------------

struct GofSample {
    int statistics = 0;  // q, the model statistics in parameter-vector layout
    int features = 0;    // E
    int samples = 0;     // M
    Matrix<double> values;          // (q + E) x M; column c is sample c
    std::vector<double> observed;   // q + E
    // Per network (A, B): the sampled G25, G50, G75, G100 as rows of a 4 x M matrix, and
    // the observed ones.
    std::array<Matrix<int>, 2> quartiles;
    std::array<std::array<int, 4>, 2> observedQuartiles{};
};

// All zero.
GofSample gof_sample_create(int statistics, int features, int samples);

// ---- Small numerical routines ------------------------------------------------------------

// Sum / m; 0 for no values.
double mean_double(std::span<const double> x);
// Sum of squared deviations from the mean / (m - 1); 0 for fewer than two values.
double sample_variance_double(std::span<const double> x);
// Population standard deviation of ints (divisor n); 0 for no values.
double population_sd_int(std::span<const int> x);
// Sum of cubed deviations / n, divided three times by population_sd_int; 0 when that is 0.
double skewness_int(std::span<const int> x);
// Ascending sort of x[lo .. hi] inclusive (the bounds clipped to x); no-op when lo >= hi.
void sort_ascending_int(std::span<int> x, int lo, int hi);
// The share of the values strictly below (above) v, in single precision; 0 for no values.
float fraction_below(std::span<const int> x, int v);
float fraction_above(std::span<const int> x, int v);

// Mean and sample standard deviation of one row of samples.
struct GofRowSummary {
    double mean = 0.0;
    double sd = 0.0;
};
GofRowSummary gof_row_summary(std::span<const double> row);
// (observed - mean) / sd with the zero-deviation rule above.
double gof_t_ratio(double observed, double mean, double sd);

// G25, G50, G75, G100 from a description's `geodesicDist` (describe_network): element
// trunc((T - 1) x f) of the sorted distance list (T pairs, unconnected pairs at distance
// n), f = 0.25, 0.5, 0.75, 1. All 0 for a network without pairs.
std::array<int, 4> gof_geodesic_quartiles(const NetworkDescription& d);

// ---- Further features --------------------------------------------------------------------

// The features of a network of either kind and form from its description (describe_network
// with the geodesics and the clustering) into out[0 ..]:
//   directed, 8: standard deviation and skew of the in-degrees, of the out-degrees, then
//     Cto, Cti, Ctm, Ccm;
//   undirected, 5: standard deviation and skew of the degrees, global clustering, mean and
//     sample variance of the local clustering over all n actors.
void gof_features(const NetworkDescription& d, std::span<double> out);

// ---- The report ----------------------------------------------------------------------------

// Statistic-table label of a structural effect (UEff / DEff id) or family (UFam / DFam id).
std::string_view gof_structural_label(NetworkKind kind, int effect);
std::string_view gof_family_label(NetworkKind kind, int family);
// Further-feature labels in row order.
std::span<const std::string_view> gof_feature_labels(NetworkKind kind);

// "* Accepted %.0lf proposed digraphs.\n\n", the heading and one line per model statistic
// in parameter-vector order.
std::string gof_statistic_table(const ReportModel& rm, const GofSample& sample, double accepted);
// One line per further-feature row.
std::string gof_feature_section(NetworkKind kind, const GofSample& sample);
// The geodesic quartile sections of A and of B; the quartile rows must be sorted.
std::string gof_geodesic_section(const GofSample& sample);
// The labels of the statistic table by parameter position, as its lines print them.
std::vector<std::string> gof_statistic_labels(const ReportModel& rm);
