// Draws over ranges wider than one draw reaches, and the random sparse networks drawn by
// geometric gaps between ties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/wide_draws.h"

namespace {

// Pearson's statistic of counts against equal expected counts.
double chi_square(const std::vector<long long>& counts) {
    long long total = 0;
    for (long long c : counts) total += c;
    const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    double x2 = 0.0;
    for (long long c : counts) x2 += (c - expected) * (c - expected) / expected;
    return x2;
}
// Far above the 99.99% point of the chi-square distribution with 19 degrees of freedom
// (about 48): a fault in the draws shows up as thousands.
constexpr double kChiSquare19 = 60.0;

TEST(WideDraws, KeepTheOneDrawFormulasWhereTheRangeFitsOneDraw) {
    for (int m : {1, 2, 7, 1000, 32767, 32768}) {
        Rng one, wide;
        one.seed(99);
        wide.seed(99);
        for (int k = 0; k < 2000; ++k) {
            ASSERT_EQ(rng_mod_wide(wide, m), rng_mod(one, m)) << m;
            ASSERT_EQ(rng_scaled_wide(wide, m), rng_scaled(one, m)) << m;
        }
        // The same number of draws was used.
        EXPECT_EQ(wide.next(), one.next()) << m;
    }
}

TEST(WideDraws, BeyondOneDrawUseExactlyTwoDrawsAndReachTheWholeRange) {
    for (int m : {32769, 40000, 65536, 100000, 200000, 1 << 20}) {
        SCOPED_TRACE(m);
        for (int scaled = 0; scaled < 2; ++scaled) {
            Rng rng, twin;
            rng.seed(7);
            twin.seed(7);
            std::vector<long long> bins(20, 0);
            int highest = -1;
            long long above = 0;
            const int draws = 200000;
            for (int k = 0; k < draws; ++k) {
                const int v = scaled ? rng_scaled_wide(rng, m) : rng_mod_wide(rng, m);
                twin.next();
                twin.next();
                ASSERT_GE(v, 0);
                ASSERT_LT(v, m);
                highest = std::max(highest, v);
                above += v >= kRngRange;
                ++bins[static_cast<std::size_t>(static_cast<long long>(v) * 20 / m)];
            }
            EXPECT_EQ(rng.next(), twin.next()) << "two draws per choice";
            // The values one draw cannot reach come up in their share, up to the top.
            const double share = static_cast<double>(m - kRngRange) / m;
            EXPECT_NEAR(static_cast<double>(above) / draws, share, 5 * std::sqrt(share * (1 - share) / draws));
            EXPECT_GE(highest, m - m / 1000 - 2);
            EXPECT_LT(chi_square(bins), kChiSquare19);
        }
    }
}

TEST(WideDraws, UniformThirtyBitsLieInTheOpenUnitIntervalClosedAtOne) {
    Rng rng;
    rng.seed(3);
    double low = 1.0, sum = 0.0;
    for (int k = 0; k < 100000; ++k) {
        const double u = rng_uniform30(rng);
        ASSERT_GT(u, 0.0);
        ASSERT_LE(u, 1.0);
        low = std::min(low, u);
        sum += u;
    }
    EXPECT_LT(low, 1e-3);
    EXPECT_NEAR(sum / 100000, 0.5, 0.005);
}

// ---- Random sparse networks -----------------------------------------------------------

struct Kind {
    const char* name;
    bool directed;
};
constexpr Kind kKinds[] = {{"arcs", true}, {"edges", false}};

std::vector<std::pair<int, int>> draw(const Kind& kind, Rng& rng, int n, double density) {
    return kind.directed ? random_sparse_arcs(rng, n, density) : random_sparse_edges(rng, n, density);
}

long long pairs_of(const Kind& kind, int n) {
    return kind.directed ? static_cast<long long>(n) * (n - 1) : static_cast<long long>(n) * (n - 1) / 2;
}

TEST(RandomSparseNetwork, TieCountMatchesTheDensityAndTiesAreUniform) {
    struct Case {
        int n;
        double density;
    };
    const Case cases[] = {{60, 0.3}, {2000, 0.005}, {10000, 0.001}, {40000, 10.0 / 39999}};
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            for (std::uint32_t seed : {1u, 2u, 3u}) {
                SCOPED_TRACE(testing::Message() << kind.name << " n " << c.n << " seed " << seed);
                Rng rng(seed);
                const auto ties = draw(kind, rng, c.n, c.density);
                const double total = static_cast<double>(pairs_of(kind, c.n));
                const double mean = total * c.density;
                const double sd = std::sqrt(total * c.density * (1 - c.density));
                EXPECT_NEAR(static_cast<double>(ties.size()), mean, 5 * sd);
                // Sorted, without repeats, self-ties or (for edges) reversed pairs.
                for (std::size_t t = 0; t < ties.size(); ++t) {
                    const auto [i, j] = ties[t];
                    ASSERT_TRUE(i >= 0 && i < c.n && j >= 0 && j < c.n && i != j);
                    if (!kind.directed) {
                        ASSERT_LT(i, j);
                    }
                    if (t > 0) {
                        ASSERT_LT(ties[t - 1], ties[t]);
                    }
                }
                // Uniform over senders, over receivers and over the pair order.
                std::vector<long long> first(20, 0), second(20, 0), order(20, 0);
                std::vector<long long> firstExpected(20, 0), secondExpected(20, 0);
                for (const auto& [i, j] : ties) {
                    ++first[static_cast<std::size_t>(static_cast<long long>(i) * 20 / c.n)];
                    ++second[static_cast<std::size_t>(static_cast<long long>(j) * 20 / c.n)];
                }
                if (kind.directed) {
                    EXPECT_LT(chi_square(first), kChiSquare19);
                    EXPECT_LT(chi_square(second), kChiSquare19);
                }
                // The pair order, for both kinds: the tie's position among all pairs.
                for (std::size_t t = 0; t < ties.size(); ++t) {
                    const auto [i, j] = ties[t];
                    const long long pos = kind.directed
                                              ? static_cast<long long>(i) * (c.n - 1) + (j < i ? j : j - 1)
                                              : static_cast<long long>(i) * c.n - static_cast<long long>(i) * (i + 1) / 2 +
                                                    (j - i - 1);
                    ++order[static_cast<std::size_t>(static_cast<double>(pos) * 20 / total)];
                }
                EXPECT_LT(chi_square(order), kChiSquare19);
                // Degrees: in a uniform Bernoulli network each end of a tie is each actor
                // equally often, so the degrees' variance is near its binomial value.
                std::vector<int> deg(static_cast<std::size_t>(c.n), 0);
                for (const auto& [i, j] : ties) {
                    ++deg[static_cast<std::size_t>(i)];
                    if (!kind.directed) ++deg[static_cast<std::size_t>(j)];
                }
                double m1 = 0, m2 = 0;
                for (int d : deg) {
                    m1 += d;
                    m2 += static_cast<double>(d) * d;
                }
                m1 /= c.n;
                const double variance = m2 / c.n - m1 * m1;
                const double p = c.density;
                // Within 15% of the mean degree, or 4 standard deviations of the variance of
                // n degrees (about v sqrt(2 / (n - 1))) where that is wider: on few actors.
                const double expected = (c.n - 1) * p * (1 - p);
                EXPECT_NEAR(variance, expected,
                            std::max(0.15 * (c.n - 1) * p, 4.0 * expected * std::sqrt(2.0 / (c.n - 1))) + 0.5);
            }
        }
    }
}

