// The per-iteration pieces of the estimator: the statistic vector over the three blocks,
// the parameter update and its term order, the products of successive deviations, their
// sign test, the proposals per step, the t-ratios and the convergence rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "estimation/estimation.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One structural statistic in each block: p = 3, positions A, B, AB.
ModelCounts one_per_block() {
    ModelCounts c;
    c.A.s = 1;
    c.B.s = 1;
    c.AB.s = 1;
    return c;
}

TEST(EstimationSteps, StatisticVectorJoinsTheBlocksInOrder) {
    ModelCounts c;
    c.A.s = 2;
    c.A.b = 1;
    c.B.s = 1;
    c.AB.v = 2;
    // Entries past a block's size are not part of the vector.
    const std::vector<double> a{1, 2, 3, 99}, b{4}, cross{5, 6};
    std::vector<double> z(6, -1.0);
    estimation_gather_stats(c, a, b, cross, z);
    EXPECT_EQ(z, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST(EstimationSteps, UpdateSubtractsGainTimesDeviationTimesInverse) {
    const ModelCounts c = one_per_block();
    // Deviations z - obs: 1, 1, -2.
    const std::vector<double> a{2}, b{5}, cross{1}, obs{1, 4, 3};
    Matrix<double> D(3, 3, 0.0);
    D[0][0] = 1.0;
    D[1][1] = 2.0;
    D[1][2] = 1.0;
    D[2][0] = 0.5;
    D[2][2] = 1.0;
    ParamVector theta{1.0, 1.0, 1.0};
    estimation_update_parameters(c, theta, a, b, cross, obs, D, 0.1);
    EXPECT_NEAR(theta[0], 1.0 - (0.1 * 1 * 1.0 + 0.1 * -2 * 0.5), 1e-15);
    EXPECT_NEAR(theta[1], 1.0 - 0.1 * 1 * 2.0, 1e-15);
    EXPECT_NEAR(theta[2], 1.0 - (0.1 * 1 * 1.0 + 0.1 * -2 * 1.0), 1e-15);
}

// The terms come off one j at a time: 1 - 1e16 + 1e16 is 0 in that order, whereas
// subtracting their sum (0) would leave 1.
TEST(EstimationSteps, UpdateTakesTheTermsOneAtATimeInOrder) {
    ModelCounts c;
    c.A.s = 2;
    const std::vector<double> a{1, 1}, none, obs{0, 0};
    Matrix<double> D(2, 2, 0.0);
    D[0][0] = 1e16;
    D[1][0] = -1e16;
    ParamVector theta{1.0, 7.0};
    estimation_update_parameters(c, theta, a, none, none, obs, D, 1.0);
    EXPECT_EQ(theta[0], 0.0);
    EXPECT_EQ(theta[1], 7.0);
}

TEST(EstimationSteps, ProductsOfSuccessiveDeviationsAccumulate) {
    const ModelCounts c = one_per_block();
    const std::vector<double> obs{1, 4, 3}, zprev{3, 4, 0};
    std::vector<double> ssp{10, 10, 10};
    estimation_accumulate_products(c, zprev, {2}, {5}, {1}, obs, ssp);
    // (2-1)(3-1), (5-4)(4-4), (1-3)(0-3)
    EXPECT_EQ(ssp, (std::vector<double>{12, 10, 16}));
    estimation_accumulate_products(c, zprev, {0}, {5}, {4}, obs, ssp);
    EXPECT_EQ(ssp, (std::vector<double>{10, 10, 13}));
}

TEST(EstimationSteps, AllNegativeNeedsEveryEntryStrictlyBelowZero) {
    struct Case {
        std::string name;
        std::vector<double> ssp;
        bool expected;
    } cases[] = {
        {"no statistics", {}, true},
        {"all negative", {-1.0, -2.5, -1e-300}, true},
        {"one zero", {-1.0, 0.0}, false},
        {"negative zero", {-1.0, -0.0}, false},
        {"one positive", {-1.0, 1e-300}, false},
        {"not a number", {-1.0, kNaN}, false},
        {"minus infinity", {-kInf}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(estimation_all_negative(static_cast<int>(c.ssp.size()), c.ssp), c.expected);
    }
    // Only the first p entries count.
    EXPECT_TRUE(estimation_all_negative(1, {-1.0, 5.0}));
}

TEST(EstimationSteps, ProposalsPerStep) {
    struct Case {
        int n;
        int factor;
        double d;
        double expected;
    } cases[] = {
        {20, 2, 0.1, 400 * 2 * 0.1 * 0.9},
        {200, 2, 0.5, 20000.0},
        {10, 0, 0.3, 0.0},   // c = 0: no proposals
        {10, 2, 0.0, 0.0},   // an empty network
        {10, 2, 1.0, 0.0},   // a complete network
        {10, -2, 0.3, -42.0},
        // n x n passes the range of an int.
        {46341, 1, 0.5, 46341.0 * 46341.0 * 0.25},
        {1000000, 2, 0.5, 5e11},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(estimation_proposals_per_step(c.n, c.factor, c.d), c.expected)
            << c.n << " " << c.factor << " " << c.d;
    }
}

TEST(EstimationSteps, TRatioIsDeviationOverStandardDeviation) {
    EXPECT_DOUBLE_EQ(estimation_t_ratio(10.0, 9.0, 4.0), 0.5);
    EXPECT_DOUBLE_EQ(estimation_t_ratio(9.0, 10.0, 100.0), -0.1);
    EXPECT_DOUBLE_EQ(estimation_t_ratio(5.0, 5.0, 3.0), 0.0);
    // A statistic without variance: no division by zero.
    EXPECT_TRUE(std::isnan(estimation_t_ratio(5.0, 5.0, 0.0)));
    EXPECT_FALSE(std::signbit(estimation_t_ratio(5.0, 5.0, 0.0)));  // prints as "nan"
    EXPECT_EQ(estimation_t_ratio(6.0, 5.0, 0.0), kInf);
    EXPECT_EQ(estimation_t_ratio(4.0, 5.0, 0.0), -kInf);
    EXPECT_TRUE(std::isnan(estimation_t_ratio(4.0, 5.0, kNaN)));
}

TEST(EstimationSteps, ConvergedWhenEveryTRatioIsAtMostATenth) {
    struct Case {
        std::string name;
        std::vector<double> t;
        bool expected;
    } cases[] = {
        {"limits and zero", {0.1, -0.1, 0.0}, true},
        {"just above", {0.05, 0.1000001}, false},
        {"just below minus", {-0.1000001}, false},
        {"far", {0.0, 2.3}, false},
        {"no statistics", {}, true},
        // A statistic without a t-ratio or with an infinite one has not converged.
        {"undefined", {0.0, kNaN}, false},
        {"infinite", {kInf}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(estimation_converged(c.t), c.expected);
    }
}

// Why a phase-1 matrix is singular, by statistic: one that never varied (also when its
// value is not a whole number), one that is an exact linear combination of earlier ones
// (named with only those it takes part of), values that are not finite, and, when nothing
// is exact, the statistic closest to a combination of the others.
TEST(EstimationSteps, PhaseOneDegeneracyNamesTheStatistics) {
    const std::vector<std::string> labels = {"ArcA", "ReciprocityA", "Sender-A-all", "ArcB"};
    auto matrix = [](const std::vector<std::vector<double>>& rows) {
        Matrix<double> m(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
        for (std::size_t s = 0; s < rows.size(); ++s) {
            for (std::size_t i = 0; i < rows[s].size(); ++i) m[static_cast<int>(s)][i] = rows[s][i];
        }
        return m;
    };
    struct Case {
        const char* name;
        std::vector<std::vector<double>> rows;
        std::vector<int> notVarying, notFinite;
        std::vector<std::vector<int>> dependent;
        bool nearly;
        std::string text;
    };
    const Case cases[] = {
        {"constant", {{1, 0.3, 5, 2}, {2, 0.3, 3, 1}, {4, 0.3, 1, 1}, {3, 0.3, 2, 5}}, {1}, {}, {}, false,
         "ReciprocityA did not vary in phase 1 (the same value in all 4 steps)"},
        {"third = 2 x first - fourth",
         {{1, 7, 2 * 1 - 2, 2}, {2, 3, 2 * 2 - 1, 1}, {4, 4, 2 * 4 - 1, 1}, {3, 9, 2 * 3 - 5, 5}, {5, 1, 2 * 5 - 3, 3}},
         {}, {}, {{2, 0}}, false, ""},
        {"not finite", {{1, NAN, 5, 2}, {2, 1, 3, 1}, {4, 2, 1, 1}}, {}, {1}, {}, false,
         "ReciprocityA took values that are not finite in phase 1"},
        {"no exact dependency", {{1, 2, 3, 4}, {2, 1, 0, 3}, {0, 1, 1, 2}, {5, 3, 2, 1}, {1, 1, 4, 4}}, {}, {}, {},
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EstimationDegeneracy d = estimation_phase1_degeneracy(matrix(c.rows));
        EXPECT_EQ(d.notVarying, c.notVarying);
        EXPECT_EQ(d.notFinite, c.notFinite);
        EXPECT_EQ(d.nearlyDependent, c.nearly);
        if (c.nearly) {
            EXPECT_EQ(d.dependent.size(), 1u);
        } else if (c.text.empty()) {
            EXPECT_EQ(d.dependent.size(), 1u);
        } else {
            EXPECT_EQ(d.dependent, c.dependent);
        }
        if (!c.text.empty()) {
            EXPECT_EQ(estimation_degeneracy_text(d, labels, static_cast<int>(c.rows.size())), c.text);
        }
    }
    // The combination names the statistics it takes: the last of the dependent ones in
    // parameter order, as a combination of the earlier ones.
    const EstimationDegeneracy d = estimation_phase1_degeneracy(
        matrix({{1, 7, 0, 2}, {2, 3, 3, 1}, {4, 4, 7, 1}, {3, 9, 1, 5}, {5, 1, 7, 3}}));
    ASSERT_EQ(d.dependent.size(), 1u);
    EXPECT_EQ(d.dependent[0], (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(estimation_degeneracy_text(d, labels, 5),
              "ArcB is a linear combination of ArcA and Sender-A-all in phase 1 (the statistics are linearly "
              "dependent)");
}

// A completed run whose standard errors or covariances came out NaN names the effects.
TEST(EstimationSteps, UndefinedStandardErrorsAreNamed) {
    EstimationRunRecord r;
    r.labels = {"ArcA", "AinS-A", "ArcB"};
    r.se = {0.5, kNaN, 0.25};
    r.covariance = {0.25, 0, 0, 0, kNaN, 0, kNaN, 0, 0.0625};
    EXPECT_EQ(estimation_undefined_errors(r),
              (std::vector<std::string>{"the standard error of AinS-A came out undefined (nan): the phase-3 "
                                        "covariance matrix gives its estimate no error",
                                        "the covariances of the estimate of ArcB came out undefined (nan)"}));
    r.se = {0.5, 0.5, 0.25};
    r.covariance = {0.25, 0, 0, 0, 0.25, 0, 0, 0, 0.0625};
    EXPECT_TRUE(estimation_undefined_errors(r).empty());
    r.degenerate = true;
    r.se.clear();
    EXPECT_TRUE(estimation_undefined_errors(r).empty());
}

}  // namespace
