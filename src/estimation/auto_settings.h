#pragma once
// The automatic mode of an estimation: settings that converge by themselves.
//
// A configuration asks for it with a last line "Automatic 1" after the estimation settings.
// Then, before the first run:
//   - starting values: the maximum pseudo-likelihood estimate (estimation/mple.h) when every
//     starting value of the model is 0; values given in the file are kept;
//   - proposals per step: a pilot at the starting values, on every chain from the observed
//     networks, measures the integrated autocorrelation time of every statistic in
//     proposals (the chains' autocorrelations pooled); a step
//     is half as many proposals as the slowest statistic's time, so that successive steps
//     are nearly independent (lag-one correlation about exp(-1)); the multiplication
//     factor is not used; phase 2, whose update reads the mean of the K chains, takes
//     steps of N1 / K proposals on each; where the pilot's means lie near the observation
//     (estimation_auto_first_subphase), phase 2 runs its last two subphases only;
//   - phase 3 runs at least phase3Steps steps and goes on until the Monte Carlo error of
//     every t-ratio, sqrt(tau / N3), is at most kAutoMcError, up to kAutoPhase3MaxSteps;
//   - the runs go on while a run does not converge, up to estimationRuns; every run after
//     the first starts from its predecessor's estimates moved by one Newton step on its
//     phase-3 means, theta + S^-1 (obs - mean), where that step is within a few standard
//     errors.
//   - the toggle step becomes the tie/no-tie step (sampler/tie_no_tie.h), which samples the
//     same distribution but proposes a present tie for removal at every other proposal:
//     on sparse networks its autocorrelation times are shorter by about a factor of the
//     dyads over twice the ties; the swap selectors are kept;
// Should the chain at the pseudo-likelihood estimate run off (a model that this estimate
// puts near degeneracy), the log-odds start of the task is taken instead when its pilot
// stays closer to the observation.
//
// A pair-local model (every effect reads the ties of one pair of actors, both networks
// free, the toggle step; estimation/pair_census.h) is sampled exactly instead: a step is
// one independent draw of the census of the pairs' states at the current parameters, in
// place of N1 proposals (N1 = 1 in the report), and the networks stay the observed ones.
// There is no pilot chain (the start is the pseudo-likelihood estimate or the values
// given); the draws are independent, so phase 3 takes about 1 / kAutoMcError^2 steps. The
// K chains stay: each is a stream of exact draws from a generator of its own, phases 1
// and 3 share their steps over them and phase 2 updates with the mean of their K draws,
// so that a run depends on the seed and K only.
#include <string>
#include <vector>

#include "core/console.h"
#include "estimation/estimation.h"
#include "estimation/mple.h"

// The largest Monte Carlo error of a t-ratio the automatic mode accepts.
inline constexpr double kAutoMcError = 0.03;
// The longest phase 3 of the automatic mode, in steps.
inline constexpr int kAutoPhase3MaxSteps = 40000;
// The chains of the automatic mode: the same on every machine, so that a seed gives the
// same run everywhere.
inline constexpr int kAutoChains = 15;
// A Newton step between runs is taken when no parameter moves more than this many
// standard errors.
inline constexpr double kAutoNewtonLimit = 3.0;

// What the automatic mode chose, for the console, the results file and `quelt check`.
struct AutoChoice {
    bool applied = false;           // false: the mode could not be used (no proposals to make)
    std::string start;              // "pseudo-likelihood", "given" or "log-odds"
    MpleResult mple;                // when the pseudo-likelihood estimate was computed
    bool tieNoTie = false;          // the toggles of the selector are tie/no-tie proposals
    bool crossMoves = false;        // and one in eight of them a cross-network move
    bool reverseMoves = false;      // and one in eight a reverse-dyad move
    double proposalsPerStep = 0.0;  // N1
    int phase1Steps = 0;            // the steps of phase 1, when more than 3p + 7
    double phase2ProposalsPerStep = 0.0;  // N1 of phase 2: N1 / K with K chains
    double phase2LastProposalsPerStep = 0.0;  // N1 of phase 2's last subphase
    double autocorrelationProposals = 0.0;  // the slowest statistic's tau, in proposals
    double pilotProposals = 0.0;    // proposals the pilot chain made
    double pilotLargestT = 0.0;     // max |obs - mean| / sd over the pilot's statistics
    double pilotDistance = 0.0;     // sqrt(d' S^-1 d) of the pilot's means; NaN: not known
    int pilotChains = 1;            // the chains the pilot ran on
    int phase2FirstSubphase = 0;    // the first subphase phase 2 runs
    // A pair-local model: every step is one exact draw of the census of the pairs' states
    // (estimation/pair_census.h), N1 = 1 and no pilot chain.
    bool pairCensus = false;
    double pairs = 0.0;             // N, the pairs of actors
    int pairStates = 0;             // S, the states of a pair
};

// Chooses the starting values (in `run.params`, which the sampler reads) and the settings
// of the automatic mode; `valuesGiven` is true when some starting value of the file is not
// 0. The networks and statistics of the run are as on entry when it returns (the pilot
// runs on copies). Draws from the run's generator after one reseeding point. Throws
// RunError when the sampler could never find a dyad to change.
AutoChoice estimation_auto_prepare(EstimationRun<Graph>& run, bool valuesGiven);
AutoChoice estimation_auto_prepare(EstimationRun<Digraph>& run, bool valuesGiven);
AutoChoice estimation_auto_prepare(EstimationRun<SparseGraph>& run, bool valuesGiven);
AutoChoice estimation_auto_prepare(EstimationRun<SparseDigraph>& run, bool valuesGiven);

// The pilot's mean statistics lying at most this far from the observed ones, as
// sqrt(d' S^-1 d), the start is near the solution: no parameter lies further from it than
// about this many standard errors.
inline constexpr double kAutoNearDistance = 0.5;
// Within this distance, the last subphase alone: from there its smallest gain still
// brings the estimates to the solution within its first tenth or so, and its average is
// off by a few hundredths of a standard error at most.
inline constexpr double kAutoNearestDistance = 0.2;

// The first subphase of phase 2 for a start `distance` from the solution (NaN: not known):
// near it, only the last two of the `subphases`, whose smaller gains settle the estimates
// where the larger ones of the first would only come back to them; nearer still, the last
// alone; else 0, all of them.
int estimation_auto_first_subphase(int subphases, double distance);

// The first subphase of the run after a Newton step (`moved`) that corrected an overall
// ratio of `overallRatio`: where that is at most twice kAutoNearDistance, `subphases`,
// none at all: the step from phase 3's means, whose Monte Carlo error is kAutoMcError,
// lands closer to the solution than phase 2's averages would, and the run's phase 3 checks
// its point. Else 0, all of them.
int estimation_auto_first_subphase_after_step(int subphases, bool moved, double overallRatio);

// The start of the next automatic run from a record that did not converge: theta + S^-1
// (obs - mean) when the record has a finite phase-3 inverse and no parameter moves more
// than kAutoNewtonLimit standard errors; `theta` unchanged otherwise. True when moved.
bool estimation_auto_newton_step(const EstimationRunRecord& record, ParamVector& theta);

// The console line that says what the automatic mode chose.
std::string estimation_auto_text(const AutoChoice& choice);
