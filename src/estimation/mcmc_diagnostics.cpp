/*
 * Estimates how much information correlated chain output carries. The single-series and
 * equal-length forms of the autocorrelation time forward to the pooled form with one count per
 * chain, which does all the work. Its tau is the input of the effective size and of the t-ratio
 * error, and such errors in turn feed the noise check. R-hat is computed on its own from whole
 * chains. The functions share no state and report an undefined result as NaN.
 */
#include "estimation/mcmc_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double mcmc_autocorrelation_time(const double* first, std::size_t count, std::size_t stride) {
    return mcmc_autocorrelation_time_pooled({first}, {count}, stride);
}

double mcmc_autocorrelation_time_pooled(const std::vector<const double*>& firsts, std::size_t count,
                                        std::size_t stride) {
    return mcmc_autocorrelation_time_pooled(firsts, std::vector<std::size_t>(firsts.size(), count), stride);
}

double mcmc_autocorrelation_time_pooled(const std::vector<const double*>& firsts,
                                        const std::vector<std::size_t>& counts, std::size_t stride) {
    if (firsts.empty() || counts.size() != firsts.size()) return kNaN;
    std::size_t total = 0, longest = 0;
    for (std::size_t k = 0; k < firsts.size(); ++k) {
        // A null pointer is accepted for a chain of zero values only, since the loops below then
        // skip it.
        if (firsts[k] == nullptr && counts[k] > 0) return kNaN;
        total += counts[k];
        longest = std::max(longest, counts[k]);
    }
    if (longest < 4) return kNaN;
    // Every chain's values about the mean of all of them, one after another.
    double mean = 0.0;
    for (std::size_t k = 0; k < firsts.size(); ++k) {
        for (std::size_t i = 0; i < counts[k]; ++i) mean += firsts[k][i * stride];
    }
    mean /= static_cast<double>(total);
    std::vector<double> x(total);
    std::vector<std::size_t> begin(firsts.size());
    for (std::size_t k = 0, at = 0; k < firsts.size(); ++k) {
        // begin[k] is where chain k starts in x, so that lag products stay inside one chain.
        begin[k] = at;
        for (std::size_t i = 0; i < counts[k]; ++i) x[at++] = firsts[k][i * stride] - mean;
    }
    // Autocovariance at a lag, divisor N within each chain (the estimator that keeps the
    // sequence positive definite), the chains weighted by their lengths.
    const auto autocovariance = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t k = 0; k < firsts.size(); ++k) {
            const double* v = x.data() + begin[k];
            // Testing i + lag rather than subtracting keeps the unsigned arithmetic from wrapping
            // when a chain is shorter than the lag; that chain then adds nothing.
            for (std::size_t i = 0; i + lag < counts[k]; ++i) sum += v[i] * v[i + lag];
        }
        return sum / static_cast<double>(total);
    };
    const double c0 = autocovariance(0);
    // The negated comparison catches NaN as well as a constant series, where c0 is 0.
    if (!(c0 > 0.0) || !std::isfinite(c0)) return kNaN;
    double sum = 0.0;
    double previous = std::numeric_limits<double>::infinity();
    // Both lags of a pair must exist in the longest chain: with 5 values the pairs are (0, 1) and
    // (2, 3), and lag 4 is left out.
    for (std::size_t m = 0; 2 * m + 1 < longest; ++m) {
        double pair = (m == 0 ? c0 : autocovariance(2 * m)) + autocovariance(2 * m + 1);
        if (!(pair > 0.0)) break;
        pair = std::min(pair, previous);
        previous = pair;
        sum += pair;
    }
    // Doubling the sum counts lag 0 twice, so one c0 comes off. For the values 1, -1, 1, -1 the
    // pairs are 0.25 and 0.25, c0 is 1 and tau comes to 0, which the floor below raises to 1/4.
    const double tau = (2.0 * sum - c0) / c0;
    return std::max(tau, 1.0 / static_cast<double>(total));
}

double mcmc_autocorrelation_time(const std::vector<double>& series) {
    return mcmc_autocorrelation_time(series.data(), series.size(), 1);
}

double mcmc_effective_size(double tau, std::size_t count) {
    return std::isfinite(tau) && tau > 0.0 ? static_cast<double>(count) / tau : kNaN;
}

double mcmc_t_ratio_error(double tau, std::size_t count) {
    return std::isfinite(tau) && tau > 0.0 && count > 0 ? std::sqrt(tau / static_cast<double>(count)) : kNaN;
}

double mcmc_rhat(const std::vector<std::vector<double>>& chains) {
    if (chains.size() < 2) return kNaN;
    std::size_t n = chains.front().size();
    for (const std::vector<double>& c : chains) n = std::min(n, c.size());
    if (n < 2) return kNaN;
    const auto k = static_cast<double>(chains.size());
    const auto len = static_cast<double>(n);
    std::vector<double> means;
    double within = 0.0;
    for (const std::vector<double>& c : chains) {
        double mean = 0.0;
        for (std::size_t i = 0; i < n; ++i) mean += c[i];
        mean /= len;
        double ss = 0.0;
        for (std::size_t i = 0; i < n; ++i) ss += (c[i] - mean) * (c[i] - mean);
        within += ss / (len - 1.0);
        means.push_back(mean);
    }
    within /= k;
    double grand = 0.0;
    for (double m : means) grand += m;
    grand /= k;
    double between = 0.0;
    for (double m : means) between += (m - grand) * (m - grand);
    // For chains {1, 3} and {3, 5} the means are 2 and 4, within is 2 and between is 4, so pooled
    // is 3 and the result sqrt(1.5), about 1.22.
    between *= len / (k - 1.0);
    if (!(within > 0.0)) return kNaN;
    const double pooled = (len - 1.0) / len * within + between / len;
    return std::sqrt(pooled / within);
}

bool mcmc_failure_is_noise(const std::vector<double>& t, const std::vector<double>& error, double limit,
                           double spread) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        // A t without a matching error counts as NaN and so fails the check; an empty t passes it.
        const double e = i < error.size() ? error[i] : kNaN;
        if (!std::isfinite(t[i]) || !std::isfinite(e)) return false;
        if (std::fabs(t[i]) > limit + spread * e) return false;
    }
    return true;
}

double mcmc_largest_finite(const std::vector<double>& values) {
    double worst = kNaN;
    for (double v : values) {
        // Written as a negation so that the first finite value replaces the initial NaN, with
        // which every comparison is false.
        if (std::isfinite(v) && !(v <= worst)) worst = v;
    }
    return worst;
}
