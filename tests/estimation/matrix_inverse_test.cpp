// Gauss-Jordan inversion with full pivoting: small matrices against their known inverses,
// singular matrices refused, and products with the inverse over random matrices.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "estimation/estimation.h"

namespace {

Matrix<double> matrix_of(int p, const std::vector<double>& values) {
    Matrix<double> m(p, p, 0.0);
    for (int r = 0; r < p; ++r) {
        for (int c = 0; c < p; ++c) m[r][c] = values[static_cast<std::size_t>(r * p + c)];
    }
    return m;
}

struct InverseCase {
    std::string name;
    int p;
    std::vector<double> matrix;
    std::vector<double> inverse;
};

TEST(MatrixInvert, SmallMatricesGiveTheirKnownInverses) {
    const std::vector<InverseCase> cases = {
        {"empty", 0, {}, {}},
        {"one by one", 1, {4.0}, {0.25}},
        {"negative one by one", 1, {-0.5}, {-2.0}},
        {"two by two", 2, {4, 7, 2, 6}, {0.6, -0.7, -0.2, 0.4}},
        {"diagonal", 3, {2, 0, 0, 0, -4, 0, 0, 0, 0.5}, {0.5, 0, 0, 0, -0.25, 0, 0, 0, 2}},
        // Every pivot lies off the diagonal: the row swaps must be undone as column swaps.
        {"permutation", 3, {0, 1, 0, 0, 0, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
        {"tridiagonal", 3, {2, -1, 0, -1, 2, -1, 0, -1, 2},
         {0.75, 0.5, 0.25, 0.5, 1.0, 0.5, 0.25, 0.5, 0.75}},
        {"upper triangular", 3, {1, 2, 3, 0, 1, 4, 0, 0, 1}, {1, -2, 5, 0, 1, -4, 0, 0, 1}},
        // A covariance matrix of two statistics with unequal scales and a correlation.
        {"covariance", 2, {100, 6, 6, 1}, {1.0 / 64, -6.0 / 64, -6.0 / 64, 100.0 / 64}},
    };
    for (const InverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix<double> m = matrix_of(c.p, c.matrix);
        ASSERT_TRUE(matrix_invert_gauss_jordan(m, c.p));
        const Matrix<double> expected = matrix_of(c.p, c.inverse);
        for (int r = 0; r < c.p; ++r) {
            for (int q = 0; q < c.p; ++q) EXPECT_NEAR(m[r][q], expected[r][q], 1e-12) << r << "," << q;
        }
    }
}

TEST(MatrixInvert, SingularMatricesMeetAZeroPivot) {
    const std::vector<InverseCase> cases = {
        {"zero one by one", 1, {0.0}, {}},
        {"negative zero", 1, {-0.0}, {}},
        {"dependent rows", 2, {1, 2, 2, 4}, {}},
        // A statistic that never varied: its row and column of the covariance are zero.
        {"constant statistic", 2, {2, 0, 0, 0}, {}},
        {"zero row", 3, {1, 2, 3, 0, 0, 0, 4, 5, 6}, {}},
        {"zero column", 3, {1, 0, 3, 2, 0, 5, 4, 0, 7}, {}},
        {"zero matrix", 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {}},
    };
    for (const InverseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix<double> m = matrix_of(c.p, c.matrix);
        EXPECT_FALSE(matrix_invert_gauss_jordan(m, c.p));
    }
}

// Over random diagonally dominant matrices of sizes 1 to 12, M times its inverse is I.
TEST(MatrixInvert, RandomMatricesTimesTheirInverseGiveTheIdentity) {
    std::mt19937 gen(20240611u);
    std::uniform_real_distribution<double> entry(-5.0, 5.0);
    for (int trial = 0; trial < 60; ++trial) {
        const int p = 1 + trial % 12;
        Matrix<double> m(p, p, 0.0);
        for (int r = 0; r < p; ++r) {
            for (int c = 0; c < p; ++c) m[r][c] = entry(gen);
            m[r][r] += (trial % 2 == 0 ? 1.0 : -1.0) * 6.0 * p;
        }
        Matrix<double> inv = m;
        ASSERT_TRUE(matrix_invert_gauss_jordan(inv, p)) << "trial " << trial;
        for (int r = 0; r < p; ++r) {
            for (int c = 0; c < p; ++c) {
                double sum = 0.0;
                for (int k = 0; k < p; ++k) sum += m[r][k] * inv[k][c];
                EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12) << "trial " << trial << " at " << r << "," << c;
            }
        }
    }
}

}  // namespace
