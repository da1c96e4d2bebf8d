#pragma once
// Whole-network statistics of the undirected model, counted from scratch.
//
// Block A goes into A's `stats`, block B into B's, block AB into the cross-network vector,
// each indexed from 0 within its block: structural effects at their slot, attribute and
// covariate families from the start of their group (binary after the structural effects,
// then continuous, categorical, covariate), family by family in vector order and, within
// a family, over the attributes whose include flag is 1. Effects outside the model are
// not touched. The samplers never call these routines: they keep the vectors current by
// adding change statistics, which are the differences of the definitions counted here.
//
// Every routine walks all pairs (and the triangles) of the networks: O(n^2 + n E / 64).
#include <vector>

#include "changestats/context.h"
#include "network/graph.h"
#include "network/sparse_network.h"

class Console;

// Each routine below is instantiated for the dense Graph and the SparseGraph, with the
// same values bit for bit on both; a sparse network's `stats` is sized by the caller.

// Structural effects of A into A's `stats`, then those of B into B's.
template <typename G>
void graph_structural_stats(const StatContext& ctx, G& A, G& B);
// Structural cross-network effects into `cross`.
template <typename G>
void graph_cross_structural_stats(const StatContext& ctx, const G& A, const G& B, std::vector<double>& cross);

// Up to this many actors the binary-attribute routines print B's adjacency matrix; above,
// one line in its place (n^2 entries would be 3 10^10 characters at 100,000 actors). The
// start-statistics report draws its network section with the same limit.
inline constexpr int kAdjacencyPrintActors = 5000;

// The adjacency matrix as the binary-attribute routines print it, row by row (" 0:  0  1"),
// or, with more than matrixActors actors, the one line "more than <matrixActors> actors:
// the adjacency matrix of the <n> actors is left out". O(n^2) up to the limit, O(1) above.
void graph_print_adjacency(const Graph& g, Console& console, int matrixActors = kAdjacencyPrintActors);
void graph_print_adjacency(const SparseGraph& g, Console& console, int matrixActors = kAdjacencyPrintActors);

// Binary-attribute families of A, of B, then the two cross-network binary families. Prints
// B's adjacency matrix (graph_print_adjacency) to the console before A's families, between
// A's and B's, between B's and the cross families, and after the line "here B is again!!"
// at the end.
template <typename G>
void graph_binary_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross,
                                  Console& console);
template <typename G>
void graph_continuous_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);
template <typename G>
void graph_categorical_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);
template <typename G>
void graph_covariate_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross);

// All of the above in their order; the four attribute and covariate routines only when
// the run has at least one attribute (covariate network) of their kind.
template <typename G>
void graph_stats_all(const StatContext& ctx, G& A, G& B, std::vector<double>& cross, Console& console);
// The same on the sparse form, into statsA, statsB and cross, bit for bit the values of
// the dense form: the same sums in the same order. O(n + edges x degree) with no n x n
// work of its own, but for the adjacency the binary attribute families print (n x n
// entries, up to kAdjacencyPrintActors actors) and the n x n covariate networks the
// covariate families read. The shared-partner counts are taken on all cores and summed in
// order, as for the directed statistics. The vectors are sized by the caller, as the dense
// networks' stats are.
void graph_stats_all(const StatContext& ctx, const SparseGraph& A, const SparseGraph& B,
                     std::vector<double>& statsA, std::vector<double>& statsB, std::vector<double>& cross,
                     Console& console);
