#pragma once
// Sparse forms of the directed and undirected networks: memory and work that follow the
// ties, not the square of the number of actors.
//
// DESIGN NOTE
// ===========
// (figures and decision: see the section "Measurements" below)
//
// Adjacency. Every actor keeps its neighbours as sorted lists of actor numbers: out- and
// in-neighbours for a SparseDigraph, one list for a SparseGraph, all in one ListPool
// (list_pool.h), an actor's lists side by side. A tie test is a search in the shorter of
// the two lists that could hold it; an add or remove is a search and a move of the tail of
// one short list. Degrees are the list sizes; mutual degrees and the degree distributions
// are kept as in the dense forms.
//
// 2-path and shared-partner counts come in two strategies, chosen when the network is
// created (SparseCounts):
//   Kept      the nonzero counts in PairCounts hash tables (pair_counts.h), updated on
//             every tie change exactly as the dense matrices are (O(degree) table updates).
//             The symmetric counts (shared senders, shared receivers, shared partners) are
//             stored once per unordered pair.
//   OnDemand  nothing stored; a count is the size of the intersection of two sorted
//             lists: twoPaths(x, y) = |out(x) & in(y)|, sharedSenders(x, y) = |in(x) &
//             in(y)|, sharedReceivers(x, y) = |out(x) & out(y)|, sharedPartners(x, y) =
//             |adj(x) & adj(y)|, each O(deg(x) + deg(y)) (galloping when one list is much
//             longer than the other).
// Both give exactly the dense counts (the dense 16-bit counts wrap past 65535; the sparse
// ones do not, and no network of the sizes the sparse form serves comes near).
//
// The accessors in network_access.h are provided for the dense Digraph and Graph and for
// these forms with the same names, so that code written once as a template reads either.
//
// Measurements
// ------------
// SPARSE_MEASUREMENTS
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "network/list_pool.h"
#include "network/pair_counts.h"

enum class SparseCounts { Kept, OnDemand };

// ---- Sorted neighbour lists -------------------------------------------------------------

// A short list is scanned without branches on the values (the position of x is the number
// of smaller entries); a long one is searched by halves.
inline bool sorted_contains(std::span<const int> list, int x) {
    if (list.size() <= 32) {
        std::size_t below = 0;
        for (int v : list) below += v < x;
        return below < list.size() && list[below] == x;
    }
    return std::binary_search(list.begin(), list.end(), x);
}

// Lists up to this length are intersected by comparing every pair of entries, which the
// compiler turns into vector compares without branches; a merge of two short lists is
// bound by the chain from each load to the next position and costs several times more.
inline constexpr std::size_t kShortList = 32;

// How many entries of a short list equal x (0 or 1 in a sorted list without repeats).
inline int short_count(std::span<const int> list, int x) {
    int c = 0;
    for (int v : list) c += v == x;
    return c;
}

// Calls f(k) for every k in both sorted lists, in increasing order. O(|a| + |b|), or
// O(|short| log |long|) when one list is more than 16 times longer than the other.
template <typename F>
inline void sorted_for_each_common(std::span<const int> a, std::span<const int> b, F&& f) {
    if (a.size() > b.size()) std::swap(a, b);
    if (a.empty()) return;
    if (b.size() <= kShortList) {
        for (int x : a)
            if (short_count(b, x) != 0) f(x);
        return;
    }
    if (a.size() * 16 < b.size()) {
        auto from = b.begin();
        for (int x : a) {
            from = std::lower_bound(from, b.end(), x);
            if (from == b.end()) return;
            if (*from == x) f(x);
        }
        return;
    }
    // Both positions step without a branch on which value is smaller; the branch on a
    // match is rarely taken in a sparse network and so well predicted.
    std::size_t p = 0, q = 0;
    while (p < a.size() && q < b.size()) {
        const int x = a[p], y = b[q];
        if (x == y) f(x);
        p += x <= y;
        q += y <= x;
    }
}

inline int sorted_count_common(std::span<const int> a, std::span<const int> b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() <= kShortList) {
        int count = 0;
        for (int x : a) count += short_count(b, x);
        return count;
    }
    if (a.size() * 16 < b.size()) {
        int count = 0;
        sorted_for_each_common(a, b, [&](int) { ++count; });
        return count;
    }
    int count = 0;
    std::size_t p = 0, q = 0;
    while (p < a.size() && q < b.size()) {
        const int x = a[p], y = b[q];
        count += x == y;
        p += x <= y;
        q += y <= x;
    }
    return count;
}

// Calls f(k, inA, inB) for every k in a or b, in increasing order.
template <typename F>
inline void sorted_for_each_union(std::span<const int> a, std::span<const int> b, F&& f) {
    std::size_t p = 0, q = 0;
    while (p < a.size() || q < b.size()) {
        if (q == b.size() || (p < a.size() && a[p] < b[q])) {
            f(a[p++], true, false);
        } else if (p == a.size() || b[q] < a[p]) {
            f(b[q++], false, true);
        } else {
            f(a[p], true, true);
            ++p;
            ++q;
        }
    }
}

