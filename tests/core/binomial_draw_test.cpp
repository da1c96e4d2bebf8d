// Binomial and multinomial variates: the moments of the draws against the exact ones from
// tiny to 2e8 items, the whole probability function by Pearson's statistic for a few
// moderate cases on either side of the switch between the two methods, and the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/binomial_draw.h"

namespace {

TEST(BinomialDraw, StirlingTailIsLogFactorialLessStirlingsFormula) {
    const double halfLog2Pi = 0.5 * std::log(2.0 * M_PI);
    for (double k : {0.0, 1.0, 2.0, 5.0, 9.0, 10.0, 11.0, 15.0, 30.0, 100.0, 1e4}) {
        const double exact = std::lgamma(k + 1.0) - ((k + 0.5) * std::log(k + 1.0) - (k + 1.0) + halfLog2Pi);
        // lgamma itself rounds to about 1e-16 of log k!, which grows with k.
        const double tolerance = 1e-14 * std::max(1.0, std::lgamma(k + 1.0));
        EXPECT_NEAR(binomial_stirling_tail(k), exact, tolerance) << k;
    }
}

TEST(BinomialDraw, UniformsLieInsideTheUnitInterval) {
    Rng rng;
    rng.seed(3);
    double lo = 1.0, hi = 0.0, sum = 0.0;
    const int n = 100000;
    for (int k = 0; k < n; ++k) {
        const double u = rng_uniform52(rng);
        lo = std::fmin(lo, u);
        hi = std::fmax(hi, u);
        sum += u;
    }
    EXPECT_GT(lo, 0.0);
    EXPECT_LT(hi, 1.0);
    EXPECT_NEAR(sum / n, 0.5, 5.0 * std::sqrt(1.0 / 12.0 / n));
}

TEST(BinomialDraw, EdgesAndRepeats) {
    Rng rng;
    rng.seed(11);
    EXPECT_EQ(binomial_draw(rng, 0, 0.3), 0);
    EXPECT_EQ(binomial_draw(rng, -5, 0.3), 0);
    EXPECT_EQ(binomial_draw(rng, 100, 0.0), 0);
    EXPECT_EQ(binomial_draw(rng, 100, -1.0), 0);
    EXPECT_EQ(binomial_draw(rng, 100, NAN), 0);
    EXPECT_EQ(binomial_draw(rng, 100, 1.0), 100);
    EXPECT_EQ(binomial_draw(rng, 200000000, 1.5), 200000000);
    // A seed gives the same draws.
    Rng a, b;
    a.seed(7);
    b.seed(7);
    for (int k = 0; k < 200; ++k) {
        const std::int64_t n = 1 + k * 997;
        const double p = (k % 19 + 0.5) / 20.0;
        ASSERT_EQ(binomial_draw(a, n, p), binomial_draw(b, n, p));
    }
    // Every draw lies in 0..n.
    for (int k = 0; k < 20000; ++k) {
        const std::int64_t n = 1 + k % 60;
        const std::int64_t x = binomial_draw(rng, n, 0.05 + 0.9 * (k % 7) / 6.0);
        ASSERT_GE(x, 0);
        ASSERT_LE(x, n);
    }
}

// Sample mean and variance of many draws against n p and n p q, each within five of its
// standard errors (the variance's from the fourth central moment n p q (1 + 3 p q (n - 2))).
TEST(BinomialDraw, MomentsMatchTheExactOnesFromTinyToHuge) {
    struct Case {
        std::int64_t n;
        double p;
    };
    const std::vector<Case> cases = {
        {1, 0.3},        {2, 0.5},        {5, 0.5},         {20, 0.45},       {30, 0.33},
        {31, 0.33},      {100, 0.1},      {1000, 0.9},      {10000, 0.5},     {1000000, 1e-3},
        {12345, 0.999},  {200000000, 1e-9}, {200000000, 4.9e-8}, {200000000, 1e-7}, {200000000, 1e-5},
        {200000000, 0.3}, {200000000, 0.5}, {200000000, 0.9}, {199990000, 1e-4}, {7, 0.999999},
    };
    Rng rng;
    rng.seed(20261);
    const int draws = 40000;
    for (const Case& c : cases) {
        double sum = 0.0;
        std::vector<double> x(draws);
        for (int k = 0; k < draws; ++k) {
            x[k] = static_cast<double>(binomial_draw(rng, c.n, c.p));
            sum += x[k];
        }
        const double mean = sum / draws;
        double ss = 0.0;
        for (double v : x) ss += (v - mean) * (v - mean);
        const double variance = ss / (draws - 1);
        const double nd = static_cast<double>(c.n);
        const double npq = nd * c.p * (1.0 - c.p);
        const double mu4 = npq * (1.0 + 3.0 * c.p * (1.0 - c.p) * (nd - 2.0));
        EXPECT_NEAR(mean, nd * c.p, 5.0 * std::sqrt(npq / draws) + 1e-12) << c.n << " " << c.p;
        EXPECT_NEAR(variance, npq, 5.0 * std::sqrt((mu4 - npq * npq) / draws) + 1e-12) << c.n << " " << c.p;
    }
}

// Pearson's statistic of the draws against the exact probabilities, the tails pooled so
// that every cell expects at least 20 draws: far below the cut for a sound sampler (its
// expectation is the degrees of freedom); a wrong hat or acceptance test gives hundreds.
TEST(BinomialDraw, ProbabilityFunctionByPearsonsStatistic) {
    struct Case {
        std::int64_t n;
        double p;
    };
    const std::vector<Case> cases = {{40, 0.2}, {19, 0.5}, {50, 0.3}, {1000, 0.5}, {200, 0.95}, {100000, 2e-4}};
    Rng rng;
    rng.seed(99);
    const int draws = 200000;
    for (const Case& c : cases) {
        const double nd = static_cast<double>(c.n);
        std::vector<double> pmf(static_cast<std::size_t>(c.n + 1));
        for (std::int64_t k = 0; k <= c.n; ++k) {
            const double kd = static_cast<double>(k);
            pmf[k] = std::exp(std::lgamma(nd + 1) - std::lgamma(kd + 1) - std::lgamma(nd - kd + 1) +
                              kd * std::log(c.p) + (nd - kd) * std::log1p(-c.p));
        }
        std::vector<double> observed(pmf.size(), 0.0);
        for (int k = 0; k < draws; ++k) observed[static_cast<std::size_t>(binomial_draw(rng, c.n, c.p))] += 1.0;
        // Cells: pool from the left until 20 expected, the rest of the right tail into the last.
        double x2 = 0.0, e = 0.0, o = 0.0;
        int cells = 0;
        for (std::size_t k = 0; k < pmf.size(); ++k) {
            e += pmf[k] * draws;
            o += observed[k];
            if (e >= 20.0) {
                double tailE = 0.0;
                for (std::size_t j = k + 1; j < pmf.size(); ++j) tailE += pmf[j] * draws;
                if (tailE < 20.0) {
                    for (std::size_t j = k + 1; j < pmf.size(); ++j) o += observed[j];
                    e += tailE;
                    k = pmf.size();
                }
                x2 += (o - e) * (o - e) / e;
                ++cells;
                e = o = 0.0;
            }
        }
        const double df = cells - 1;
        EXPECT_LT(x2, df + 6.0 * std::sqrt(2.0 * df)) << c.n << " " << c.p << " cells " << cells;
        EXPECT_GE(cells, 5) << c.n << " " << c.p;
    }
}

// Counts over categories: they sum to n, and their means and covariances are n pi_s and
// n pi_s (delta_st - pi_t), within five standard errors.
TEST(MultinomialDraw, CountsHaveTheExactMomentsAndSumToN) {
    const std::vector<double> w = {3.0, 0.0, 1e-6, 40.0, 0.5, 7.0, 1e-3, 2.0};
    const int S = static_cast<int>(w.size());
    double total = 0.0;
    for (double v : w) total += v;
    Rng rng;
    rng.seed(5);
    for (std::int64_t n : {std::int64_t{1}, std::int64_t{25}, std::int64_t{5000}, std::int64_t{199990000}}) {
        const int draws = 20000;
        std::vector<std::int64_t> counts(S);
        std::vector<double> suffix(S);
        std::vector<double> sum(S, 0.0), sum2(S * S, 0.0);
        for (int k = 0; k < draws; ++k) {
            multinomial_draw(rng, n, w.data(), S, counts.data(), suffix.data());
            std::int64_t all = 0;
            for (int s = 0; s < S; ++s) {
                ASSERT_GE(counts[s], 0);
                all += counts[s];
            }
            ASSERT_EQ(all, n);
            ASSERT_EQ(counts[1], 0);  // a category of weight 0
            for (int s = 0; s < S; ++s) {
                sum[s] += counts[s];
                for (int t = 0; t < S; ++t) sum2[s * S + t] += static_cast<double>(counts[s]) * counts[t];
            }
        }
        const double nd = static_cast<double>(n);
        for (int s = 0; s < S; ++s) {
            const double pi = w[s] / total;
            const double mean = sum[s] / draws;
            EXPECT_NEAR(mean, nd * pi, 5.0 * std::sqrt(nd * pi * (1 - pi) / draws) + 1e-9) << n << " " << s;
            for (int t = s + 1; t < S; ++t) {
                const double pt = w[t] / total;
                const double cov = sum2[s * S + t] / draws - mean * (sum[t] / draws);
                // The sample covariance's standard error, as for two normal variates: sqrt(var_s
                // var_t + cov^2 / draws); the cut is wide for the few items that are not normal.
                const double se = nd * std::sqrt(pi * pt * (1 - pi) * (1 - pt) + pi * pi * pt * pt) / std::sqrt(draws);
                EXPECT_NEAR(cov, -nd * pi * pt, 8.0 * se + 1e-9) << n << " " << s << " " << t;
            }
        }
    }
}

}  // namespace
