// The sample-point geodesics equal those of the descriptive statistics on random networks
// of many sizes (across the 64-actor word and batch boundaries) and densities, directed and
// undirected, isolated actors and empty networks included.
#include "simulation/sample_geodesics.h"

#include <gtest/gtest.h>

#include "describe/describe.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "core/rng.h"

namespace {

TEST(SampleGeodesics, EqualTheDescriptiveGeodesicsOnRandomNetworks) {
    Rng rng(std::nullopt);
    rng.seed(2718u);
    for (int n : {0, 1, 2, 3, 7, 63, 64, 65, 129, 200}) {
        for (double density : {0.0, 0.01, 0.03, 0.1, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << "n " << n << ", density " << density);
            Digraph d = digraph_create(n, 0);
            Graph g = graph_create(n, 0);
            for (int i = 0; i < n; ++i) {
                for (int j = 0; j < n; ++j) {
                    if (i != j && rng_uniform(rng) < density) digraph_add_arc(d, i, j);
                    if (i < j && rng_uniform(rng) < density) graph_add_edge(g, i, j);
                }
            }
            Matrix<int> fast;
            digraph_geodesics(d);
            simulation_geodesics(d.n, d.rowWords, d.adj.data(), fast);
            EXPECT_EQ(fast, d.geodesic);
            graph_geodesics(g);
            // A matrix of the right size but stale contents is overwritten entirely.
            fast.fill(-5);
            simulation_geodesics(g.n, g.rowWords, g.adj.data(), fast);
            EXPECT_EQ(fast, g.geodesic);
        }
    }
}

// A directed path 0 -> 1 -> ... -> 69 crosses the batch of the first 64 searches.
TEST(SampleGeodesics, LongPathAcrossBatches) {
    const int n = 70;
    Digraph d = digraph_create(n, 0);
    for (int i = 0; i + 1 < n; ++i) digraph_add_arc(d, i, i + 1);
    Matrix<int> geo;
    simulation_geodesics(d.n, d.rowWords, d.adj.data(), geo);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            ASSERT_EQ(geo[i][j], j >= i ? j - i : kNoGeodesic) << i << " " << j;
        }
    }
}

}  // namespace
