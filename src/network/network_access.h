#pragma once
// One set of read accessors for the dense networks (Digraph, Graph) and the sparse ones
// (SparseDigraph, SparseGraph), with the same names, so that the change statistics and
// other readers can be written once as templates over the form.
//
//   directed:   has_arc(g, i, j), out_degree(g, i), in_degree(g, i), mutual_degree(g, i),
//               arc_count(g), two_paths(g, x, y), shared_senders(g, x, y),
//               shared_receivers(g, x, y), out_row(g, i), in_row(g, i)
//   undirected: has_edge(g, i, j), degree(g, i), edge_count(g), shared_partners(g, x, y),
//               neighbour_row(g, i)
//
// A row is a BitRow for the dense forms and a sorted std::span<const int> for the sparse
// ones; the scans over rows below take either, in increasing order of k:
//   row_for_each(a, f)                         f(k) for k in a
//   row_count(a)                               |a|
//   row_for_each_common(a, b, f)               f(k) for k in a & b
//   row_count_common(a, b)                     |a & b|
//   row_for_each_union(a, b, f)                f(k, inA, inB) for k in a | b
//   row_for_each_either_common(a1, b1, a2, b2, f)
//                                              f(k, first, second) for k in (a1&b1) | (a2&b2)
// The dense 2-path counts are read from their 16-bit matrices, the sparse ones from the
// kept tables or the list intersections; all are returned as int.
//
// After a removal the forms differ in one point. The dense matrices are updated only after
// the change statistics (digraph_update_two_paths, graph_update_shared_partners), so the
// counts read inside the sums over third actors are one too high and the change statistics
// subtract c = 1. The sparse counts follow every tie change at once (kept counts are
// updated inside the add and remove, counts on demand are computed from the lists), so
// code reading a sparse form uses c = 0.
#include <bit>
#include <cstdint>
#include <span>

#include "network/bits.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"

struct BitRow {
    const std::uint64_t* words;
    int count;  // number of 64-bit words
};

// ---- Dense directed -------------------------------------------------------------------

inline bool has_arc(const Digraph& g, int i, int j) { return g.has(i, j); }
inline int out_degree(const Digraph& g, int i) { return g.outDegree[i]; }
inline int in_degree(const Digraph& g, int i) { return g.inDegree[i]; }
inline int mutual_degree(const Digraph& g, int i) { return g.mutualDegree[i]; }
inline int arc_count(const Digraph& g) { return g.arcCount; }
inline int two_paths(const Digraph& g, int x, int y) { return g.twoPaths[x][y]; }
inline int shared_senders(const Digraph& g, int x, int y) { return g.sharedSenders[x][y]; }
inline int shared_receivers(const Digraph& g, int x, int y) { return g.sharedReceivers[x][y]; }
inline BitRow out_row(const Digraph& g, int i) { return {g.out_row(i), g.rowWords}; }
inline BitRow in_row(const Digraph& g, int i) { return {g.in_row(i), g.rowWords}; }

// ---- Sparse directed ------------------------------------------------------------------

inline bool has_arc(const SparseDigraph& g, int i, int j) { return sparse_digraph_has_arc(g, i, j); }
inline int out_degree(const SparseDigraph& g, int i) { return g.lists.first_size(i); }
inline int in_degree(const SparseDigraph& g, int i) { return g.lists.second_size(i); }
inline int mutual_degree(const SparseDigraph& g, int i) { return g.mutualDegree[i]; }
inline int arc_count(const SparseDigraph& g) { return g.arcCount; }
inline int two_paths(const SparseDigraph& g, int x, int y) { return sparse_digraph_two_paths(g, x, y); }
inline int shared_senders(const SparseDigraph& g, int x, int y) { return sparse_digraph_shared_senders(g, x, y); }
inline int shared_receivers(const SparseDigraph& g, int x, int y) { return sparse_digraph_shared_receivers(g, x, y); }
inline std::span<const int> out_row(const SparseDigraph& g, int i) { return sparse_digraph_out(g, i); }
inline std::span<const int> in_row(const SparseDigraph& g, int i) { return sparse_digraph_in(g, i); }

// ---- Dense undirected -----------------------------------------------------------------

