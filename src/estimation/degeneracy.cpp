// Why a phase-1 covariance matrix could not be inverted, said by statistic.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/console.h"
#include "estimation/estimation.h"

namespace {

// A column whose part outside the span of the columns before it is below this fraction of
// its own length is taken as their linear combination. Exact dependencies (two effects that
// count the same thing) leave about 1e-15; sampled statistics that merely move together
// stay far above it.
constexpr double kDependentResidual = 1e-7;
// Coefficients of a combination below this (in units of the columns' lengths) name no
// statistic.
constexpr double kNegligibleCoefficient = 1e-6;

// The labels of `positions`, "A, B and C".
std::string label_list(const std::vector<int>& positions, const std::vector<std::string>& labels) {
    std::string out;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (k > 0) out += k + 1 == positions.size() ? " and " : ", ";
        const auto p = static_cast<std::size_t>(positions[k]);
        out += p < labels.size() ? labels[p] : strprintf("statistic %d", positions[k] + 1);
    }
    return out;
}

}  // namespace

EstimationDegeneracy estimation_phase1_degeneracy(const Matrix<double>& Z) {
    EstimationDegeneracy d;
    const int rows = Z.rows();
    const int p = Z.cols();
    std::vector<int> candidates;
    for (int i = 0; i < p; ++i) {
        bool finite = true;
        bool varies = false;
        for (int s = 0; s < rows; ++s) {
            finite = finite && std::isfinite(Z[s][i]);
            varies = varies || Z[s][i] != Z[0][i];
        }
        if (!finite) {
            d.notFinite.push_back(i);
        } else if (!varies) {
            d.notVarying.push_back(i);
        } else {
            candidates.push_back(i);
        }
    }
    if (!d.notFinite.empty() || !d.notVarying.empty() || rows == 0) return d;

    // Modified Gram-Schmidt over the centred columns in parameter order. basis[k] is the
    // unit vector of the k-th independent column and r[j][k] the coefficient of basis[k] in
    // (unit) column j, so that a dependent column's combination of the earlier independent
    // columns comes from back-substitution through r.
    const auto n = static_cast<std::size_t>(rows);
    std::vector<std::vector<double>> basis;
    std::vector<int> basisColumn;
    std::vector<std::vector<double>> basisR;  // r of each independent column, over the basis before it
    std::vector<double> basisNorm;            // its residual length (unit column)
    double worstResidual = 2.0;
    int worstColumn = -1;
    std::vector<double> worstR;
    for (int col : candidates) {
        std::vector<double> v(n);
        double mean = 0.0;
        for (std::size_t s = 0; s < n; ++s) mean += Z[static_cast<int>(s)][col];
        mean /= static_cast<double>(n);
        double length = 0.0;
        for (std::size_t s = 0; s < n; ++s) {
            v[s] = Z[static_cast<int>(s)][col] - mean;
            length += v[s] * v[s];
        }
        length = std::sqrt(length);
        if (!(length > 0.0)) {
            d.notVarying.push_back(col);
            continue;
        }
        for (double& x : v) x /= length;
        std::vector<double> r(basis.size());
        for (std::size_t k = 0; k < basis.size(); ++k) {
            double dot = 0.0;
            for (std::size_t s = 0; s < n; ++s) dot += basis[k][s] * v[s];
            r[k] = dot;
            for (std::size_t s = 0; s < n; ++s) v[s] -= dot * basis[k][s];
        }
        double residual = 0.0;
        for (double x : v) residual += x * x;
        residual = std::sqrt(residual);
        if (residual < worstResidual) {
            worstResidual = residual;
            worstColumn = col;
            worstR = r;
        }
        if (residual < kDependentResidual || basis.size() == n) {
            // Coefficients over the independent columns: solve U c = r, U the unit upper
            // triangle of the basis (U[k][k] = basisNorm[k], U[m][k] = basisR[k][m]).
            std::vector<double> c(basis.size(), 0.0);
            for (std::size_t k = basis.size(); k-- > 0;) {
                double x = r[k];
                for (std::size_t m = k + 1; m < basis.size(); ++m) x -= basisR[m][k] * c[m];
                c[k] = x / basisNorm[k];
            }
            std::vector<int> group{col};
            for (std::size_t k = 0; k < c.size(); ++k) {
                if (std::fabs(c[k]) > kNegligibleCoefficient) group.push_back(basisColumn[k]);
            }
            std::sort(group.begin() + 1, group.end());
            d.dependent.push_back(std::move(group));
            continue;
        }
        for (double& x : v) x /= residual;
        basis.push_back(std::move(v));
        basisColumn.push_back(col);
        basisR.push_back(std::move(r));
        basisNorm.push_back(residual);
    }
    // Nothing exact: the column closest to the span of those before it, as nearly dependent.
    if (d.notVarying.empty() && d.dependent.empty() && worstColumn >= 0) {
        std::vector<int> group{worstColumn};
        std::vector<std::pair<double, int>> weights;
        for (std::size_t k = 0; k < worstR.size() && k < basisColumn.size(); ++k) {
            if (basisColumn[k] < worstColumn && std::fabs(worstR[k]) > 0.01) {
                weights.emplace_back(std::fabs(worstR[k]), basisColumn[k]);
            }
        }
        std::sort(weights.rbegin(), weights.rend());
        for (std::size_t k = 0; k < weights.size() && k < 4; ++k) group.push_back(weights[k].second);
        std::sort(group.begin() + 1, group.end());
        if (group.size() > 1) {
            d.nearlyDependent = true;
            d.dependent.push_back(std::move(group));
        }
    }
    return d;
}

