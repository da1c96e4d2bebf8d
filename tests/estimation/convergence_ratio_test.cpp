// The overall convergence ratio sqrt(d' S^-1 d) and the largest |t|, on fixed matrices
// worked out by hand and, as a property, against the t-ratio of linear combinations of the
// statistics, which the ratio bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "estimation/estimation.h"

namespace {

Matrix<double> matrix(int p, const std::vector<double>& values) {
    Matrix<double> m(p, p, 0.0);
    m.data() = values;
    return m;
}

// S = [[4, 1], [1, 3]], S^-1 = [[3, -1], [-1, 4]] / 11; d = (1, 2): d' S^-1 d = 15 / 11.
// The ratio is computed from the inverse that the estimator's own inversion gives.
TEST(OverallRatio, FixedMatricesGiveTheDirectComputation) {
    struct Case {
        int p;
        std::vector<double> covariance, obs, mean;
        double expected;
    } cases[] = {
        {2, {4, 1, 1, 3}, {10, 20}, {11, 22}, std::sqrt(15.0 / 11.0)},
        // Uncorrelated statistics: the root of the sum of squared t-ratios.
        {3, {4, 0, 0, 0, 9, 0, 0, 0, 1}, {0, 0, 0}, {2, -3, 0.5}, std::sqrt(1.0 + 1.0 + 0.25)},
        // Means equal to the observation: 0.
        {2, {2, 0.5, 0.5, 1}, {3, 4}, {3, 4}, 0.0},
        // One statistic: |t|.
        {1, {0.25}, {1}, {1.2}, 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        Matrix<double> inverse = matrix(c.p, c.covariance);
        ASSERT_TRUE(matrix_invert_gauss_jordan(inverse, c.p));
        EXPECT_NEAR(estimation_overall_ratio(c.obs, c.mean, inverse), c.expected, 1e-12);
    }
}

TEST(OverallRatio, NoNumberForMismatchedShapesOrAnIndefiniteMatrix) {
    const Matrix<double> indefinite = matrix(2, {1, 0, 0, -1});
    EXPECT_TRUE(std::isnan(estimation_overall_ratio({0, 0}, {0, 1}, indefinite)));
    EXPECT_TRUE(std::isnan(estimation_overall_ratio({0, 0, 0}, {0, 1, 0}, indefinite)));
    const Matrix<double> nan = matrix(1, {std::numeric_limits<double>::quiet_NaN()});
    EXPECT_TRUE(std::isnan(estimation_overall_ratio({0}, {1}, nan)));
}

// For random covariance matrices and deviations: the ratio is the largest t-ratio of any
// combination b'z, |b'd| / sqrt(b' S b), reached at b = S^-1 d.
TEST(OverallRatio, BoundsTheTRatioOfEveryCombinationAndReachesIt) {
    std::mt19937 gen(20240611u);
    std::normal_distribution<double> normal(0.0, 1.0);
    for (int trial = 0; trial < 50; ++trial) {
        const int p = 1 + trial % 5;
        // S = A A' + I, positive definite.
        std::vector<double> a(static_cast<std::size_t>(p * p));
        for (double& x : a) x = normal(gen);
        Matrix<double> S(p, p, 0.0);
        for (int i = 0; i < p; ++i) {
            for (int k = 0; k < p; ++k) {
                double sum = i == k ? 1.0 : 0.0;
                for (int j = 0; j < p; ++j) sum += a[static_cast<std::size_t>(i * p + j)] * a[static_cast<std::size_t>(k * p + j)];
                S[i][k] = sum;
            }
        }
        std::vector<double> obs(static_cast<std::size_t>(p)), mean(static_cast<std::size_t>(p));
        for (int i = 0; i < p; ++i) {
            obs[i] = normal(gen);
            mean[i] = obs[i] + normal(gen);
        }
        Matrix<double> inverse = S;
        ASSERT_TRUE(matrix_invert_gauss_jordan(inverse, p));
        const double ratio = estimation_overall_ratio(obs, mean, inverse);
        auto t_of = [&](const std::vector<double>& b) {
            double bd = 0.0, bsb = 0.0;
            for (int i = 0; i < p; ++i) {
                bd += b[i] * (mean[i] - obs[i]);
                for (int k = 0; k < p; ++k) bsb += b[i] * S[i][k] * b[k];
            }
            return std::fabs(bd) / std::sqrt(bsb);
        };
        for (int draw = 0; draw < 20; ++draw) {
            std::vector<double> b(static_cast<std::size_t>(p));
            for (double& x : b) x = normal(gen);
            EXPECT_LE(t_of(b), ratio * (1.0 + 1e-9));
        }
        std::vector<double> best(static_cast<std::size_t>(p), 0.0);
        for (int i = 0; i < p; ++i) {
            for (int k = 0; k < p; ++k) best[i] += inverse[i][k] * (mean[k] - obs[k]);
        }
        EXPECT_NEAR(t_of(best), ratio, 1e-9 * (1.0 + ratio));
        // Every single statistic's |t| is at most the ratio.
        for (int i = 0; i < p; ++i) {
            EXPECT_LE(std::fabs(mean[i] - obs[i]) / std::sqrt(S[i][i]), ratio * (1.0 + 1e-9));
        }
    }
}

TEST(MaxAbsT, LargestMagnitudeOrNoNumber) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<double> t;
        double expected;
    } cases[] = {{{}, 0.0}, {{0.05, -0.2, 0.1}, 0.2}, {{-inf, 0.0}, inf}};
    for (const Case& c : cases) EXPECT_EQ(estimation_max_abs_t(c.t), c.expected);
    EXPECT_TRUE(std::isnan(estimation_max_abs_t({0.01, nan})));
}

}  // namespace
