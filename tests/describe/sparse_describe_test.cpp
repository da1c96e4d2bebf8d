// The descriptive statistics of the sparse forms equal those of the dense forms on many
// random networks (mixed sparse and dense rows, reciprocated arcs, isolates and several
// components), and the geodesic counts do not depend on the number of threads.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "describe/sparse_describe.h"
#include "describe_fixtures.h"
#include "network/network_access.h"

namespace {

using namespace desctest;

// Walks the senders upwards and appends each out-row as it is visited, so the arcs come out
// grouped by sender. Nothing is sorted here: the builder's demand for sorted arcs is met by the
// order of the walk alone.
SparseDigraph sparse_copy(const Digraph& g) {
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < g.n; ++i) row_for_each(out_row(g, i), [&](int j) { arcs.emplace_back(i, j); });
    return sparse_digraph_from_sorted_arcs(g.n, SparseCounts::OnDemand, arcs);
}

// An edge stands in the rows of both its ends, so only the visit with i < j is kept: edge 2-5 is
// taken from row 2 as (2, 5) and passed over in row 5.
SparseGraph sparse_copy(const Graph& g) {
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < g.n; ++i)
        row_for_each(neighbour_row(g, i), [&](int j) {
            if (i < j) edges.emplace_back(i, j);
        });
    return sparse_graph_from_sorted_edges(g.n, SparseCounts::OnDemand, edges);
}

// The sparse forms count in 64 bits and the dense ones in int; vectors of different element types
// do not compare with ==.
std::vector<std::int64_t> widened(const std::vector<int>& v) { return {v.begin(), v.end()}; }

TEST(SparseDescribe, DirectedEqualsTheDenseForm) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        // The sizes run from 1 (seed 43: 301 % 150) to 147 (seed 21), so very small networks are
        // among the cases.
        const int n = static_cast<int>(seed * 7 % 150);
        // Every fifth seed gives 0.3; the others range from 0.4 (seed 13) down to 0.4 / 13, about
        // 0.03 (seed 12).
        const double density = seed % 5 == 0 ? 0.3 : 0.4 / (1 + seed % 13);
        Digraph g = random_digraph(seed, n, density, seed % 3 == 0 ? 0.5 : 0.1);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", n " + std::to_string(n));
        // Stores its results in g, where the comparisons below read them, so it must run before
        // them.
        digraph_describe(g);
        const SparseDigraph s = sparse_copy(g);
        // With at most 147 actors there are at most three batches of 64 sources, so 16 threads are
        // more than there are batches.
        for (int threads : {1, 3, 16}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            const SparseDigraphDescription d = sparse_digraph_describe(s, threads);
            EXPECT_EQ(d.geodesicDist, widened(g.geodesicDist));
            EXPECT_EQ(d.inDegreeDist, g.inDegreeDist);
            EXPECT_EQ(d.outDegreeDist, g.outDegreeDist);
            EXPECT_EQ(d.triadCensus, g.triadCensus);
        }
        const DigraphClusteringCounts a = digraph_clustering_counts(g), b = sparse_digraph_clustering_counts(s);
        EXPECT_EQ(b.transitive, a.transitive);
        EXPECT_EQ(b.cyclicSum, a.cyclicSum);
        EXPECT_EQ(b.in2Stars, a.in2Stars);
        EXPECT_EQ(b.out2Stars, a.out2Stars);
        EXPECT_EQ(b.mixed2Stars, a.mixed2Stars);
        // Compared without a tolerance, here and for the coefficients below: equal counts are not
        // enough if the two forms round differently.
        EXPECT_EQ(sparse_digraph_mean_degree(s), digraph_mean_degree(g));
        const DigraphClustering c = digraph_clustering(g), k = sparse_digraph_clustering(s);
        EXPECT_EQ(k.cto, c.cto);
        EXPECT_EQ(k.cti, c.cti);
        EXPECT_EQ(k.ctm, c.ctm);
        EXPECT_EQ(k.ccm, c.ccm);
    }
}

TEST(SparseDescribe, UndirectedEqualsTheDenseForm) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        // From 4 actors (seed 44) to 159 (seed 29).
        const int n = static_cast<int>(seed * 11 % 160);
        const Digraph d = random_digraph(seed, n, seed % 5 == 0 ? 0.3 : 0.3 / (1 + seed % 11), 0.0);
        Graph g = graph_create(n, 0);
        for (int i = 0; i < n; ++i)
            row_for_each(out_row(d, i), [&](int j) {
                // A reciprocated pair turns up in the rows of both actors; the check makes one tie
                // of it. The rows walked belong to d, so adding to g does not disturb the walk.
                if (!g.has(i, j)) add_tie(g, i, j);
            });
        SCOPED_TRACE("seed " + std::to_string(seed) + ", n " + std::to_string(n));
        graph_describe(g);
        const SparseGraph s = sparse_copy(g);
        for (int threads : {1, 4, 16}) {
            EXPECT_EQ(sparse_graph_geodesic_distribution(s, threads), widened(g.geodesicDist)) << threads;
        }
        EXPECT_EQ(sparse_graph_giant_size(s), g.giantSize);
        EXPECT_EQ(sparse_graph_local_clustering(s), g.localClustering);
        EXPECT_EQ(sparse_graph_global_clustering(s), graph_global_clustering(g));
    }
}

// Sources in several batches of 64 and paths across batches: a directed cycle of 200
// actors has every distance from 1 to 199 exactly 200 times.
TEST(SparseDescribe, LongPathsAcrossBatches) {
    const int n = 200;
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < n; ++i) arcs.emplace_back(i, (i + 1) % n);
    std::sort(arcs.begin(), arcs.end());
    const SparseDigraph g = sparse_digraph_from_sorted_arcs(n, SparseCounts::OnDemand, arcs);
    // Entry k counts the pairs at distance k + 1. The 199 entries of 200 account for all 200 * 199
    // ordered pairs, which leaves nothing for the last entry.
    std::vector<std::int64_t> expected(n, 200);
    expected[n - 1] = 0;
    EXPECT_EQ(sparse_digraph_geodesic_distribution(g, 5), expected);
}

}  // namespace

namespace {

// Large enough for the census and the searches to share the actors out among threads.
TEST(SparseDescribe, SharedOutAmongThreadsEqualsTheDenseForm) {
    Digraph g = desctest::random_digraph(99, 3000, 0.002, 0.3);
    // The dense steps are called one by one, so that only the two results compared below are
    // worked out at this size; the geodesics come before their distribution.
    digraph_triad_census(g);
    digraph_geodesics(g);
    digraph_geodesic_distribution(g);
    const SparseDigraph s = sparse_copy(g);
    for (int threads : {1, 2, 0}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        EXPECT_EQ(sparse_digraph_triad_census(s, threads), g.triadCensus);
        EXPECT_EQ(sparse_digraph_geodesic_distribution(s, threads), widened(g.geodesicDist));
    }
}

}  // namespace
