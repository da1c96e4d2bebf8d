#pragma once
// Whole-network statistics of a directed model, computed from scratch.
//
// Block A goes to A's `stats`, block B to B's `stats` and block AB to the cross-network
// vector, each indexed from 0 within its block: structural effects at their slot, then the
// binary, continuous, categorical and covariate groups, family by family in vector order and
// attribute by attribute within a family (only attributes whose flag is 1). Effects outside
// the model are not touched. These run once per task or per recorded sample, never per
// proposal; the samplers keep the vectors current with the change statistics.
#include <vector>

#include "changestats/context.h"
#include "network/digraph.h"
#include "network/sparse_network.h"

// Each routine below is instantiated for the dense Digraph and the SparseDigraph, with the
// same values bit for bit on both.

// The structural effects of A into A's stats, then those of B into B's stats.
template <typename G>
void digraph_structural_stats(const StatContext& ctx, G& A, G& B);
// The structural cross-network effects into cross.
template <typename G>
void digraph_cross_structural_stats(const StatContext& ctx, const G& A, const G& B, std::vector<double>& cross);
// Attribute and covariate effects of A, of B and of AB, each routine for its own kind.
template <typename G>
void digraph_binary_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);
template <typename G>
void digraph_continuous_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);
template <typename G>
void digraph_categorical_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);
template <typename G>
void digraph_covariate_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);

// All of the above in order, the four attribute and covariate routines only when their kind
// of data exists. Grows A's and B's stats and cross to their block sizes when shorter.
template <typename G>
void digraph_stats_all(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);
// The same on the sparse form, into statsA, statsB and cross (each grown to its block
// size), bit for bit the values of the dense form: the same sums in the same order.
// O(n + arcs x degree) with no n x n work of its own (the continuous dyad values are
// computed per arc; the covariate families read the n x n covariate networks); the counts
// behind the alternating and triangle effects are taken on all cores
// (parallel_rows_in_order) and summed in row order, so the values do not depend on the
// number of threads.
void digraph_stats_all(const StatContext& ctx, const SparseDigraph& A, const SparseDigraph& B,
                       std::vector<double>& statsA, std::vector<double>& statsB, std::vector<double>& cross);

// C(d, k) as the directed statistics use it: 0 when d < k, else d (d-1) ... (d-k+1) / k!.
inline double digraph_binomial(int d, int k) {
    if (d < k) return 0.0;
    double num = 1.0;
    double fact = 1.0;
    for (int t = 0; t < k; ++t) {
        num *= static_cast<double>(d - t);
        fact *= static_cast<double>(t + 1);
    }
    return num / fact;
}
