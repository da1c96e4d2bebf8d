#include "core/binomial_draw.h"

#include <cmath>

#include "core/wide_draws.h"

namespace {

// binomial_stirling_tail(k) for k = 0 to 9.
constexpr double kStirlingTail[10] = {
    0.08106146679532726, 0.04134069595540929, 0.02767792568499834, 0.02079067210376509,
    0.01664469118982119, 0.01387612882307075, 0.01189670994589177, 0.01041126526197209,
    0.009255462182712733, 0.008330563433362871,
};

// Where inversion gives way to the rejection method.
constexpr double kInversionMean = 10.0;

// Inversion for p <= 1/2 and n p < 10. A uniform number that the probabilities, summed in
// floating point, fail to reach (once in about 2^52 draws at most) is drawn again.
std::int64_t binomial_inversion(Rng& rng, std::int64_t n, double p) {
    const double s = p / (1.0 - p);
    const double a = (static_cast<double>(n) + 1.0) * s;
    const double first = std::exp(static_cast<double>(n) * std::log1p(-p));
    for (;;) {
        double u = rng_uniform52(rng);
        double r = first;
        std::int64_t k = 0;
        for (;;) {
            if (u <= r) return k;
            u -= r;
            ++k;
            if (k > n) break;
            r *= a / static_cast<double>(k) - s;
            if (!(r > 0.0)) break;
        }
    }
}

// Transformed rejection for p <= 1/2 and n p >= 10: k = floor((2a / us + b) u + c) with
// u uniform on (-1/2, 1/2) and us = 1/2 - |u|; (u, v) in the box us >= 0.07, v <= v_r
// lies under the distribution and is taken at once (about 86% of draws at large n p);
// elsewhere v scaled to the hat is tested against the log of P(k) / P(m), m the mode.
std::int64_t binomial_rejection(Rng& rng, std::int64_t n, double p) {
    const double nd = static_cast<double>(n);
    const double q = 1.0 - p;
    const double spq = std::sqrt(nd * p * q);
    const double b = 1.15 + 2.53 * spq;
    const double a = -0.0873 + 0.0248 * b + 0.01 * p;
    const double c = nd * p + 0.5;
    const double vr = 0.92 - 4.2 / b;
    const double r = p / q;
    const double alpha = (2.83 + 5.1 / b) * spq;
    const double m = std::floor((nd + 1.0) * p);
    // The part of log P(m) / P(k) that does not depend on k.
    const double base = (m + 0.5) * std::log((m + 1.0) / (r * (nd - m + 1.0))) + binomial_stirling_tail(m) +
                        binomial_stirling_tail(nd - m);
    for (;;) {
        const double u = rng_uniform52(rng) - 0.5;
        double v = rng_uniform52(rng);
        const double us = 0.5 - std::fabs(u);
        const double k = std::floor((2.0 * a / us + b) * u + c);
        if (us >= 0.07 && v <= vr) return static_cast<std::int64_t>(k);
        if (k < 0.0 || k > nd) continue;
        v = std::log(v * alpha / (a / (us * us) + b));
        const double bound = base + (nd + 1.0) * std::log((nd - m + 1.0) / (nd - k + 1.0)) +
                             (k + 0.5) * std::log(r * (nd - k + 1.0) / (k + 1.0)) - binomial_stirling_tail(k) -
                             binomial_stirling_tail(nd - k);
        if (v <= bound) return static_cast<std::int64_t>(k);
    }
}

}  // namespace

double rng_uniform52(Rng& rng) {
    const std::uint64_t high = rng_next30(rng);
    const std::uint64_t low = rng_next30(rng);
    const std::uint64_t v = ((high << 30) | low) >> 8;  // 52 bits
    return (static_cast<double>(v) + 0.5) * 0x1p-52;
}

double binomial_stirling_tail(double k) {
    if (k < 10.0) return kStirlingTail[static_cast<int>(k)];
    const double m = k + 1.0;
    const double mm = 1.0 / (m * m);
    return (1.0 / 12.0 - (1.0 / 360.0 - (1.0 / 1260.0 - (1.0 / 1680.0 - mm / 1188.0) * mm) * mm) * mm) / m;
}

std::int64_t binomial_draw(Rng& rng, std::int64_t n, double p) {
    if (n <= 0 || !(p > 0.0)) return 0;
    if (p >= 1.0) return n;
    // 1 - p is exact for p in [1/2, 1).
    if (p > 0.5) return n - binomial_draw(rng, n, 1.0 - p);
    if (static_cast<double>(n) * p < kInversionMean) return binomial_inversion(rng, n, p);
    return binomial_rejection(rng, n, p);
}

void multinomial_draw(Rng& rng, std::int64_t n, const double* w, int states, std::int64_t* counts,
                      double* suffix) {
    double sum = 0.0;
    for (int s = states - 1; s >= 0; --s) {
        sum += w[s];
        suffix[s] = sum;
    }
    std::int64_t left = n;
    for (int s = 0; s < states; ++s) {
        if (s == states - 1) {
            counts[s] = left;
            break;
        }
        const double share = suffix[s] > 0.0 ? w[s] / suffix[s] : 0.0;
        counts[s] = binomial_draw(rng, left, share);
        left -= counts[s];
    }
}
