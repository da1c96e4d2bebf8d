#include "network/sparse_network.h"

#include "core/console.h"
#include "network/graph.h"
#include "core/wide_draws.h"

namespace {

// The cache lines of an actor's head (list_pool.h): two, 28 entries, which hold the lists
// of all but a few per cent of the actors of a network of mean degree 10 (some 20 entries
// directed, in and out, 10 undirected). With one line (12 entries) a fifth of the
// undirected actors had their lists in the pool, and the undirected steps at 10,000 and
// 100,000 actors were the slower for it.
constexpr int kDigraphHeadLines = 2;
constexpr int kGraphHeadLines = 2;

void check_size(int n) {
    if (n < 0) throw RunError(strprintf("number of actors must not be negative (got %d)", n));
    if (n > PairCounts::kMaxActors)
        throw RunError(strprintf("number of actors must be at most %d (got %d)", PairCounts::kMaxActors, n));
}

// The kept counts after the arc i->j was added (delta 1) or removed (delta -1); the four
// cases of the dense update, k never i or j:
//   i->k: i sends to both k and j        sharedSenders {k, j}
//   k->j: k and i both send to j         sharedReceivers {k, i}
//   k->i: the 2-path k->i->j             twoPaths (k, j)
//   j->k: the 2-path i->j->k             twoPaths (i, k)
void update_kept_counts(SparseDigraph& g, int i, int j, int delta) {
    // The lists already hold the change, so j is in this one after an addition and gone after a
    // removal; skipping j makes both directions touch the same pairs. With 0->2 present, adding
    // 0->1 raises the pair {1, 2} by one and removing it lowers the same pair.
    for (int k : sparse_digraph_out(g, i)) {
        if (k == i || k == j) continue;
        g.sharedSenderCounts.bump(std::min(k, j), std::max(k, j), delta);
    }
    for (int k : sparse_digraph_in(g, j)) {
        if (k == i || k == j) continue;
        g.sharedReceiverCounts.bump(std::min(k, i), std::max(k, i), delta);
    }
    // When j->i also exists, k equals j here and the path j->i->j would return to its start. Such
    // pairs are never stored, matching the accessor, which gives 0 for x == y.
    for (int k : sparse_digraph_in(g, i)) {
        if (k == j) continue;
        g.twoPathCounts.bump(k, j, delta);
    }
    for (int k : sparse_digraph_out(g, j)) {
        if (k == i) continue;
        g.twoPathCounts.bump(i, k, delta);
    }
}

// After a change of {i, j}, each other neighbour of i gains or loses i as a partner shared with j,
// and each other neighbour of j does so with i. The smaller actor goes first in the key because
// lookups use that order.
void update_kept_counts(SparseGraph& g, int i, int j, int delta) {
    for (int k : sparse_graph_neighbours(g, i)) {
        if (k == j) continue;
        g.sharedPartnerCounts.bump(std::min(k, j), std::max(k, j), delta);
    }
    for (int k : sparse_graph_neighbours(g, j)) {
        if (k == i) continue;
        g.sharedPartnerCounts.bump(std::min(k, i), std::max(k, i), delta);
    }
}

}  // namespace

SparseDigraph sparse_digraph_create(int n, SparseCounts counts, std::size_t expectedArcs) {
    check_size(n);
    SparseDigraph g;
    g.n = n;
    g.counts = counts;
    g.lists = ListPool(n, kDigraphHeadLines);
    g.mutualDegree.assign(static_cast<std::size_t>(n), 0);
    g.inDegreeDist.assign(static_cast<std::size_t>(n), 0);
    g.outDegreeDist.assign(static_cast<std::size_t>(n), 0);
    if (n > 0) {
        g.inDegreeDist[0] = n;
        g.outDegreeDist[0] = n;
    }
    if (counts == SparseCounts::Kept) {
        // About arcs x mean degree pairs in each table (half of it in the symmetric ones).
        const std::size_t mean = n > 0 ? expectedArcs / static_cast<std::size_t>(n) + 1 : 1;
        g.twoPathCounts = PairCounts(n, expectedArcs * mean);
        g.sharedSenderCounts = PairCounts(n, expectedArcs * mean / 2);
        g.sharedReceiverCounts = PairCounts(n, expectedArcs * mean / 2);
    }
    return g;
}

