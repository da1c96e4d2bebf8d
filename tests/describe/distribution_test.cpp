#include <cmath>
#include <string>

#include "describe_fixtures.h"

namespace {

using namespace desctest;

struct SpreadCase {
    const char* what;
    std::vector<int> distribution;
    int n;
    double sd;
    double skew;
};

class DistributionSpread : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(DistributionSpread, PopulationMoments) {
    const SpreadCase& c = GetParam();
    const Spread s = distribution_spread(c.distribution, c.n);
    EXPECT_NEAR(s.sd, c.sd, 1e-12) << c.what;
    EXPECT_NEAR(s.skew, c.skew, 1e-12) << c.what;
    EXPECT_TRUE(std::isfinite(s.sd) && std::isfinite(s.skew)) << c.what;
}

const double kRoot3 = std::sqrt(3.0);

INSTANTIATE_TEST_SUITE_P(
    Describe, DistributionSpread,
    ::testing::Values(
        // Every actor of one degree: standard deviation 0, and the skew is 0, not 0 / 0.
        SpreadCase{"all isolated", {4, 0, 0, 0}, 4, 0.0, 0.0},
        SpreadCase{"all of degree 3", {0, 0, 0, 4}, 4, 0.0, 0.0},
        SpreadCase{"one actor", {1}, 1, 0.0, 0.0},
        SpreadCase{"no actors", {}, 0, 0.0, 0.0},
        // Degrees 0, 0, 0, 3: mean 3/4, variance 27/16, skew 2 / sqrt 3.
        SpreadCase{"out-star", {3, 0, 0, 1}, 4, 3.0 * kRoot3 / 4.0, 2.0 / kRoot3},
        SpreadCase{"mirrored out-star", {1, 0, 0, 3}, 4, 3.0 * kRoot3 / 4.0, -2.0 / kRoot3},
        SpreadCase{"two values", {1, 0, 1}, 2, 1.0, 0.0},
        // The list stops at n values: 0, 0, 1, 1.
        SpreadCase{"more counts than actors", {2, 5}, 4, 0.5, 0.0},
        // Negative counts contribute nothing.
        SpreadCase{"negative count", {-2, 3}, 3, 0.0, 0.0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct QuartileCase {
    std::vector<int> distribution;
    int q;
    std::vector<int> quartiles;
};

class GeodesicQuartiles : public ::testing::TestWithParam<QuartileCase> {};

TEST_P(GeodesicQuartiles, PickTheListElements) {
    const QuartileCase& c = GetParam();
    EXPECT_EQ(geodesic_quartiles(c.distribution, c.q), c.quartiles);
}

INSTANTIATE_TEST_SUITE_P(
    Describe, GeodesicQuartiles,
    ::testing::Values(
        // No pairs at all (fewer than 2 actors): every quartile 0.
        QuartileCase{{}, 4, {0, 0, 0, 0}}, QuartileCase{{0}, 4, {0, 0, 0, 0}},
        // One pair: every quartile is its distance.
        QuartileCase{{1, 0}, 4, {1, 1, 1, 1}},
        // Distances 1, 1, 1, 2, 2, 2: indices 1, 2, 3, 5.
        QuartileCase{{3, 3, 0}, 4, {1, 1, 2, 2}},
        // Unreachable pairs stand as n.
        QuartileCase{{3, 0, 0, 9}, 4, {1, 4, 4, 4}}, QuartileCase{{0, 0, 0, 12}, 4, {4, 4, 4, 4}},
        // Other numbers of quantiles.
        QuartileCase{{3, 3, 0}, 2, {1, 2}}, QuartileCase{{3, 3, 0}, 1, {2}}, QuartileCase{{3, 3, 0}, 0, {}},
        // Distances 1 x 5, 2 x 3, 5 x 12: indices 4, 9, 14, 19.
        QuartileCase{{5, 3, 0, 0, 12}, 4, {1, 5, 5, 5}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The quartiles of a described network equal those of an explicitly expanded list.
TEST(GeodesicQuartiles, AgreeWithTheExpandedListOnRandomDigraphs) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const int n = 2 + static_cast<int>(seed % 17);
        Digraph g = random_digraph(seed, n, 0.1 + 0.04 * (seed % 5), 0.3);
        digraph_geodesics(g);
        digraph_geodesic_distribution(g);
        std::vector<int> list;
        for (int e = 0; e < n; ++e) list.insert(list.end(), g.geodesicDist[e], e + 1);
        ASSERT_EQ(static_cast<int>(list.size()), n * (n - 1));
        std::vector<int> expected;
        for (int t = 1; t <= 4; ++t) {
            expected.push_back(list[static_cast<std::size_t>(t / 4.0 * static_cast<double>(list.size() - 1))]);
        }
        EXPECT_EQ(geodesic_quartiles(g, 4), expected) << "seed " << seed;
    }
}

}  // namespace
