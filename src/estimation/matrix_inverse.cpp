// Gauss-Jordan inversion with full pivoting, in place.
#include <cmath>
#include <utility>
#include <vector>

#include "estimation/estimation.h"

// O(p^3): p passes, each a search over the unused rows and columns and an elimination over
// all rows.
bool matrix_invert_gauss_jordan(Matrix<double>& m, int p) {
    std::vector<int> ipiv(static_cast<std::size_t>(p), 0);
    std::vector<int> pivotRow(static_cast<std::size_t>(p), 0);
    std::vector<int> pivotCol(static_cast<std::size_t>(p), 0);

    for (int pass = 0; pass < p; ++pass) {
        // The largest entry among rows not yet pivoted and columns not yet used; among
        // equal entries the last one in row-major order.
        double big = 0.0;
        int row = 0;
        int col = 0;
        bool found = false;
        for (int r = 0; r < p; ++r) {
            if (ipiv[r] == 1) continue;
            for (int q = 0; q < p; ++q) {
                if (ipiv[q] != 0) continue;
                const double v = std::fabs(m[r][q]);
                if (!found || v >= big) {
                    big = v;
                    row = r;
                    col = q;
                    found = true;
                }
            }
        }
        ++ipiv[col];

        // Bring the pivot onto the diagonal.
        if (row != col) {
            for (int q = 0; q < p; ++q) std::swap(m[row][q], m[col][q]);
        }
        pivotRow[pass] = row;
        pivotCol[pass] = col;
        if (m[col][col] == 0.0) return false;

        const double inv = 1.0 / m[col][col];
        m[col][col] = 1.0;
        double* pivot = m[col];
        for (int q = 0; q < p; ++q) pivot[q] *= inv;

        for (int r = 0; r < p; ++r) {
            if (r == col) continue;
            double* target = m[r];
            const double f = target[col];
            target[col] = 0.0;
            for (int q = 0; q < p; ++q) target[q] -= pivot[q] * f;
        }
    }

    // Undo the row interchanges by swapping the columns back, last pass first.
    for (int l = p - 1; l >= 0; --l) {
        if (pivotRow[l] == pivotCol[l]) continue;
        for (int r = 0; r < p; ++r) std::swap(m[r][pivotRow[l]], m[r][pivotCol[l]]);
    }
    return true;
}