bool sparse_digraph_add_arc(SparseDigraph& g, int i, int j) {
    // The insertion doubles as the test for a present arc. Returning here leaves every count
    // untouched, and the in-list below is changed only when the out-list was, so the two stay
    // mirror images.
    if (i == j || !g.lists.insert_first(i, j)) return false;
    g.lists.insert_second(j, i);
    ++g.arcCount;
    if (sparse_digraph_has_arc(g, j, i)) {
        ++g.mutualCount;
        ++g.mutualDegree[i];
        ++g.mutualDegree[j];
    }
    // The sizes are read after the insertion. If j now has 4 senders, it enters entry 4 and leaves
    // entry 3, and the distribution still sums to n.
    const int inJ = g.lists.second_size(j), outI = g.lists.first_size(i);
    ++g.inDegreeDist[inJ];
    --g.inDegreeDist[inJ - 1];
    ++g.outDegreeDist[outI];
    --g.outDegreeDist[outI - 1];
    if (g.counts == SparseCounts::Kept) update_kept_counts(g, i, j, 1);
    return true;
}

bool sparse_digraph_remove_arc(SparseDigraph& g, int i, int j) {
    if (i == j || !g.lists.erase_first(i, j)) return false;
    g.lists.erase_second(j, i);
    --g.arcCount;
    if (sparse_digraph_has_arc(g, j, i)) {
        --g.mutualCount;
        --g.mutualDegree[i];
        --g.mutualDegree[j];
    }
    // The sizes are already the reduced ones, so the entry being left is one higher: a drop from 4
    // senders to 3 adds to entry 3 and takes from entry 4.
    const int inJ = g.lists.second_size(j), outI = g.lists.first_size(i);
    ++g.inDegreeDist[inJ];
    --g.inDegreeDist[inJ + 1];
    ++g.outDegreeDist[outI];
    --g.outDegreeDist[outI + 1];
    if (g.counts == SparseCounts::Kept) update_kept_counts(g, i, j, -1);
    return true;
}

SparseDigraph sparse_digraph_from_sorted_arcs(int n, SparseCounts counts, const std::vector<std::pair<int, int>>& arcs) {
    SparseDigraph g = sparse_digraph_create(n, counts, arcs.size());
    // Lists first, each filled in increasing order by one pass (the arcs come sorted by
    // sender, so every in-list receives its senders in increasing order too).
    std::vector<int> inCount(static_cast<std::size_t>(n), 0), outCount(static_cast<std::size_t>(n), 0);
    for (const auto& [i, j] : arcs) {
        ++outCount[i];
        ++inCount[j];
    }
    // The counts fix the room of every list before the fill, which writes straight into the
    // storage and does no searching or moving.
    g.lists.layout(outCount, inCount);
    std::vector<int> outFill(static_cast<std::size_t>(n), 0), inFill(static_cast<std::size_t>(n), 0);
    for (const auto& [i, j] : arcs) {
        g.lists.first_data(i)[outFill[i]++] = j;
        g.lists.second_data(j)[inFill[j]++] = i;
    }
    g.arcCount = static_cast<int>(arcs.size());
    // Creation put all n actors at degree 0; that must go before the actors are counted at their
    // real degrees.
    std::fill(g.inDegreeDist.begin(), g.inDegreeDist.end(), 0);
    std::fill(g.outDegreeDist.begin(), g.outDegreeDist.end(), 0);
    for (int a = 0; a < n; ++a) {
        ++g.inDegreeDist[inCount[a]];
        ++g.outDegreeDist[outCount[a]];
        // Actors in both lists of a are its mutual partners. Each mutual pair is met from both
        // ends, so both degrees rise, but only the smaller end adds to the total.
        sorted_for_each_common(sparse_digraph_out(g, a), sparse_digraph_in(g, a), [&](int b) {
            ++g.mutualDegree[a];
            if (a < b) ++g.mutualCount;
        });
    }
    if (counts == SparseCounts::Kept) {
        // Every 2-path x->w->y; every pair of w's receivers shares the sender w, every pair
        // of w's senders the receiver w.
        for (int w = 0; w < n; ++w) {
            const std::span<const int> o = sparse_digraph_out(g, w);
            const std::span<const int> s = sparse_digraph_in(g, w);
            // With senders {1, 4} and receivers {4, 7} of w, this counts (1, 4), (1, 7) and (4, 7)
            // and skips (4, 4).
            for (int x : s)
                for (int y : o)
                    if (x != y) g.twoPathCounts.bump(x, y, 1);
            // The list is increasing, so o[p] < o[q] and the key is already in the smaller-first
            // order the lookups use.
            for (std::size_t p = 0; p < o.size(); ++p)
                for (std::size_t q = p + 1; q < o.size(); ++q) g.sharedSenderCounts.bump(o[p], o[q], 1);
            for (std::size_t p = 0; p < s.size(); ++p)
                for (std::size_t q = p + 1; q < s.size(); ++q) g.sharedReceiverCounts.bump(s[p], s[q], 1);
        }
    }
    return g;
}

