#pragma once
// Binomial and multinomial variates from the engine's generator, the same on every
// platform (the algorithms of the standard libraries' distributions differ between them).
//
// Binomial(n, p), for p at most 1/2 (above, n less a draw with 1 - p):
//   - n p below 10: inversion, walking the probabilities P(k) = P(k - 1) x ((n + 1) s / k - s),
//     s = p / (1 - p), from P(0) = (1 - p)^n until a uniform number falls below their sum;
//     O(1 + n p) expected;
//   - n p from 10 on: transformed rejection with a decomposition (Hormann 1993), a hat of
//     the form a / (1/2 - |u|)^2 + b over the bulk, accepted at once in the box where the
//     hat lies under the distribution and otherwise against the exact log ratio of the
//     probabilities, log k! from Stirling's series with a table of its correction for k
//     below 10 (error below 1e-14); O(1) expected for every n and p.
// Each uniform number is (v + 1/2) / 2^52, v the upper 52 bits of two 30-bit values
// (rng_next30), so that it lies strictly inside (0, 1) and is exact in a double.
#include <cstdint>

#include "core/rng.h"

// A uniform number strictly inside (0, 1), in steps of 2^-52, from four draws.
double rng_uniform52(Rng& rng);

// log k! - ((k + 1/2) log(k + 1) - (k + 1) + log(2 pi) / 2): the correction to Stirling's
// formula at k + 1, from a table below 10 and the series 1/12m - 1/360m^3 + ... + 1/1188m^9
// beyond (m = k + 1). k >= 0.
double binomial_stirling_tail(double k);

// A Binomial(n, p) variate: 0 for n <= 0 or p <= 0 (or not a number), n for p >= 1.
// n up to 2^53. O(1) expected draws.
std::int64_t binomial_draw(Rng& rng, std::int64_t n, double p);

// The counts of n items over `states` categories of weights w[0..states-1] (not
// normalised; each finite and >= 0, their sum above 0): counts[s] ~ Binomial(n less the
// earlier counts, w[s] / (w[s] + ... + w[states - 1])), the last category taking the
// rest. The suffix sums are formed directly, not by subtraction. O(states) expected
// draws; `suffix` is scratch space of `states` entries, so that nothing is allocated.
void multinomial_draw(Rng& rng, std::int64_t n, const double* w, int states, std::int64_t* counts,
                      double* suffix);
