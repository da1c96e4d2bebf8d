#include "describe/geodesic_search.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "describe/describe.h"
#include "network/bits.h"

// An actor with few ties is expanded by its neighbour list, one with many by OR-ing its
// whole row into the next frontier: each costs min(ties, words) per visit. A level whose
// frontier holds only sparse actors touches no bit row at all, so long paths stay cheap.
void geodesic_search(int n, int words, const std::uint64_t* rows, Matrix<int>& geo) {
    if (geo.rows() != n || geo.cols() != n) geo = Matrix<int>(n, n, kNoGeodesic);
    if (n == 0) return;

    // Neighbour lists of the sparse actors (at most `words` ties each).
    std::vector<int> listStart(static_cast<std::size_t>(n) + 1, 0);
    std::vector<char> dense(static_cast<std::size_t>(n), 0);
    for (int v = 0; v < n; ++v) {
        const int count = bit_count(rows + static_cast<std::size_t>(v) * words, words);
        dense[v] = count > words ? 1 : 0;
        listStart[v + 1] = listStart[v] + (dense[v] ? 0 : count);
    }
    std::vector<int> list(static_cast<std::size_t>(listStart[n]));
    for (int v = 0; v < n; ++v) {
        if (dense[v]) continue;
        int at = listStart[v];
        bit_for_each(rows + static_cast<std::size_t>(v) * words, words, [&](int k) { list[at++] = k; });
    }

    std::vector<std::uint64_t> visited(static_cast<std::size_t>(words));
    std::vector<std::uint64_t> reach(static_cast<std::size_t>(words));
    std::vector<int> frontier;
    std::vector<int> next;
    frontier.reserve(static_cast<std::size_t>(n));
    next.reserve(static_cast<std::size_t>(n));

    for (int s = 0; s < n; ++s) {
        int* out = geo[s];
        std::fill(out, out + n, kNoGeodesic);
        out[s] = 0;
        std::fill(visited.begin(), visited.end(), 0);
        bit_set(visited.data(), s);
        frontier.assign(1, s);
        int distance = 0;
        while (!frontier.empty()) {
            ++distance;
            next.clear();
            bool anyDense = false;
            for (int v : frontier) {
                if (dense[v]) {
                    if (!anyDense) std::fill(reach.begin(), reach.end(), 0);
                    anyDense = true;
                    const std::uint64_t* row = rows + static_cast<std::size_t>(v) * words;
                    for (int w = 0; w < words; ++w) reach[w] |= row[w];
                    continue;
                }
                for (int at = listStart[v]; at < listStart[v + 1]; ++at) {
                    const int k = list[at];
                    if (bit_test(visited.data(), k)) continue;
                    bit_set(visited.data(), k);
                    out[k] = distance;
                    next.push_back(k);
                }
            }
            if (anyDense) {
                for (int w = 0; w < words; ++w) {
                    std::uint64_t fresh = reach[w] & ~visited[w];
                    visited[w] |= fresh;
                    while (fresh != 0) {
                        const int k = (w << 6) + std::countr_zero(fresh);
                        fresh &= fresh - 1;
                        out[k] = distance;
                        next.push_back(k);
                    }
                }
            }
            frontier.swap(next);
        }
    }
}