std::size_t sparse_digraph_bytes(const SparseDigraph& g) {
    return g.lists.bytes() +
           (g.mutualDegree.capacity() + g.inDegreeDist.capacity() + g.outDegreeDist.capacity()) * sizeof(int) +
           g.twoPathCounts.bytes() + g.sharedSenderCounts.bytes() + g.sharedReceiverCounts.bytes();
}

SparseGraph sparse_graph_create(int n, SparseCounts counts, std::size_t expectedEdges) {
    check_size(n);
    SparseGraph g;
    g.n = n;
    g.counts = counts;
    g.lists = ListPool(n, kGraphHeadLines);
    g.degreeDist.assign(static_cast<std::size_t>(n), 0);
    if (n > 0) g.degreeDist[0] = n;
    if (counts == SparseCounts::Kept) {
        // Each actor of degree d has d(d-1)/2 pairs of neighbours; about 2 m d pairs in all.
        const std::size_t mean = n > 0 ? 2 * expectedEdges / static_cast<std::size_t>(n) + 1 : 1;
        g.sharedPartnerCounts = PairCounts(n, expectedEdges * mean);
    }
    return g;
}

bool sparse_graph_add_edge(SparseGraph& g, int i, int j) {
    if (i == j || !g.lists.insert_first(i, j)) return false;
    // An undirected edge sits in the lists of both its ends, and both use the first list.
    g.lists.insert_first(j, i);
    ++g.edgeCount;
    // The ends move one after the other, which stays right when their degrees are equal: two
    // actors going from 3 to 4 take 2 from entry 3 and add 2 to entry 4.
    for (int a : {i, j}) {
        const int d = g.lists.first_size(a);
        ++g.degreeDist[d];
        --g.degreeDist[d - 1];
    }
    if (g.counts == SparseCounts::Kept) update_kept_counts(g, i, j, 1);
    return true;
}

bool sparse_graph_remove_edge(SparseGraph& g, int i, int j) {
    if (i == j || !g.lists.erase_first(i, j)) return false;
    // The first erase found the edge, so its mirror entry goes too; leaving it would make a tie
    // test depend on which end's list is shorter.
    g.lists.erase_first(j, i);
    --g.edgeCount;
    for (int a : {i, j}) {
        const int d = g.lists.first_size(a);
        ++g.degreeDist[d];
        --g.degreeDist[d + 1];
    }
    if (g.counts == SparseCounts::Kept) update_kept_counts(g, i, j, -1);
    return true;
}

