#pragma once
// The maximum pseudo-likelihood estimate (MPLE) of a model on the observed networks: the
// logistic regression of every dyad's tie on its change statistics, the rest of both
// networks held fixed. For a model whose dyads are independent (ties, attribute and
// covariate effects) it is the maximum likelihood estimate itself; otherwise a fast start
// for the stochastic approximation.
//
// The dyads are those the sampler may change (the dyad mode's networks, or the permitted
// dyads of mode 3). Dyads with the same change statistics share one row of the regression,
// weighted by how many ties and empty dyads it stands for, so a model with few distinct
// rows costs no more than one pass over the dyads. A network with more dyads than
// MpleSettings::fullDyads (a large sparse one) enters with every tie and a random sample
// of its empty dyads, each weighted by the number of empty dyads over the sample size
// (case-control weights), so that the estimate targets the same regression.
//
// The regression is solved by Newton-Raphson with step halving. A parameter whose change
// statistic is 0 on every dyad is not fitted and keeps its starting value. When the fit
// does not settle (a statistic that separates ties from empty dyads sends an estimate to
// infinity) it is solved again with a ridge penalty on the distance from the start.
#include <cstdint>
#include <vector>

#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "sampler/sampler.h"

struct MpleSettings {
    double fullDyads = 4.5e6;       // networks with more dyads than this are sampled
    double emptyPerTie = 10.0;      // sampled empty dyads per tie of the network ...
    double leastEmptySample = 1e6;  // ... and at least this many
    int maxIterations = 100;
};

struct MpleResult {
    bool ok = false;              // a finite estimate was found
    std::vector<double> theta;    // p entries; the start where !ok
    std::vector<bool> fitted;     // p entries: the parameter's change statistic varies
    int iterations = 0;
    bool ridge = false;           // the ridge penalty was needed
    bool sampled = false;         // some network entered with a sample of its empty dyads
    std::size_t rows = 0;         // distinct change-statistic vectors
    double dyads = 0.0;           // dyads represented (the sum of the weights)
    double logPseudoLikelihood = 0.0;
};

// The MPLE on the networks of `s` (A and B as observed, their statistics unchanged on
// return: every tie taken away to compute its change is put back), from `start` (p
// entries). The sample of empty dyads draws from s.rng. O(dyads x change statistics) for
// the pass, O(rows x p^2) per Newton iteration.
MpleResult mple_estimate(const SamplerContext<Digraph>& s, const std::vector<double>& start,
                         const MpleSettings& settings = {});
MpleResult mple_estimate(const SamplerContext<Graph>& s, const std::vector<double>& start,
                         const MpleSettings& settings = {});
MpleResult mple_estimate(const SamplerContext<SparseDigraph>& s, const std::vector<double>& start,
                         const MpleSettings& settings = {});
MpleResult mple_estimate(const SamplerContext<SparseGraph>& s, const std::vector<double>& start,
                         const MpleSettings& settings = {});

// The weighted logistic regression itself, on distinct rows: `x` rows x p values row by
// row, `ties` and `empties` the weights of y = 1 and y = 0 per row. Exposed for tests.
MpleResult mple_fit_rows(const std::vector<double>& x, std::size_t p, const std::vector<double>& ties,
                         const std::vector<double>& empties, const std::vector<double>& start,
                         const MpleSettings& settings = {});
