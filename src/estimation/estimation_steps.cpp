// The per-iteration pieces of the estimator: the statistic vector of the three blocks, the
// parameter update, the products of successive deviations and their sign test.
#include "estimation/estimation.h"

#include <algorithm>
#include <cmath>

namespace {

// Calls fn(j, z_j) for every position j of the statistic vector, block A, then B, then AB.
// O(p).
template <typename Fn>
void for_each_stat(const ModelCounts& counts, const std::vector<double>& statsA,
                   const std::vector<double>& statsB, const std::vector<double>& cross, Fn&& fn) {
    const int nA = counts.nA();
    const int nB = counts.nB();
    const int nAB = counts.nAB();
    for (int k = 0; k < nA; ++k) fn(k, statsA[k]);
    for (int k = 0; k < nB; ++k) fn(nA + k, statsB[k]);
    for (int k = 0; k < nAB; ++k) fn(nA + nB + k, cross[k]);
}

}  // namespace

double estimation_proposals_per_step(int n, int multiplicationFactor, double d) {
    const double nd = static_cast<double>(n);
    return nd * nd * static_cast<double>(multiplicationFactor) * d * (1.0 - d);
}

double estimation_run_proposals(int p, const EstimationSettings& settings, double proposalsPerStep, int chains) {
    const double step = std::ceil(proposalsPerStep);
    double shared = std::max(3.0 * p + 7.0, static_cast<double>(settings.phase1Steps)) +
                    std::max(settings.phase3Steps, settings.phase3MaxSteps);
    double iterations = 0.0;
    for (int k = std::max(settings.phase2FirstSubphase, 0); k < settings.subphaseCount; ++k) {
        iterations += std::ceil(std::pow(2.0, 4.0 * k / 3.0) * (p + 7) + 200.0);
    }
    return (shared + iterations * std::max(chains, 1)) * step;
}

// O(p).
void estimation_gather_stats(const ModelCounts& counts, const std::vector<double>& statsA,
                             const std::vector<double>& statsB, const std::vector<double>& cross,
                             std::vector<double>& z) {
    for_each_stat(counts, statsA, statsB, cross, [&](int j, double v) { z[j] = v; });
}

// O(p^2): row j of D scaled by a (z[j] - obs[j]) comes off theta, j in order, so that
// every theta[i] takes its terms in the order of j.
void estimation_update_parameters(const ModelCounts& counts, ParamVector& theta,
                                  const std::vector<double>& statsA, const std::vector<double>& statsB,
                                  const std::vector<double>& cross, const std::vector<double>& obs,
                                  const Matrix<double>& D, double a) {
    const int p = counts.total();
    for_each_stat(counts, statsA, statsB, cross, [&](int j, double z) {
        const double deviation = z - obs[j];
        const double* row = D[j];
        for (int i = 0; i < p; ++i) theta[i] -= a * deviation * row[i];
    });
}

// O(p).
void estimation_accumulate_products(const ModelCounts& counts, const std::vector<double>& zprev,
                                    const std::vector<double>& statsA, const std::vector<double>& statsB,
                                    const std::vector<double>& cross, const std::vector<double>& obs,
                                    std::vector<double>& ssp) {
    for_each_stat(counts, statsA, statsB, cross,
                  [&](int j, double z) { ssp[j] += (z - obs[j]) * (zprev[j] - obs[j]); });
}

// O(p^2), the same terms in the same order as above.
void estimation_update_parameters(ParamVector& theta, const std::vector<double>& z,
                                  const std::vector<double>& obs, const Matrix<double>& D, double a) {
    const std::size_t p = theta.size();
    for (std::size_t j = 0; j < z.size(); ++j) {
        const double deviation = z[j] - obs[j];
        const double* row = D[static_cast<int>(j)];
        for (std::size_t i = 0; i < p; ++i) theta[i] -= a * deviation * row[i];
    }
}

// O(p).
void estimation_accumulate_products(const std::vector<double>& zprev, const std::vector<double>& z,
                                    const std::vector<double>& obs, std::vector<double>& ssp) {
    for (std::size_t j = 0; j < z.size(); ++j) ssp[j] += (z[j] - obs[j]) * (zprev[j] - obs[j]);
}

// O(p).
bool estimation_all_negative(int p, const std::vector<double>& ssp) {
    for (int j = 0; j < p; ++j) {
        if (!(ssp[j] < 0.0)) return false;
    }
    return true;
}
