#pragma once
// The stochastic approximation (Robbins-Monro) estimator of both network kinds, its matrix
// inversion and its report.
//
// One estimation run moves the parameter vector towards the values at which the expected
// statistics equal the observed ones, in three phases driven by the sampler:
//   phase 1: 3p + 7 steps at the starting values; the inverse D of their covariance matrix;
//   phase 2: subphases of steps, each followed by theta -= a (z - obs) D, with a gain a that
//            runs a, a, a/2, a/4, ... and, from subphase 1 on, theta set to the subphase mean;
//   phase 3: N3 steps at the final values; t-ratios and standard errors.
// A step is N1 = n x n x c x d x (1 - d) sampler proposals, d the larger of the two observed
// densities. Progress goes to the console, results to the `estimation` file, which is
// appended to and opened and closed once per phase.
//
// The statistic vector z of length p is A's `stats` (block A), then B's `stats` (block B),
// then the cross-network vector (block AB), each over the block sizes of the model counts.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "core/console.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/matrix.h"
#include "core/progress.h"
#include "network/sparse_network.h"
#include "sampler/chains.h"
#include "sampler/sampler.h"

// The multiplication factor c of a configuration whose estimation section leaves it at its
// default: 2. The configurations that quelt init writes, and the R package's, take 10
// (kInitMultiplicationFactor, run/init_command.h), which converges on small networks.
inline constexpr int kConfigMultiplicationFactor = 2;

// The settings of the estimator, as the configuration gives them.
struct EstimationSettings {
    int multiplicationFactor = kConfigMultiplicationFactor;  // c, in the proposals per step
    int subphaseCount = 5;         // K2, subphases of phase 2
    int phase3Steps = 500;         // N3, steps of phase 3; at least 1
    float initialGain = 0.1f;      // a, the gain of subphase 0
    int samplerVariant = 0;        // the configuration's selector, see *_sampler_variant
    // The automatic mode's choices (estimation/auto_settings.h); 0 leaves each to the above.
    double proposalsPerStep = 0.0;  // above 0: N1 itself, in place of n x n x c x d x (1 - d)
    double phase3McError = 0.0;     // above 0: phase 3 grows until every t-ratio's Monte
    int phase3MaxSteps = 0;         // Carlo error is at most this, up to phase3MaxSteps steps
    int phase1Steps = 0;            // above 3p + 7: the steps of phase 1
    double phase2ProposalsPerStep = 0.0;  // above 0: N1 of phase 2 alone
    double phase2LastProposalsPerStep = 0.0;  // above 0: N1 of phase 2's last subphase
    int phase2FirstSubphase = 0;    // the subphases before it are left out (their gains kept)
    bool tieNoTie = false;          // tie/no-tie proposals (sampler/tie_no_tie.h) in place of
                                    // the toggle step of the sampler selector
    bool pairCensus = false;        // a step is one exact draw of the pairs' states of a
                                    // pair-local model (estimation/pair_census.h), not N1
                                    // proposals; the networks are not changed
};

// Why a phase-1 covariance matrix could not be inverted, by parameter position: the
// statistics whose values were not finite, those that never varied across the steps, and
// groups of linearly dependent ones (each: a statistic, then the earlier ones it is a
// combination of). With nothing exact to show, `nearlyDependent` holds and the one group is
// the statistic closest to a combination of the others.
struct EstimationDegeneracy {
    std::vector<int> notFinite;
    std::vector<int> notVarying;
    std::vector<std::vector<int>> dependent;
    bool nearlyDependent = false;
};

// The degeneracy of the phase-1 statistics Z (steps x p; centred or not). O(steps x p^2).
EstimationDegeneracy estimation_phase1_degeneracy(const Matrix<double>& Z);
// The reason in words, naming the statistics by `labels`: "ArcA did not vary in phase 1
// (the same value in all 22 steps)", "AinS-A is a linear combination of ArcA in phase 1
// (...)", joined by "; ".
std::string estimation_degeneracy_text(const EstimationDegeneracy& d, const std::vector<std::string>& labels,
                                       int steps);

// The statistic rows of one chain in a phase, in the order the chain took its steps.
struct EstimationChainRows {
    int chain = 0;
    std::vector<double> rows;  // steps x p, step by step
};

