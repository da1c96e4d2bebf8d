#include "describe/geodesic_search.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "describe/describe.h"
#include "network/bits.h"

// Each level of a search runs in one of two directions, whichever looks cheaper:
//   - forward: every frontier actor hands on its ties; one with at most words / 4 ties by
//     its neighbour list, one with more by OR-ing its whole row into the next frontier;
//   - backward: every actor not yet reached looks for one tie from the frontier in its
//     in-row, stopping at the first word that has one. This wins once the frontier is wide,
//     as on the second level of a dense network.
// The choice compares the ties leaving the frontier with the ties into the actors not yet
// reached; when no tie leads into them the search ends at once.
void geodesic_search(int n, int words, const std::uint64_t* rows, const std::uint64_t* inRows, Matrix<int>& geo) {
    if (geo.rows() != n || geo.cols() != n) geo = Matrix<int>(n, n, kNoGeodesic);
    if (n == 0) return;
    auto row_of = [&](const std::uint64_t* base, int v) { return base + static_cast<std::size_t>(v) * words; };

    std::vector<std::int64_t> outCount(static_cast<std::size_t>(n));
    std::vector<std::int64_t> inCount(static_cast<std::size_t>(n));
    std::int64_t totalIn = 0;
    std::vector<int> listStart(static_cast<std::size_t>(n) + 1, 0);
    std::vector<char> dense(static_cast<std::size_t>(n), 0);
    for (int v = 0; v < n; ++v) {
        outCount[v] = bit_count(row_of(rows, v), words);
        inCount[v] = bit_count(row_of(inRows, v), words);
        totalIn += inCount[v];
        dense[v] = outCount[v] * 4 > words ? 1 : 0;
        listStart[v + 1] = listStart[v] + (dense[v] ? 0 : static_cast<int>(outCount[v]));
    }
    // Neighbour lists of the sparse actors.
    std::vector<int> list(static_cast<std::size_t>(listStart[n]));
    for (int v = 0; v < n; ++v) {
        if (dense[v]) continue;
        int at = listStart[v];
        bit_for_each(row_of(rows, v), words, [&](int k) { list[at++] = k; });
    }
    const std::uint64_t lastWordMask = (n & 63) != 0 ? (std::uint64_t{1} << (n & 63)) - 1 : ~std::uint64_t{0};

    std::vector<std::uint64_t> visited(static_cast<std::size_t>(words));
    std::vector<std::uint64_t> reach(static_cast<std::size_t>(words));
    std::vector<std::uint64_t> frontierBits(static_cast<std::size_t>(words));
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
        std::int64_t frontierOut = outCount[s];
        std::int64_t unvisitedIn = totalIn - inCount[s];
        int distance = 0;
        while (!frontier.empty() && unvisitedIn > 0 && frontierOut > 0) {
            ++distance;
            next.clear();
            if (frontierOut * 14 > unvisitedIn) {
                std::fill(frontierBits.begin(), frontierBits.end(), 0);
                for (int v : frontier) bit_set(frontierBits.data(), v);
                for (int w = 0; w < words; ++w) {
                    std::uint64_t open = ~visited[w] & (w == words - 1 ? lastWordMask : ~std::uint64_t{0});
                    while (open != 0) {
                        const int k = (w << 6) + std::countr_zero(open);
                        open &= open - 1;
                        const std::uint64_t* in = row_of(inRows, k);
                        for (int x = 0; x < words; ++x) {
                            if ((in[x] & frontierBits[x]) != 0) {
                                next.push_back(k);
                                break;
                            }
                        }
                    }
                }
                for (int k : next) {
                    bit_set(visited.data(), k);
                    out[k] = distance;
                }
            } else {
                bool anyDense = false;
                for (int v : frontier) {
                    if (dense[v]) {
                        if (!anyDense) std::fill(reach.begin(), reach.end(), 0);
                        anyDense = true;
                        const std::uint64_t* row = row_of(rows, v);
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
            }
            frontierOut = 0;
            for (int k : next) {
                frontierOut += outCount[k];
                unvisitedIn -= inCount[k];
            }
            frontier.swap(next);
        }
    }
}
