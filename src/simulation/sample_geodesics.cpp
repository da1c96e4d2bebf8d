/*
 * Computes the shortest path lengths between all ordered pairs of actors by breadth-first search,
 * running up to 64 searches at once in the bits of one word per actor. The bit rows are first
 * flattened into neighbour lists, which every batch of searches then reuses.
 */
#include "simulation/sample_geodesics.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "describe/describe.h"
#include "network/bits.h"

// Row v starts at rows + v * words, and its set bits must be below n because they index the
// per-actor masks. Afterwards geo[u][k] is the distance from u to k, 0 on the diagonal and
// kNoGeodesic where no path leads.
void simulation_geodesics(int n, int words, const std::uint64_t* rows, Matrix<int>& geo) {
    if (geo.rows() != n || geo.cols() != n) {
        geo = Matrix<int>(n, n, kNoGeodesic);
    } else {
        geo.fill(kNoGeodesic);
    }
    if (n == 0) return;

    // Out-neighbour lists, so that a level visits ties rather than whole rows.
    std::vector<int> start(static_cast<std::size_t>(n) + 1, 0);
    for (int v = 0; v < n; ++v) {
        // Running totals: out-degrees 2, 0, 3 give start 0, 2, 2, 5, so actor 1 has an empty
        // range.
        start[v + 1] = start[v] + bit_count(rows + static_cast<std::size_t>(v) * words, words);
    }
    std::vector<int> ties(static_cast<std::size_t>(start[n]));
    for (int v = 0; v < n; ++v) {
        int at = start[v];
        bit_for_each(rows + static_cast<std::size_t>(v) * words, words, [&](int k) { ties[at++] = k; });
    }

    // Bit b of an actor's mask stands for the search from actor base + b.
    std::vector<std::uint64_t> seen(static_cast<std::size_t>(n));
    std::vector<std::uint64_t> frontier(static_cast<std::size_t>(n));
    std::vector<std::uint64_t> next(static_cast<std::size_t>(n));
    for (int base = 0; base < n; base += 64) {
        const int sources = std::min(64, n - base);
        std::fill(seen.begin(), seen.end(), 0);
        std::fill(frontier.begin(), frontier.end(), 0);
        for (int b = 0; b < sources; ++b) {
            // Marking the source as seen keeps a cycle back to it from overwriting its 0.
            seen[base + b] = frontier[base + b] = std::uint64_t{1} << b;
            geo[base + b][base + b] = 0;
        }
        for (int level = 1;; ++level) {
            std::fill(next.begin(), next.end(), 0);
            for (int v = 0; v < n; ++v) {
                const std::uint64_t f = frontier[v];
                if (f == 0) continue;
                for (int at = start[v]; at < start[v + 1]; ++at) next[ties[at]] |= f;
            }
            bool reached = false;
            for (int k = 0; k < n; ++k) {
                // Dropping searches that were here before makes the first level to arrive, the
                // shortest, the one that is stored.
                std::uint64_t fresh = next[k] & ~seen[k];
                frontier[k] = fresh;
                if (fresh == 0) continue;
                reached = true;
                seen[k] |= fresh;
                while (fresh != 0) {
                    const int b = std::countr_zero(fresh);
                    fresh &= fresh - 1;
                    geo[base + b][k] = level;
                }
            }
            // Every further level needs a newly seen bit, so the loop ends even on cycles.
            if (!reached) break;
        }
    }
}