// What one estimation run leaves for the results file besides its report. The vectors have
// p entries in parameter order and the covariance p x p entries, row by row; after a
// degenerate model only `observed` is filled.
struct EstimationRunRecord {
    bool converged = false;
    bool degenerate = false;
    double maxAbsT = 0.0;        // the largest |t| of phase 3 (NaN when a t-ratio is undefined)
    double overallRatio = 0.0;   // sqrt(d' S^-1 d), estimation_overall_ratio
    std::array<double, 3> seconds{};  // wall-clock time of phases 1, 2 and 3
    std::vector<std::string> labels;       // parameter-echo labels
    std::vector<std::string> reportLabels; // the summary table's labels, lambda or name included
    std::vector<double> observed, estimate, se, t, mean;
    std::vector<double> covariance;  // the inverted phase-3 matrix (all NaN when singular)
    // The noise of phase 3, per statistic: the integrated autocorrelation time of its
    // series in steps, the effective sample size N3 / tau and the Monte Carlo error of its
    // t-ratio sqrt(tau / N3) (estimation/mcmc_diagnostics.h); NaN where it never varied.
    std::vector<double> autocorrelation, ess, mcError;
    // R-hat of every statistic over the phase-3 chains; empty with one chain.
    std::vector<double> rhat;
    int phase3Steps = 0;          // the steps phase 3 took
    double proposalsPerStep = 0.0;  // N1
    int phase2FirstSubphase = 0;    // the first subphase phase 2 ran
    // After a degenerate model: why, in words, and by statistic (phase 1 only).
    std::string degenerateReason;
    EstimationDegeneracy degeneracy;
    int chains = 1;  // K, the chains the run sampled from
    // Phase 3 chain by chain, for measures of the chains' agreement and mixing: chain c
    // took steps c, c + K, c + 2K, ... of the phase, and `rows` holds the statistic vector
    // after each of them in that order (p values per step). Empty after a degenerate model.
    std::vector<EstimationChainRows> phase3Chains;
};

// Warnings naming the effects of a completed run whose standard error, or some of whose
// covariances, came out undefined (NaN); none after a degenerate model.
std::vector<std::string> estimation_undefined_errors(const EstimationRunRecord& record);

// The trace of an estimation: one tab-separated row "run, phase, subphase, step, values"
// per phase-2 iteration (the parameter vector after it; subphase k from 0, step i from 1)
// and per phase-3 step (the statistic vector after it; subphase 0, step from 1). The file is
// open for the whole estimation; `run` is the number of the current run.
struct EstimationTrace {
    std::FILE* file = nullptr;
    int run = 0;
};

// The header line of a trace: "run\tphase\tsubphase\tstep" and a tab and a label per
// parameter, then "\n".
std::string estimation_trace_header(const std::vector<std::string>& labels);

// Everything one estimation run works on. `params` is the parameter vector that the
// sampler reads (the very vector behind sampler.stats.params): the estimator moves it in
// place. On entry A and B are the observed networks with their `stats` and the cross
// vector holding the observed statistics; on return they hold the last sampled pair of
// chain 0 (with census draws, settings.pairCensus: the observed networks still, their
// `stats` and the cross vector those of chain 0's last draw). A record, a trace and a progress line are filled when given. With K chains the
// run samples from `sampler` as chain 0 and K - 1 copies of the observed networks made
// when the run starts (sampler/chains.h); one chain is the run of one sequence of steps.
template <typename Net>
struct EstimationRun {
    const SamplerContext<Net>& sampler;
    ParamVector& params;
    EstimationSettings settings;
    std::string estimationPath;  // the `estimation` report
    Console& console;
    EstimationRunRecord* record = nullptr;
    EstimationTrace* trace = nullptr;
    ProgressLine* progress = nullptr;
    ChainSettings chains{};
};

// One estimation run: reseeds the generator, checks that the sampler can find a dyad when
// the run will sample, and runs the three phases. Returns true when the run converged:
// every phase-3 t-ratio is a number of absolute value at most 0.1. Returns false after a
// degenerate model: a phase-1 covariance matrix that cannot be inverted (a statistic that
// never varies, linearly dependent statistics, values that are not finite), or a phase-2
// update that leaves the finite range. "Degenerate Model!" is then reported, the run ends
// and the parameters keep their starting values. A file that cannot be opened or written,
// or a setting refused by the check below, throws RunError.
bool estimation_run(const EstimationRun<Graph>& run);
bool estimation_run(const EstimationRun<Digraph>& run);
// The same on the sparse form, with the same results.
bool estimation_run(const EstimationRun<SparseGraph>& run);
bool estimation_run(const EstimationRun<SparseDigraph>& run);

// Throws RunError when a run could not be done: a phase3Steps below 1, a subphaseCount or
// multiplicationFactor whose iterations or proposals could not be counted in 64 bits, or
// (when the run will sample at all) a sampler that could never find a dyad to change in
// the context's dyad mode. Every run checks this before it writes anything; a task may call it before
// its own first line. O(n^2 / 64).
void estimation_check(const EstimationRun<Graph>& run);
void estimation_check(const EstimationRun<Digraph>& run);
void estimation_check(const EstimationRun<SparseGraph>& run);
void estimation_check(const EstimationRun<SparseDigraph>& run);

// Proposals per step: n x n x c x d x (1 - d), a double, not rounded.
double estimation_proposals_per_step(int n, int multiplicationFactor, double d);

// The most proposals one run can make: ceil(N1) per step, over the 3p + 7 steps of phase 1,
// the steps of phase 3 (at most phase3MaxSteps when phase 3 may grow) and every subphase's
// ceil(nkmax) iterations of phase 2, each a step of every one of `chains` chains.
double estimation_run_proposals(int p, const EstimationSettings& settings, double proposalsPerStep, int chains);

