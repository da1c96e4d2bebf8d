#pragma once
// Exact independent draws of a pair-local model's statistics.
//
// When every effect of a model reads the ties of one pair of actors {i, j} only (directed:
// ArcA, ReciprocityA, ArcB, ReciprocityB, ArcAB, ReciprocityAB, ReciprocityAAB,
// ReciprocityABB, ReciprocityAABB; undirected: EdgeA, EdgeB, EdgeAB; no attribute or
// covariate effect), both networks are free (dyad mode 0) and the sampler toggles ties, the
// model's distribution factorises over the N = n (n - 1) / 2 unordered pairs, all alike.
// A pair is in one of S states (directed 16: the bits A_ij, A_ji, B_ij, B_ji; undirected 4:
// A_ij, B_ij) with statistic vector z_s, the pair's share of every statistic. The census
// of the states (counts c_s, summing to N) is multinomial with probabilities pi_s
// proportional to exp(theta . z_s), and the statistics of the networks are sum_s c_s z_s.
// So one multinomial draw of the census is one exact, independent draw of the statistics
// at theta, in O(S p) work, whatever the number of actors.
//
// The z_s are the engine's own statistics: each state is built on a pair of networks of
// two actors and counted by the whole-network routines (digraph_structural_stats and
// digraph_cross_structural_stats, or the graph_* ones).
#include <cstdint>
#include <vector>

#include "changestats/context.h"
#include "core/rng.h"
#include "model/model.h"

// The states of a pair, at most.
inline constexpr int kPairCensusMaxStates = 16;

struct PairCensus {
    int states = 0;          // S: 16 directed, 4 undirected
    int p = 0;               // statistics, in parameter order (blocks A, B, AB)
    int nA = 0, nB = 0, nAB = 0;
    std::int64_t pairs = 0;  // N
    std::vector<double> z;   // S x p: z[s * p + k], state s's share of statistic k
};

// State s of a directed pair (i, j), i < j: bit 0 the arc i -> j of A, bit 1 j -> i of A,
// bit 2 i -> j of B, bit 3 j -> i of B. Of an undirected pair: bit 0 the edge of A, bit 1
// the edge of B.
inline int pair_census_state(bool aij, bool aji, bool bij, bool bji) {
    return (aij ? 1 : 0) | (aji ? 2 : 0) | (bij ? 4 : 0) | (bji ? 8 : 0);
}
inline int pair_census_state(bool a, bool b) { return (a ? 1 : 0) | (b ? 2 : 0); }

// Whether every effect of the model reads one pair of actors only: structural effects of
// the lists above, no attribute or covariate family, at least one effect.
bool pair_census_model(const Model& model);

// Whether a run's draws may be census draws: a pair-local model (pair_census_model), dyad
// mode 0 and a sampler selector that toggles ties (every value but the swaps: 1 for both
// kinds, 2 for the directed one).
bool pair_census_applies(const Model& model, int dyadMode, int samplerVariant);

// The states' statistic vectors of a pair-local model on n actors. O(S p).
PairCensus pair_census_make(const StatContext& ctx, int n);

// One exact draw of the census at theta, its statistics into the first nA entries of
// statsA, the first nB of statsB and the first nAB of cross. Allocates nothing; O(S p)
// and O(S) expected draws of the generator.
void pair_census_draw(const PairCensus& census, const ParamVector& theta, Rng& rng, std::vector<double>& statsA,
                      std::vector<double>& statsB, std::vector<double>& cross);

// The probabilities pi_s at theta (S entries). O(S p).
std::vector<double> pair_census_probabilities(const PairCensus& census, const ParamVector& theta);
