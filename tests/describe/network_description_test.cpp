// One description of every network type: describe_network of a dense network equals what
// the dense routines leave in the network (digraph_describe, graph_describe and the
// clustering), and the description of the sparse copy equals the dense one, on many random
// networks (mixed sparse and dense rows, reciprocated arcs, isolates, several components),
// whatever the number of threads; the parts left out stay empty.
#include <string>
#include <utility>
#include <vector>

#include "describe/network_description.h"
#include "describe_fixtures.h"
#include "network/network_access.h"

namespace {

using namespace desctest;

// Lists the arcs sender by sender. The constructor takes them as already sorted, so the ascending
// loop over i matters, and so does row_for_each visiting each row in ascending order.
SparseDigraph sparse_copy(const Digraph& g) {
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < g.n; ++i) row_for_each(out_row(g, i), [&](int j) { arcs.emplace_back(i, j); });
    return sparse_digraph_from_sorted_arcs(g.n, SparseCounts::OnDemand, arcs);
}

// An edge stands in the rows of both its ends, so the list is built from the upper triangle, in
// ascending order of the lower end.
SparseGraph sparse_copy(const Graph& g) {
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < g.n; ++i)
        row_for_each(neighbour_row(g, i), [&](int j) {
            // Keeps each edge once: the edge of actors 2 and 5 is met in rows 2 and 5 and entered
            // from row 2 as (2, 5).
            if (i < j) edges.emplace_back(i, j);
        });
    return sparse_graph_from_sorted_edges(g.n, SparseCounts::OnDemand, edges);
}

// The description counts geodesics in 64 bits and the networks in int; vectors of different
// element types do not compare, so the dense counts are converted first.
std::vector<std::int64_t> widened(const std::vector<int>& v) { return {v.begin(), v.end()}; }

// Doubles are compared exactly, without tolerance, so both forms and every thread count must round
// alike, and a NaN in either description fails. Fields of the other network type are compared too,
// so they must also agree.
void expect_same(const NetworkDescription& a, const NetworkDescription& b) {
    EXPECT_EQ(a.directed, b.directed);
    EXPECT_EQ(a.n, b.n);
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.geodesicDist, b.geodesicDist);
    EXPECT_EQ(a.inDegreeDist, b.inDegreeDist);
    EXPECT_EQ(a.outDegreeDist, b.outDegreeDist);
    EXPECT_EQ(a.meanDegree, b.meanDegree);
    EXPECT_EQ(a.clustering.cto, b.clustering.cto);
    EXPECT_EQ(a.clustering.cti, b.clustering.cti);
    EXPECT_EQ(a.clustering.ctm, b.clustering.ctm);
    EXPECT_EQ(a.clustering.ccm, b.clustering.ccm);
    EXPECT_EQ(a.triadCensus, b.triadCensus);
    EXPECT_EQ(a.degreeDist, b.degreeDist);
    EXPECT_EQ(a.localClustering, b.localClustering);
    EXPECT_EQ(a.meanLocalClustering, b.meanLocalClustering);
    EXPECT_EQ(a.globalClustering, b.globalClustering);
    EXPECT_EQ(a.giantSize, b.giantSize);
}

// Sizes run from 4 (seed 22: 154 % 150) to 147 (seed 21).
TEST(NetworkDescription, DirectedOfEitherFormEqualsTheDenseRoutines) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const int n = static_cast<int>(seed * 7 % 150);
        const double density = seed % 5 == 0 ? 0.3 : 0.4 / (1 + seed % 13);
        Digraph g = random_digraph(seed, n, density, seed % 3 == 0 ? 0.5 : 0.1);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", n " + std::to_string(n));
        // Taken before digraph_describe writes its results into g, so the description cannot lean
        // on them. The repeats below run after it and must still give the same values.
        const NetworkDescription d = describe_network(g);
        digraph_describe(g);
        EXPECT_TRUE(d.directed);
        EXPECT_EQ(d.geodesicDist, widened(g.geodesicDist));
        EXPECT_EQ(d.inDegreeDist, g.inDegreeDist);
        EXPECT_EQ(d.outDegreeDist, g.outDegreeDist);
        EXPECT_EQ(d.triadCensus, g.triadCensus);
        EXPECT_EQ(d.density, digraph_density(g));
        EXPECT_EQ(d.meanDegree, digraph_mean_degree(g));
        const DigraphClustering c = digraph_clustering(g);
        EXPECT_EQ(d.clustering.cto, c.cto);
        EXPECT_EQ(d.clustering.ccm, c.ccm);
        const SparseDigraph s = sparse_copy(g);
        for (int threads : {1, 3}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            expect_same(describe_network(s, {}, threads), d);
            expect_same(describe_network(g, {}, threads), d);
        }
    }
}