// Calls f(k, first, second) for every k in (a1 & b1) | (a2 & b2), in increasing order,
// first and second telling which of the two holds. O(|a1| + |b1| + |a2| + |b2|).
template <typename F>
inline void sorted_for_each_either_common(std::span<const int> a1, std::span<const int> b1, std::span<const int> a2,
                                          std::span<const int> b2, F&& f) {
    // The two intersections are produced in increasing order and merged.
    std::size_t p1 = 0, q1 = 0, p2 = 0, q2 = 0;
    const bool short1 = b1.size() <= kShortList, short2 = b2.size() <= kShortList;
    auto next1 = [&]() -> int {
        if (short1) {
            for (; p1 < a1.size(); ++p1)
                if (short_count(b1, a1[p1]) != 0) return a1[p1];
            return -1;
        }
        while (p1 < a1.size() && q1 < b1.size()) {
            const int x = a1[p1], y = b1[q1];
            if (x == y) return x;
            p1 += x < y;
            q1 += y < x;
        }
        return -1;
    };
    auto next2 = [&]() -> int {
        if (short2) {
            for (; p2 < a2.size(); ++p2)
                if (short_count(b2, a2[p2]) != 0) return a2[p2];
            return -1;
        }
        while (p2 < a2.size() && q2 < b2.size()) {
            const int x = a2[p2], y = b2[q2];
            if (x == y) return x;
            p2 += x < y;
            q2 += y < x;
        }
        return -1;
    };
    int k1 = next1(), k2 = next2();
    while (k1 >= 0 || k2 >= 0) {
        if (k2 < 0 || (k1 >= 0 && k1 < k2)) {
            f(k1, true, false);
            ++p1, ++q1;
            k1 = next1();
        } else if (k1 < 0 || k2 < k1) {
            f(k2, false, true);
            ++p2, ++q2;
            k2 = next2();
        } else {
            f(k1, true, true);
            ++p1, ++q1, ++p2, ++q2;
            k1 = next1();
            k2 = next2();
        }
    }
}

// ---- Directed -------------------------------------------------------------------------

struct SparseDigraph {
    int n = 0;
    int arcCount = 0;
    int mutualCount = 0;
    SparseCounts counts = SparseCounts::OnDemand;
    ListPool lists;                // first: the receivers of i's arcs; second: the senders
                                   // of arcs to i; both increasing
    std::vector<int> mutualDegree;
    std::vector<int> inDegreeDist;
    std::vector<int> outDegreeDist;
    // Kept counts only (empty tables otherwise).
    PairCounts twoPathCounts;          // (x, y): w with x->w->y
    PairCounts sharedSenderCounts;     // {x, y}, x < y: w with w->x and w->y
    PairCounts sharedReceiverCounts;   // {x, y}, x < y: w with x->w and y->w
};

inline std::span<const int> sparse_digraph_out(const SparseDigraph& g, int i) { return g.lists.first(i); }
inline std::span<const int> sparse_digraph_in(const SparseDigraph& g, int i) { return g.lists.second(i); }

// expectedArcs sizes the kept-count tables (about arcs x mean degree entries each).
SparseDigraph sparse_digraph_create(int n, SparseCounts counts, std::size_t expectedArcs = 0);
// No-op (false) for a self-arc or an arc already present; else adds it, keeps every count
// and returns true.
bool sparse_digraph_add_arc(SparseDigraph& g, int i, int j);
// No-op (false) for an absent arc; else removes it, keeps every count and returns true.
bool sparse_digraph_remove_arc(SparseDigraph& g, int i, int j);
// Builds the network from arcs sorted by sender, then receiver, without repeats or
// self-arcs: O(n + arcs) for the lists, plus the kept-count updates.
SparseDigraph sparse_digraph_from_sorted_arcs(int n, SparseCounts counts,
                                              const std::vector<std::pair<int, int>>& arcs);
// Bytes held by the lists and tables (capacities, not sizes).
std::size_t sparse_digraph_bytes(const SparseDigraph& g);

inline bool sparse_digraph_has_arc(const SparseDigraph& g, int i, int j) {
    const std::span<const int> a = g.lists.first(i);
    const std::span<const int> b = g.lists.second(j);
    return a.size() <= b.size() ? sorted_contains(a, j) : sorted_contains(b, i);
}
inline int sparse_digraph_two_paths(const SparseDigraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.twoPathCounts.get(x, y);
    return sorted_count_common(g.lists.first(x), g.lists.second(y));
}
inline int sparse_digraph_shared_senders(const SparseDigraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.sharedSenderCounts.get(std::min(x, y), std::max(x, y));
    return sorted_count_common(g.lists.second(x), g.lists.second(y));
}
inline int sparse_digraph_shared_receivers(const SparseDigraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.sharedReceiverCounts.get(std::min(x, y), std::max(x, y));
    return sorted_count_common(g.lists.first(x), g.lists.first(y));
}

// ---- Undirected -----------------------------------------------------------------------

struct SparseGraph {
    int n = 0;
    int edgeCount = 0;
    SparseCounts counts = SparseCounts::OnDemand;
    ListPool lists;                // first: the neighbours of i, increasing
    std::vector<int> degreeDist;
    PairCounts sharedPartnerCounts;  // {x, y}, x < y (kept counts only)
};

inline std::span<const int> sparse_graph_neighbours(const SparseGraph& g, int i) { return g.lists.first(i); }

SparseGraph sparse_graph_create(int n, SparseCounts counts, std::size_t expectedEdges = 0);
bool sparse_graph_add_edge(SparseGraph& g, int i, int j);
bool sparse_graph_remove_edge(SparseGraph& g, int i, int j);
// Edges as pairs (i, j) with i < j, sorted, without repeats.
SparseGraph sparse_graph_from_sorted_edges(int n, SparseCounts counts, const std::vector<std::pair<int, int>>& edges);
std::size_t sparse_graph_bytes(const SparseGraph& g);

inline bool sparse_graph_has_edge(const SparseGraph& g, int i, int j) {
    const std::span<const int> a = g.lists.first(i);
    const std::span<const int> b = g.lists.first(j);
    return a.size() <= b.size() ? sorted_contains(a, j) : sorted_contains(b, i);
}
inline int sparse_graph_shared_partners(const SparseGraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.sharedPartnerCounts.get(std::min(x, y), std::max(x, y));
    return sorted_count_common(g.lists.first(x), g.lists.first(y));
}
