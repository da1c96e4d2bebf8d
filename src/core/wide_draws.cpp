#include "core/wide_draws.h"

#include <cmath>

namespace {

// Walks the pairs of n actors in row-major order, row i holding rowLength(i) pairs whose
// column c (0-based within the row) stands for the actor column(i, c), and collects every
// pair a geometric gap picks.
template <typename RowLength, typename Column>
std::vector<std::pair<int, int>> walk_pairs(Rng& rng, int n, double density, long long total, RowLength rowLength,
                                            Column column) {
    rng.reseed();
    std::vector<std::pair<int, int>> ties;
    if (n < 2 || total <= 0 || !(density > 0.0)) return ties;
    if (density >= 1.0) {
        ties.reserve(static_cast<std::size_t>(total));
        for (int i = 0; i < n; ++i)
            for (long long c = 0; c < rowLength(i); ++c) ties.emplace_back(i, column(i, c));
        return ties;
    }
    ties.reserve(static_cast<std::size_t>(static_cast<double>(total) * density * 1.05 + 16.0));
    const double logKeep = std::log1p(-density);
    long long index = -1;  // pair index of the last tie
    int i = 0;
    long long c = -1;      // its column within row i
    for (;;) {
        const double gap = std::floor(std::log(rng_uniform30(rng)) / logKeep);
        // The step to the next tie is gap + 1; past the last pair the walk ends.
        if (gap >= static_cast<double>(total - 1 - index)) break;
        const long long step = static_cast<long long>(gap) + 1;
        index += step;
        c += step;
        while (c >= rowLength(i)) {
            c -= rowLength(i);
            ++i;
        }
        ties.emplace_back(i, column(i, c));
    }
    return ties;
}

}  // namespace

std::vector<std::pair<int, int>> random_sparse_arcs(Rng& rng, int n, double density) {
    const long long total = static_cast<long long>(n) * (n - 1);
    return walk_pairs(
        rng, n, density, total, [n](int) { return static_cast<long long>(n - 1); },
        [](int i, long long c) { return static_cast<int>(c < i ? c : c + 1); });
}

std::vector<std::pair<int, int>> random_sparse_edges(Rng& rng, int n, double density) {
    const long long total = static_cast<long long>(n) * (n - 1) / 2;
    return walk_pairs(
        rng, n, density, total, [n](int i) { return static_cast<long long>(n - 1 - i); },
        [](int i, long long c) { return static_cast<int>(i + 1 + c); });
}
