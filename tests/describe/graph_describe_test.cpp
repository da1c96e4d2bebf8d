/*
 * Checks distances, clustering, giant component and degree counts of undirected networks. Fixed
 * small graphs are compared with a table of values; random graphs are compared with floyd_warshall
 * and with a loop over the pairs of neighbours of each actor. graph_describe fills the fields that
 * many comparisons read, while some tests call single steps to show what they depend on: the giant
 * size, for one, comes from stored distances and goes stale when edges change.
 */
#include <cctype>
#include <cmath>
#include <numeric>
#include <string>

#include "describe_fixtures.h"

namespace {

using namespace desctest;

struct GraphCase {
    const char* name;
    int n;
    Ties edges;
    // Each unordered pair counts once: slot d - 1 holds the pairs at distance d, slot n - 1 those
    // without a path. The entries add up to n * (n - 1) / 2.
    std::vector<int> geodesicDist;
    std::vector<double> localClustering;
    // The mean runs over actors with at least two neighbours only. In the triangle plus isolate,
    // local values 1, 1, 1, 0 therefore give 1.0, not 0.75. In the triangle with pendant, (1 + 1 +
    // 1/3) / 3 is 7/9.
    double meanLocal;
    double global;
    int giant;
    std::vector<int> quartiles;
    std::vector<int> degreeDist;
};

std::vector<GraphCase> small_graphs() {
    const Ties complete4 = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
    return {
        {"no actors", 0, {}, {}, {}, 0.0, 0.0, 0, {0, 0, 0, 0}, {}},
        {"one actor", 1, {}, {0}, {0.0}, 0.0, 0.0, 1, {0, 0, 0, 0}, {1}},
        {"two actors, one edge", 2, {{0, 1}}, {1, 0}, {0.0, 0.0}, 0.0, 0.0, 2, {1, 1, 1, 1}, {0, 2}},
        {"empty on 4", 4, {}, {0, 0, 0, 6}, {0, 0, 0, 0}, 0.0, 0.0, 1, {4, 4, 4, 4}, {4, 0, 0, 0}},
        {"complete on 4", 4, complete4, {6, 0, 0, 0}, {1, 1, 1, 1}, 1.0, 1.0, 4, {1, 1, 1, 1}, {0, 0, 0, 4}},
        {"triangle plus isolate", 4, {{0, 1}, {1, 2}, {0, 2}}, {3, 0, 0, 3}, {1, 1, 1, 0}, 1.0, 1.0, 3,
         {1, 1, 4, 4}, {1, 0, 3, 0}},
        {"path of three", 3, {{0, 1}, {1, 2}}, {2, 1, 0}, {0, 0, 0}, 0.0, 0.0, 3, {1, 1, 1, 2}, {0, 2, 1}},
        {"star", 4, {{0, 1}, {0, 2}, {0, 3}}, {3, 3, 0, 0}, {0, 0, 0, 0}, 0.0, 0.0, 4, {1, 1, 2, 2},
         {0, 3, 0, 1}},
        {"edge and triangle", 5, {{0, 1}, {2, 3}, {3, 4}, {2, 4}}, {4, 0, 0, 0, 6}, {0, 0, 1, 1, 1}, 1.0, 1.0,
         3, {1, 5, 5, 5}, {0, 2, 3, 0, 0}},
        // Mean local clustering (7/9) and global clustering (3/5) part ways here.
        {"triangle with pendant", 4, {{0, 1}, {1, 2}, {0, 2}, {2, 3}}, {4, 2, 0, 0}, {1, 1, 1.0 / 3.0, 0},
         7.0 / 9.0, 0.6, 4, {1, 1, 1, 2}, {0, 1, 2, 1}},
    };
}

class SmallGraphs : public ::testing::TestWithParam<GraphCase> {};

TEST_P(SmallGraphs, MatchValuesWorkedOutByHand) {
    const GraphCase& c = GetParam();
    Graph g = graph_from_edges(c.n, c.edges);
    graph_describe(g);
    EXPECT_EQ(g.geodesicDist, c.geodesicDist);
    // The loop below indexes both vectors, so a wrong size has to end the test here.
    ASSERT_EQ(g.localClustering.size(), c.localClustering.size());
    for (std::size_t i = 0; i < c.localClustering.size(); ++i) {
        EXPECT_DOUBLE_EQ(g.localClustering[i], c.localClustering[i]) << "actor " << i;
    }
    EXPECT_DOUBLE_EQ(graph_mean_local_clustering(g), c.meanLocal);
    EXPECT_DOUBLE_EQ(graph_global_clustering(g), c.global);
    EXPECT_EQ(g.giantSize, c.giant);
    EXPECT_EQ(geodesic_quartiles(g, 4), c.quartiles);
    EXPECT_EQ(g.degreeDist, c.degreeDist);
}

INSTANTIATE_TEST_SUITE_P(Describe, SmallGraphs, ::testing::ValuesIn(small_graphs()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(GraphGeodesics, EmptyGraphHasNoPathOffTheDiagonal) {
    Graph g = graph_from_edges(4, {});
    graph_geodesics(g);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(g.geodesic[i][j], i == j ? 0 : kNoGeodesic);
}

// The giant component is read from the geodesics last computed, not from the edges.
TEST(GraphGiantSize, ReadsTheLastComputedGeodesics) {
    Graph g = graph_from_edges(4, {{0, 1}});
    graph_geodesics(g);
    // Adding the edge 1-2 joins actor 2 to the pair 0-1, but the stored distances still describe
    // the pair alone until graph_geodesics runs again; hence 2 first and 3 afterwards.
    graph_add_edge(g, 1, 2);
    graph_update_shared_partners(g, 1, 2, 1);
    graph_giant_size(g);
    EXPECT_EQ(g.giantSize, 2);
    graph_geodesics(g);
    graph_giant_size(g);
    EXPECT_EQ(g.giantSize, 3);
}

// ---- Properties over random graphs --------------------------------------------------------

struct RandomCase {
    int n;
    double density;
};

class RandomGraphs : public ::testing::TestWithParam<RandomCase> {};

std::vector<RandomCase> random_cases() {
    std::vector<RandomCase> cases;
    for (int n : {2, 3, 5, 9, 63, 64, 65, 150}) {
        for (double density : {0.01, 0.05, 0.2, 0.6}) cases.push_back({n, density});
    }
    return cases;
}

TEST_P(RandomGraphs, GeodesicsAndGiantAgreeWithFloydWarshall) {
    const RandomCase& c = GetParam();
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        Graph g = random_graph(seed * 6151u + static_cast<std::uint32_t>(c.n), c.n, c.density);
        graph_describe(g);
        const auto expected = floyd_warshall(c.n, [&](int i, int j) { return g.has(i, j); });
        std::vector<int> dist(c.n, 0);
        int giant = 0;
        for (int i = 0; i < c.n; ++i) {
            int component = 0;
            for (int j = 0; j < c.n; ++j) {
                ASSERT_EQ(g.geodesic[i][j], expected[i][j]) << "pair " << i << "," << j << " seed " << seed;
                // The distance of an actor to itself is 0, so the actor counts itself, and the row
                // of i yields the size of its whole component. An isolate yields 1.
                if (expected[i][j] != kNoGeodesic) ++component;
                // Taking j > i counts each pair once and keeps out the diagonal, whose distance 0
                // would index slot -1.
                if (j > i) ++dist[expected[i][j] == kNoGeodesic ? c.n - 1 : expected[i][j] - 1];
            }
            giant = std::max(giant, component);
        }
        EXPECT_EQ(g.geodesicDist, dist);
        EXPECT_EQ(std::accumulate(dist.begin(), dist.end(), 0), c.n * (c.n - 1) / 2);
        EXPECT_EQ(g.giantSize, giant);
    }
}

TEST_P(RandomGraphs, ClusteringAgreesWithEveryTriple) {
    const RandomCase& c = GetParam();
    Graph g = random_graph(4099u + static_cast<std::uint32_t>(c.n), c.n, c.density * 2);
    graph_local_clustering(g);
    std::int64_t triangles = 0;
    std::int64_t twoStars = 0;
    double sum = 0.0;
    int eligible = 0;
    for (int i = 0; i < c.n; ++i) {
        std::int64_t pairs = 0;
        std::int64_t closed = 0;
        for (int j = 0; j < c.n; ++j) {
            for (int k = j + 1; k < c.n; ++k) {
                if (j == i || k == i || !g.has(i, j) || !g.has(i, k)) continue;
                ++pairs;
                if (g.has(j, k)) ++closed;
            }
        }
        const double local = pairs > 0 ? static_cast<double>(closed) / static_cast<double>(pairs) : 0.0;
        EXPECT_DOUBLE_EQ(g.localClustering[i], local) << "actor " << i;
        twoStars += pairs;
        triangles += closed;  // each triangle once per corner
        sum += local;
        // Actors with fewer than two neighbours have no pair to close; they get local value 0 but
        // stay out of the mean's divisor.
        if (pairs > 0) ++eligible;
    }
    EXPECT_DOUBLE_EQ(graph_mean_local_clustering(g), eligible > 0 ? sum / eligible : 0.0);
    // No factor 3 is needed, because the sum of closed pairs already holds three per triangle. For
    // a triangle with a pendant, 3 closed pairs out of 1 + 1 + 3 = 5 give 0.6.
    EXPECT_DOUBLE_EQ(graph_global_clustering(g),
                     twoStars > 0 ? static_cast<double>(triangles) / static_cast<double>(twoStars) : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Describe, RandomGraphs, ::testing::ValuesIn(random_cases()), [](const auto& info) {
    return strprintf("n%d_d%d", info.param.n, static_cast<int>(info.param.density * 100));
});

}  // namespace