TEST(RandomSparseNetwork, TiesReachTheActorsBeyondOneDraw) {
    // 40,000 actors: the ties reach the actors no single draw could index.
    Rng rng(std::uint32_t{5});
    const auto arcs = random_sparse_arcs(rng, 40000, 10.0 / 39999);
    int topSender = 0, topReceiver = 0;
    for (const auto& [i, j] : arcs) {
        topSender = std::max(topSender, i);
        topReceiver = std::max(topReceiver, j);
    }
    EXPECT_GE(topSender, 39990);
    EXPECT_GE(topReceiver, 39990);
}

TEST(RandomSparseNetwork, EdgeDensitiesAndTheReseed) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Rng rng(std::uint32_t{11});
        EXPECT_TRUE(draw(kind, rng, 30, 0.0).empty());
        EXPECT_TRUE(draw(kind, rng, 30, -1.0).empty());
        EXPECT_TRUE(draw(kind, rng, 30, std::nan("")).empty());
        EXPECT_TRUE(draw(kind, rng, 1, 0.5).empty());
        EXPECT_TRUE(draw(kind, rng, 0, 0.5).empty());
        EXPECT_EQ(static_cast<long long>(draw(kind, rng, 30, 1.0).size()), pairs_of(kind, 30));
        EXPECT_EQ(static_cast<long long>(draw(kind, rng, 30, 2.0).size()), pairs_of(kind, 30));
        // A tiny density over few pairs: the first gap runs past the last pair.
        EXPECT_TRUE(draw(kind, rng, 30, 1e-12).empty());
        // Each call is a reseeding point: under one fixed seed the first call of two
        // generators gives the same network, whatever was drawn before, and the next call
        // (the next point, seeded with S + 1) another one.
        Rng seeded(std::optional<std::uint32_t>{42u}), twin(std::optional<std::uint32_t>{42u});
        twin.next();
        const auto first = draw(kind, seeded, 300, 0.05);
        EXPECT_EQ(draw(kind, twin, 300, 0.05), first);
        EXPECT_NE(draw(kind, seeded, 300, 0.05), first);
    }
}

}  // namespace