// Sizes run from 5 (seed 15: 165 % 160) to 159 (seed 29).
TEST(NetworkDescription, UndirectedOfEitherFormEqualsTheDenseRoutines) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const int n = static_cast<int>(seed * 11 % 160);
        const Digraph d = random_digraph(seed, n, seed % 5 == 0 ? 0.3 : 0.3 / (1 + seed % 11), 0.0);
        Graph g = graph_create(n, 0);
        for (int i = 0; i < n; ++i)
            row_for_each(out_row(d, i), [&](int j) {
                // Even with reciprocity 0 the digraph can hold both i->j and j->i, since each
                // direction is drawn in its own sender's row; the test adds such a pair as one
                // edge.
                if (!g.has(i, j)) add_tie(g, i, j);
            });
        SCOPED_TRACE("seed " + std::to_string(seed) + ", n " + std::to_string(n));
        const NetworkDescription desc = describe_network(g);
        graph_describe(g);
        EXPECT_FALSE(desc.directed);
        EXPECT_EQ(desc.geodesicDist, widened(g.geodesicDist));
        EXPECT_EQ(desc.degreeDist, g.degreeDist);
        EXPECT_EQ(desc.localClustering, g.localClustering);
        EXPECT_EQ(desc.meanLocalClustering, graph_mean_local_clustering(g));
        EXPECT_EQ(desc.globalClustering, graph_global_clustering(g));
        EXPECT_EQ(desc.giantSize, g.giantSize);
        EXPECT_EQ(desc.density, graph_density(g));
        const SparseGraph s = sparse_copy(g);
        for (int threads : {1, 4}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            expect_same(describe_network(s, {}, threads), desc);
            expect_same(describe_network(g, {}, threads), desc);
        }
    }
}

TEST(NetworkDescription, PartsLeftOutStayEmpty) {
    Digraph g = random_digraph(3, 30, 0.2, 0.3);
    const NetworkDescription all = describe_network(g);
    const NetworkDescription none = describe_network(g, {false, false, false});
    EXPECT_TRUE(none.geodesicDist.empty());
    // The census is a fixed array and cannot be empty, so left out means sixteen zeros. A computed
    // one would sum to the 30 x 29 x 28 / 6 = 4060 triples.
    EXPECT_EQ(none.triadCensus, (std::array<std::int64_t, 16>{}));
    EXPECT_EQ(none.clustering.cto, 0.0);
    // The degree distributions come always.
    EXPECT_EQ(none.inDegreeDist, all.inDegreeDist);
    EXPECT_EQ(none.outDegreeDist, all.outDegreeDist);
    const NetworkDescription sparseNone = describe_network(sparse_copy(g), {false, false, false});
    expect_same(sparseNone, none);
}

// With 0 or 1 actors there are no pairs to divide by, and the exact comparison also requires the
// figures not to be NaN. Two actors give a pair without a tie.
TEST(NetworkDescription, NetworksWithoutPairs) {
    for (int n : {0, 1, 2}) {
        SCOPED_TRACE("n " + std::to_string(n));
        const Digraph d = digraph_create(n, 0);
        const NetworkDescription dd = describe_network(d);
        expect_same(describe_network(sparse_copy(d)), dd);
        // One entry for each distance 1 to n - 1 and a last one for unreachable pairs, so the
        // length is n even when there is nothing to count.
        EXPECT_EQ(dd.geodesicDist.size(), static_cast<std::size_t>(n));
        const Graph g = graph_create(n, 0);
        const NetworkDescription gd = describe_network(g);
        expect_same(describe_network(sparse_copy(g)), gd);
        // Without ties every actor is a component of its own, so the largest has size 1; with no
        // actors there is none and the size is 0.
        EXPECT_EQ(gd.giantSize, n > 0 ? 1 : 0);
    }
}

}  // namespace
