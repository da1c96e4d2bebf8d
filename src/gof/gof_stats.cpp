// The small numerical routines of the goodness-of-fit report and the further features of
// one network.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "describe/describe.h"
#include "describe/network_description.h"
#include "gof/gof.h"

// Sizes everything from the three counts: values gets statistics + features by samples, observed
// gets one zero for each of the statistics + features, and each quartiles matrix gets 4 by
// samples. The counts must not be negative, since the cast to std::size_t would turn a negative
// sum into a huge length.
GofSample gof_sample_create(int statistics, int features, int samples) {
    GofSample s;
    s.statistics = statistics;
    s.features = features;
    s.samples = samples;
    s.values = matrix_alloc_double(statistics + features, samples, 0.0);
    s.observed.assign(static_cast<std::size_t>(statistics + features), 0.0);
    for (Matrix<int>& q : s.quartiles) q = matrix_alloc_int(4, samples, 0);
    return s;
}

double mean_double(std::span<const double> x) {
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (double v : x) sum += v;
    return sum / static_cast<double>(x.size());
}

// Divides by n - 1, so fewer than two values give 0 instead of a division by zero. For {1, 3} the
// mean is 2, the squares sum to 2 and the result is 2 / 1 = 2.
double sample_variance_double(std::span<const double> x) {
    if (x.size() < 2) return 0.0;
    const double mean = mean_double(x);
    double squares = 0.0;
    for (double v : x) squares += (v - mean) * (v - mean);
    return squares / static_cast<double>(x.size() - 1);
}

// Divides by n, unlike sample_variance_double: {1, 3} gives sqrt(2 / 2) = 1. The sum is kept in
// double, so large ints cannot overflow it.
double population_sd_int(std::span<const int> x) {
    if (x.empty()) return 0.0;
    double sum = 0.0;
    for (int v : x) sum += v;
    const double mean = sum / static_cast<double>(x.size());
    double squares = 0.0;
    for (int v : x) squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(x.size()));
}

// Third central moment over the cube of the population deviation. For {0, 0, 3} the mean is 1, the
// cubes sum to -1 - 1 + 8 = 6, and 6 / 3 over sqrt(2) cubed is about 0.71.
double skewness_int(std::span<const int> x) {
    const double sd = population_sd_int(x);
    // Equal values have no skew to speak of: 0 rather than 0 / 0, as in the descriptive
    // statistics.
    if (!(sd > 0.0)) return 0.0;
    double sum = 0.0;
    for (int v : x) sum += v;
    const double mean = sum / static_cast<double>(x.size());
    double cubes = 0.0;
    for (int v : x) cubes += (v - mean) * (v - mean) * (v - mean);
    return cubes / static_cast<double>(x.size()) / sd / sd / sd;
}

// Both bounds are inclusive and are clamped to the span: with five elements, lo = -2 and hi = 9
// sort positions 0 to 4. An empty span makes last -1 and returns early.
void sort_ascending_int(std::span<int> x, int lo, int hi) {
    const std::int64_t size = static_cast<std::int64_t>(x.size());
    const std::int64_t first = std::max<std::int64_t>(lo, 0);
    const std::int64_t last = std::min<std::int64_t>(hi, size - 1);
    if (first >= last) return;
    // Any ascending sort of ints gives the same array; this one is O(m log m).
    std::sort(x.begin() + first, x.begin() + last + 1);
}

namespace {

// Both comparisons are strict, so values equal to v count on neither side: for {1, 2, 2, 3} and v
// = 2 the fractions below and above are 0.25 each.
float fraction_where(std::span<const int> x, int v, bool below) {
    if (x.empty()) return 0.0f;
    std::int64_t count = 0;
    for (int value : x) {
        if (below ? value < v : value > v) ++count;
    }
    return static_cast<float>(count) / static_cast<float>(x.size());
}

}  // namespace

float fraction_below(std::span<const int> x, int v) { return fraction_where(x, v, true); }
float fraction_above(std::span<const int> x, int v) { return fraction_where(x, v, false); }

GofRowSummary gof_row_summary(std::span<const double> row) {
    GofRowSummary s;
    if (row.empty()) return s;
    // A row of equal samples has that value as its mean and no deviation, exactly: summing
    // would leave a rounding residue that turns 0/0 into a huge t-ratio.
    if (std::all_of(row.begin(), row.end(), [&](double v) { return v == row.front(); })) {
        s.mean = row.front();
        return s;
    }
    s.mean = mean_double(row);
    s.sd = std::sqrt(sample_variance_double(row));
    return s;
}

// With no spread the ratio is decided by the deviation alone: observed 5 against mean 5 gives 0,
// observed 6 gives plus infinity and observed 4 minus infinity.
double gof_t_ratio(double observed, double mean, double sd) {
    const double deviation = observed - mean;
    if (sd > 0.0) return deviation / sd;
    if (deviation == 0.0) return 0.0;
    return deviation > 0.0 ? std::numeric_limits<double>::infinity()
                           : -std::numeric_limits<double>::infinity();
}

namespace {

template <typename Count>
std::array<int, 4> quartiles_of(const std::vector<Count>& geodesicDist) {
    // The four reads below need geodesic_quartiles to return at least four values.
    const std::vector<int> q = geodesic_quartiles(std::span<const Count>(geodesicDist), 4);
    return {q[0], q[1], q[2], q[3]};
}

// The directed features from the degree distributions and the clustering.
void directed_features(const std::vector<int>& inDist, const std::vector<int>& outDist, int n,
                       const DigraphClustering& c, std::span<double> out) {
    const Spread in = distribution_spread(inDist, n);
    const Spread outd = distribution_spread(outDist, n);
    out[0] = in.sd;
    out[1] = in.skew;
    out[2] = outd.sd;
    out[3] = outd.skew;
    out[4] = c.cto;
    out[5] = c.cti;
    out[6] = c.ctm;
    out[7] = c.ccm;
}

void undirected_features(const std::vector<int>& degreeDist, const std::vector<double>& localClustering, int n,
                         double global, std::span<double> out) {
    const Spread d = distribution_spread(degreeDist, n);
    // Limits the mean and variance to the first n entries, or to fewer if the vector is shorter. A
    // negative n counts as 0, which leaves an empty span and makes both features 0.
    const std::span<const double> local(localClustering.data(),
                                        std::min<std::size_t>(localClustering.size(),
                                                              static_cast<std::size_t>(std::max(n, 0))));
    out[0] = d.sd;
    out[1] = d.skew;
    out[2] = global;
    out[3] = mean_double(local);
    out[4] = sample_variance_double(local);
}

}  // namespace

std::array<int, 4> gof_geodesic_quartiles(const NetworkDescription& d) { return quartiles_of(d.geodesicDist); }

// The caller's span needs room for 8 values when the network is directed and 5 when it is not; the
// helpers write to fixed slots.
void gof_features(const NetworkDescription& d, std::span<double> out) {
    if (d.directed) {
        directed_features(d.inDegreeDist, d.outDegreeDist, d.n, d.clustering, out);
    } else {
        undirected_features(d.degreeDist, d.localClustering, d.n, d.globalClustering, out);
    }
}