SparseGraph sparse_graph_from_sorted_edges(int n, SparseCounts counts, const std::vector<std::pair<int, int>>& edges) {
    SparseGraph g = sparse_graph_create(n, counts, edges.size());
    std::vector<int> degree(static_cast<std::size_t>(n), 0);
    for (const auto& [i, j] : edges) {
        ++degree[i];
        ++degree[j];
    }
    // The second set of counts is empty because an undirected network uses only the first list of
    // each actor.
    g.lists.layout(degree, {});
    // Sorted by i then j: actor a receives its smaller neighbours x (from the pairs (x, a))
    // in increasing order before its larger ones y (from (a, y)), also in increasing order.
    std::vector<int> fill(static_cast<std::size_t>(n), 0);
    for (const auto& [i, j] : edges) {
        g.lists.first_data(i)[fill[i]++] = j;
        g.lists.first_data(j)[fill[j]++] = i;
    }
    g.edgeCount = static_cast<int>(edges.size());
    std::fill(g.degreeDist.begin(), g.degreeDist.end(), 0);
    for (int a = 0; a < n; ++a) ++g.degreeDist[degree[a]];
    if (counts == SparseCounts::Kept) {
        // Actor w is a shared partner of every pair of its neighbours, so a degree of 4 gives 6
        // updates. The sorted list again puts the smaller actor first in each key.
        for (int w = 0; w < n; ++w) {
            const std::span<const int> l = sparse_graph_neighbours(g, w);
            for (std::size_t p = 0; p < l.size(); ++p)
                for (std::size_t q = p + 1; q < l.size(); ++q) g.sharedPartnerCounts.bump(l[p], l[q], 1);
        }
    }
    return g;
}

std::size_t sparse_graph_bytes(const SparseGraph& g) {
    return g.lists.bytes() + g.degreeDist.capacity() * sizeof(int) + g.sharedPartnerCounts.bytes();
}

SparseDigraph sparse_digraph_random(Rng& rng, int n, double density, SparseCounts counts) {
    // Checking here refuses a bad size before any draw is made; the check during creation would
    // come only after the arcs were drawn.
    check_size(n);
    return sparse_digraph_from_sorted_arcs(n, counts, random_sparse_arcs(rng, n, density));
}

SparseGraph sparse_graph_random(Rng& rng, int n, double density, SparseCounts counts) {
    check_size(n);
    return sparse_graph_from_sorted_edges(n, counts, random_sparse_edges(rng, n, density));
}

SparseDigraph sparse_digraph_random_pairs(Rng& rng, int n, float density) {
    check_size(n);
    rng.reseed();
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < n; ++i) {
        // The visiting order decides which draw belongs to which pair, and the diagonal uses none:
        // 3 actors take 6 draws. Going row by row also leaves the arcs in the sorted order the
        // builder needs.
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            if (rng_accept(rng, density)) arcs.emplace_back(i, j);
        }
    }
    return sparse_digraph_from_sorted_arcs(n, SparseCounts::OnDemand, arcs);
}

SparseGraph sparse_graph_random_target(Rng& rng, int n, int targetEdges) {
    check_size(n);
    // This has to come before the loop below, which could never end if asked for more edges than
    // there are pairs.
    graph_random_check_target(n, targetEdges);
    rng.reseed();
    SparseGraph g = sparse_graph_create(n, SparseCounts::OnDemand, static_cast<std::size_t>(std::max(targetEdges, 0)));
    // Progress is measured by edges held, not by draws. A pair of equal actors or a repeated edge
    // uses up two draws and leaves the count as it was, so the loop simply tries again.
    while (g.edgeCount < targetEdges) {
        const int i = rng_scaled(rng, n);
        const int j = rng_scaled(rng, n);
        if (i != j) sparse_graph_add_edge(g, i, j);
    }
    return g;
}
