#pragma once
// How much a Markov chain's output tells: the integrated autocorrelation time of a series
// of sampled statistics, its effective sample size, the Monte Carlo error of a t-ratio and
// the between-chain diagnostic (R-hat).
//
// A chain of N correlated draws of a statistic carries as much about its mean as N / tau
// independent draws would, tau being the integrated autocorrelation time
//     tau = 1 + 2 (rho_1 + rho_2 + ...),
// rho_k the autocorrelation at lag k. The mean's standard error is then sd x sqrt(tau / N),
// so a t-ratio (obs - mean) / sd has the Monte Carlo error sqrt(tau / N) in its own units.
#include <cstddef>
#include <vector>

// tau of one series by the initial monotone sequence estimator: the sums of pairs of
// autocovariances G_m = c_2m + c_2m+1 are added while they stay positive and are made
// non-increasing, tau = (2 (G_0 + G_1 + ...) - c_0) / c_0. At least 1 for a series of
// independent draws (up to noise; the result is never below 1 / N). NaN for fewer than 4
// values or a series that never varies. Reads `count` values `stride` apart from `first`.
// O(N x the lags needed), at most O(N^2 / 2).
double mcmc_autocorrelation_time(const double* first, std::size_t count, std::size_t stride = 1);
double mcmc_autocorrelation_time(const std::vector<double>& series);

// tau of K chains of one statistic together, each of `count` values `stride` apart from
// firsts[k]: every chain is centred on the mean of all of them, the autocovariances at each
// lag are averaged over the chains, and the initial monotone sequence runs on the
// averages. Centring each chain on its own mean would take about tau / N of the variance
// off every autocovariance and shorten tau by about 6 tau / N (a third for chains ten
// times tau long); the common mean takes a K-th of that. Chains that sample the same
// distribution estimate tau about as well as one chain of K N draws; chains about
// different means read as strongly correlated, which is what they are to their pooled
// mean. One chain gives mcmc_autocorrelation_time. NaN for no chain, fewer than 4 values
// or no variation.
double mcmc_autocorrelation_time_pooled(const std::vector<const double*>& firsts, std::size_t count,
                                        std::size_t stride = 1);
// The same for chains of counts[k] values each; every chain's autocovariances have the
// divisor of its own length and the chains weigh by their lengths. NaN as above, and when
// the longest chain has fewer than 4 values.
double mcmc_autocorrelation_time_pooled(const std::vector<const double*>& firsts,
                                        const std::vector<std::size_t>& counts, std::size_t stride = 1);

// N / tau; NaN when tau is.
double mcmc_effective_size(double tau, std::size_t count);

// The Monte Carlo error of a t-ratio from N draws with autocorrelation time tau:
// sqrt(tau / N), in units of the statistic's standard deviation. NaN when tau is.
double mcmc_t_ratio_error(double tau, std::size_t count);

// The potential scale reduction factor R-hat of K chains (K >= 2) of one statistic, each of
// `chains[k]` values (the shortest length is used for all): sqrt(((N - 1) / N W + B / N) / W)
// with W the mean within-chain variance and B N times the variance of the chain means.
// Near 1 when the chains sample the same distribution. NaN for fewer than 2 chains, fewer
// than 2 values per chain, or W = 0.
double mcmc_rhat(const std::vector<std::vector<double>>& chains);

// Whether a failed convergence check is noise or distance: noise when every |t| lies within
// `spread` Monte Carlo errors of the limit (|t| <= limit + spread x error), so that a run at
// the solution could have given it; distance otherwise. t and error in parameter order.
bool mcmc_failure_is_noise(const std::vector<double>& t, const std::vector<double>& error, double limit,
                           double spread = 2.0);

// The largest finite value; NaN when there is none.
double mcmc_largest_finite(const std::vector<double>& values);