std::string estimation_degeneracy_text(const EstimationDegeneracy& d, const std::vector<std::string>& labels,
                                       int steps) {
    std::vector<std::string> parts;
    if (!d.notFinite.empty()) {
        parts.push_back(strprintf("%s took values that are not finite in phase 1",
                                  label_list(d.notFinite, labels).c_str()));
    }
    if (!d.notVarying.empty()) {
        parts.push_back(strprintf("%s did not vary in phase 1 (the same value in all %d steps)",
                                  label_list(d.notVarying, labels).c_str(), steps));
    }
    for (const std::vector<int>& group : d.dependent) {
        const std::vector<int> rest(group.begin() + 1, group.end());
        parts.push_back(strprintf("%s is %sa linear combination of %s in phase 1 (the statistics are %slinearly "
                                  "dependent)",
                                  label_list({group[0]}, labels).c_str(), d.nearlyDependent ? "nearly " : "",
                                  label_list(rest, labels).c_str(), d.nearlyDependent ? "nearly " : ""));
    }
    if (parts.empty()) return "the covariance matrix of the phase-1 statistics could not be inverted";
    std::string out;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += "; ";
        out += parts[k];
    }
    return out;
}

std::vector<std::string> estimation_undefined_errors(const EstimationRunRecord& record) {
    std::vector<std::string> out;
    if (record.degenerate) return out;
    const std::size_t p = record.labels.size();
    std::vector<int> noError;
    std::vector<int> noCovariance;
    for (std::size_t i = 0; i < p; ++i) {
        if (i >= record.se.size() || !std::isfinite(record.se[i])) {
            noError.push_back(static_cast<int>(i));
            continue;
        }
        bool finite = true;
        for (std::size_t k = 0; k < p && finite; ++k) {
            const std::size_t at = i * p + k;
            finite = at < record.covariance.size() && std::isfinite(record.covariance[at]);
        }
        if (!finite) noCovariance.push_back(static_cast<int>(i));
    }
    if (!noError.empty()) {
        out.push_back(strprintf("the standard error%s of %s came out undefined (nan): the phase-3 covariance "
                                "matrix gives %s no error",
                                noError.size() == 1 ? "" : "s", label_list(noError, record.labels).c_str(),
                                noError.size() == 1 ? "its estimate" : "their estimates"));
    }
    if (!noCovariance.empty()) {
        out.push_back(strprintf("the covariances of the estimate%s of %s came out undefined (nan)",
                                noCovariance.size() == 1 ? "" : "s",
                                label_list(noCovariance, record.labels).c_str()));
    }
    return out;
}