// Gauss-Jordan inversion of the p x p matrix m in place, with full pivoting: in every pass
// the largest remaining entry (the last one met in row-major order among equals) is the
// pivot. Returns false, leaving m partly transformed, when a pivot is exactly zero.
// O(p^3).
bool matrix_invert_gauss_jordan(Matrix<double>& m, int p);

// z, the statistic vector of the three blocks, into `z` (p entries, already sized). O(p).
void estimation_gather_stats(const ModelCounts& counts, const std::vector<double>& statsA,
                             const std::vector<double>& statsB, const std::vector<double>& cross,
                             std::vector<double>& z);

// The phase-2 update: theta[i] -= a (z[j] - obs[j]) D[j][i], one j at a time in order, for
// every i. O(p^2), no allocation.
void estimation_update_parameters(const ModelCounts& counts, ParamVector& theta,
                                  const std::vector<double>& statsA, const std::vector<double>& statsB,
                                  const std::vector<double>& cross, const std::vector<double>& obs,
                                  const Matrix<double>& D, double a);

// The same update from a statistic vector z of p entries in parameter order.
void estimation_update_parameters(ParamVector& theta, const std::vector<double>& z,
                                  const std::vector<double>& obs, const Matrix<double>& D, double a);

// ssp[j] += (z[j] - obs[j]) (zprev[j] - obs[j]) for every j. O(p), no allocation.
void estimation_accumulate_products(const ModelCounts& counts, const std::vector<double>& zprev,
                                    const std::vector<double>& statsA, const std::vector<double>& statsB,
                                    const std::vector<double>& cross, const std::vector<double>& obs,
                                    std::vector<double>& ssp);

// The same from a statistic vector z of p entries in parameter order.
void estimation_accumulate_products(const std::vector<double>& zprev, const std::vector<double>& z,
                                    const std::vector<double>& obs, std::vector<double>& ssp);

// True when every ssp[j], j < p, is strictly below 0 (a zero entry makes it false). O(p).
bool estimation_all_negative(int p, const std::vector<double>& ssp);

// The phase-3 t-ratio of one statistic, (obs - mean) / sd, from its variance. A statistic
// that never varied has none (NaN) when it stayed at the observation and an infinite one
// otherwise.
double estimation_t_ratio(double obs, double mean, double variance);

// The limit of the convergence check on every |t|.
inline constexpr double kEstimationTLimit = 0.1;

// True when every t-ratio is a number of absolute value at most 0.1 (0.1 itself counts).
bool estimation_converged(const std::vector<double>& t);

// The largest |t|; NaN when some t-ratio is NaN, 0 for none.
double estimation_max_abs_t(const std::vector<double>& t);

// The overall maximum convergence ratio sqrt(d' S^-1 d), d = mean - obs the deviations of
// the phase-3 means from the observed statistics and `inverse` the inverse of their phase-3
// covariance matrix S (divisor N3). It is the largest t-ratio of any linear combination of
// the statistics. NaN when the quadratic form is negative or not finite. O(p^2).
double estimation_overall_ratio(const std::vector<double>& obs, const std::vector<double>& mean,
                                const Matrix<double>& inverse);

// ---- Report ---------------------------------------------------------------------------

// The header an estimation task appends before its runs: the run name and the settings.
std::string estimation_header(const std::string& runName, const EstimationSettings& settings,
                              int estimationRuns);

// The label of a summary line: of a structural effect (UEff / DEff id) or of a family
// (UFam / DFam id).
std::string_view estimation_structural_label(NetworkKind kind, int effect);
std::string_view estimation_family_label(NetworkKind kind, int family);

// One summary line, line end included: obs, estimate, standard error ("%f") and t-ratio
// ("%.3f"), each followed by a tab, then "*\n" when |t| < 0.1 and |estimate| > 2 se, else
// "\n". The alternating form prints the lambda after the label, the family form a hyphen
// and the attribute's (covariate network's) name.
std::string estimation_summary_structural(std::string_view label, double obs, double estimate,
                                          double se, double t);
std::string estimation_summary_alternating(std::string_view label, float lambda, double obs,
                                           double estimate, double se, double t);
std::string estimation_summary_family(std::string_view label, std::string_view name, double obs,
                                      double estimate, double se, double t);

// The summary table: one line per parameter of the model, block by block in catalogue
// order, structural effects at the block base plus their slot, families at consecutive
// positions from the block's first attribute position. The vectors have p entries.
std::string estimation_summary(const Model& model, const AttributeData& data, const ParamVector& theta,
                               const std::vector<double>& obs, const std::vector<double>& se,
                               const std::vector<double>& t);
// The labels of the summary lines by parameter position: the summary label, then "(%.2f)"
// with the lambda of an alternating effect or a hyphen and the attribute's name of a family.
std::vector<std::string> estimation_summary_labels(const Model& model, const AttributeData& data);
