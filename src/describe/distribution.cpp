#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "describe/describe.h"

// The moments are taken over the counts directly, without expanding the list; the list is
// cut at n values as the expansion would be. Two passes (mean, then deviations) keep a
// distribution of equal values at exactly 0 deviation.
Spread distribution_spread(std::span<const int> distribution, int n) {
    Spread spread;
    const std::int64_t cap = std::max(n, 0);
    std::int64_t length = 0;
    double sum = 0.0;
    std::vector<std::int64_t> taken(distribution.size(), 0);
    for (std::size_t d = 0; d < distribution.size() && length < cap; ++d) {
        const std::int64_t count = std::min<std::int64_t>(std::max(distribution[d], 0), cap - length);
        taken[d] = count;
        length += count;
        sum += static_cast<double>(count) * static_cast<double>(d);
    }
    if (length == 0) return spread;
    const double mean = sum / static_cast<double>(length);
    double squares = 0.0;
    double cubes = 0.0;
    for (std::size_t d = 0; d < taken.size(); ++d) {
        if (taken[d] == 0) continue;
        const double dev = static_cast<double>(d) - mean;
        squares += static_cast<double>(taken[d]) * dev * dev;
        cubes += static_cast<double>(taken[d]) * dev * dev * dev;
    }
    spread.sd = std::sqrt(squares / static_cast<double>(length));
    // A list of equal values has no skew to speak of: 0 rather than 0 / 0.
    if (spread.sd > 0.0) {
        spread.skew = cubes / static_cast<double>(length) / spread.sd / spread.sd / spread.sd;
    }
    return spread;
}

namespace {

template <typename Count>
std::vector<int> quartiles_of(std::span<const Count> geodesicDist, int q) {
    std::vector<int> quartiles(static_cast<std::size_t>(std::max(q, 0)), 0);
    std::int64_t total = 0;
    for (Count count : geodesicDist) total += std::max<std::int64_t>(count, 0);
    if (total == 0) return quartiles;
    for (int t = 1; t <= q; ++t) {
        const double fraction = static_cast<double>(t) / static_cast<double>(q);
        std::int64_t index = static_cast<std::int64_t>(std::trunc(fraction * static_cast<double>(total - 1)));
        index = std::clamp<std::int64_t>(index, 0, total - 1);
        // The element at `index` of the sorted list: the first entry whose running total
        // passes it.
        std::int64_t running = 0;
        for (std::size_t e = 0; e < geodesicDist.size(); ++e) {
            running += std::max<std::int64_t>(geodesicDist[e], 0);
            if (running > index) {
                quartiles[static_cast<std::size_t>(t - 1)] = static_cast<int>(e) + 1;
                break;
            }
        }
    }
    return quartiles;
}

}  // namespace

std::vector<int> geodesic_quartiles(std::span<const int> geodesicDist, int q) { return quartiles_of(geodesicDist, q); }

std::vector<int> geodesic_quartiles(std::span<const std::int64_t> geodesicDist, int q) {
    return quartiles_of(geodesicDist, q);
}

std::vector<int> geodesic_quartiles(const Digraph& g, int q) { return geodesic_quartiles(g.geodesicDist, q); }

std::vector<int> geodesic_quartiles(const Graph& g, int q) { return geodesic_quartiles(g.geodesicDist, q); }