inline bool has_edge(const Graph& g, int i, int j) { return g.has(i, j); }
inline int degree(const Graph& g, int i) { return g.degree[i]; }
inline int edge_count(const Graph& g) { return g.edgeCount; }
inline int shared_partners(const Graph& g, int x, int y) { return g.sharedPartners[x][y]; }
inline BitRow neighbour_row(const Graph& g, int i) { return {g.row(i), g.rowWords}; }

// ---- Sparse undirected ----------------------------------------------------------------

inline bool has_edge(const SparseGraph& g, int i, int j) { return sparse_graph_has_edge(g, i, j); }
inline int degree(const SparseGraph& g, int i) { return g.lists.first_size(i); }
inline int edge_count(const SparseGraph& g) { return g.edgeCount; }
inline int shared_partners(const SparseGraph& g, int x, int y) { return sparse_graph_shared_partners(g, x, y); }
inline std::span<const int> neighbour_row(const SparseGraph& g, int i) { return sparse_graph_neighbours(g, i); }

// ---- Density ---------------------------------------------------------------------------

// The share of the possible ties present (0 below two actors), by the same formula on
// either form.
inline double network_density(const Digraph& g) { return digraph_density(g); }
inline double network_density(const Graph& g) { return graph_density(g); }
inline double network_density(const SparseDigraph& g) {
    if (g.n < 2) return 0.0;
    return static_cast<double>(g.arcCount) / g.n / (g.n - 1);
}
inline double network_density(const SparseGraph& g) {
    if (g.n < 2) return 0.0;
    return 2.0 * g.edgeCount / (static_cast<double>(g.n - 1) * g.n);
}

// ---- Scans over dense rows ------------------------------------------------------------

template <typename F>
inline void row_for_each(BitRow a, F&& f) {
    bit_for_each(a.words, a.count, f);
}
inline int row_count(BitRow a) { return bit_count(a.words, a.count); }

template <typename F>
inline void row_for_each_common(BitRow a, BitRow b, F&& f) {
    for (int w = 0; w < a.count; ++w) {
        std::uint64_t bits = a.words[w] & b.words[w];
        while (bits != 0) {
            f((w << 6) + std::countr_zero(bits));
            bits &= bits - 1;
        }
    }
}
inline int row_count_common(BitRow a, BitRow b) {
    int total = 0;
    for (int w = 0; w < a.count; ++w) total += std::popcount(a.words[w] & b.words[w]);
    return total;
}

template <typename F>
inline void row_for_each_union(BitRow a, BitRow b, F&& f) {
    for (int w = 0; w < a.count; ++w) {
        const std::uint64_t x = a.words[w], y = b.words[w];
        std::uint64_t bits = x | y;
        while (bits != 0) {
            const std::uint64_t bit = bits & (~bits + 1);
            bits ^= bit;
            f((w << 6) + std::countr_zero(bit), (x & bit) != 0, (y & bit) != 0);
        }
    }
}

template <typename F>
inline void row_for_each_either_common(BitRow a1, BitRow b1, BitRow a2, BitRow b2, F&& f) {
    for (int w = 0; w < a1.count; ++w) {
        const std::uint64_t m1 = a1.words[w] & b1.words[w];
        const std::uint64_t m2 = a2.words[w] & b2.words[w];
        std::uint64_t bits = m1 | m2;
        while (bits != 0) {
            const std::uint64_t bit = bits & (~bits + 1);
            bits ^= bit;
            f((w << 6) + std::countr_zero(bit), (m1 & bit) != 0, (m2 & bit) != 0);
        }
    }
}

// ---- Scans over sparse rows -----------------------------------------------------------

template <typename F>
inline void row_for_each(std::span<const int> a, F&& f) {
    for (int k : a) f(k);
}
inline int row_count(std::span<const int> a) { return static_cast<int>(a.size()); }

template <typename F>
inline void row_for_each_common(std::span<const int> a, std::span<const int> b, F&& f) {
    sorted_for_each_common(a, b, f);
}
inline int row_count_common(std::span<const int> a, std::span<const int> b) { return sorted_count_common(a, b); }

template <typename F>
inline void row_for_each_union(std::span<const int> a, std::span<const int> b, F&& f) {
    sorted_for_each_union(a, b, f);
}

template <typename F>
inline void row_for_each_either_common(std::span<const int> a1, std::span<const int> b1, std::span<const int> a2,
                                       std::span<const int> b2, F&& f) {
    sorted_for_each_either_common(a1, b1, a2, b2, f);
}
