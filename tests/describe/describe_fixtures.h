#pragma once
// Builders and brute-force references for the descriptive-statistics tests: seeded random
// networks, Floyd-Warshall geodesics and a triad census by canonical form over all
// triples. Networks from tie lists, temporary directories and the memory console come from
// the shared test support.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "describe/describe.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "core/rng.h"
#include "network_builders.h"
#include "test_support.h"

namespace desctest {

using namespace testsupport;

// A random digraph in which every actor sends with its own probability (so sparse and
// dense rows mix) and every arc is returned with probability `reciprocity`.
inline Digraph random_digraph(std::uint32_t seed, int n, double density, double reciprocity) {
    Rng rng;
    rng.seed(seed);
    Digraph g = digraph_create(n, 0);
    for (int i = 0; i < n; ++i) {
        const double own = density * 2.0 * rng_uniform(rng);
        for (int j = 0; j < n; ++j) {
            if (i == j || !rng_accept(rng, own)) continue;
            add_tie(g, i, j);
            if (rng_accept(rng, reciprocity)) add_tie(g, j, i);
        }
    }
    return g;
}

inline Graph random_graph(std::uint32_t seed, int n, double density) {
    Rng rng;
    rng.seed(seed);
    Graph g = graph_create(n, 0);
    for (int i = 0; i < n; ++i) {
        const double own = density * 2.0 * rng_uniform(rng);
        for (int j = i + 1; j < n; ++j) {
            if (rng_accept(rng, own)) add_tie(g, i, j);
        }
    }
    return g;
}

// Floyd-Warshall over the adjacency test `tie(i, j)`, 9999 for no path.
template <typename Tie>
std::vector<std::vector<int>> floyd_warshall(int n, Tie tie) {
    std::vector<std::vector<int>> d(n, std::vector<int>(n, kNoGeodesic));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j) d[i][j] = 0;
            else if (tie(i, j)) d[i][j] = 1;
        }
    }
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (d[i][j] > d[i][k] + d[k][j]) d[i][j] = d[i][k] + d[k][j];
    return d;
}

// Triad types in census order, each by one arc list on actors A = 0, B = 1, C = 2.
inline const std::array<Ties, 16>& triad_patterns() {
    static const std::array<Ties, 16> patterns = {{
        {{0, 1}, {1, 0}, {1, 2}, {2, 1}, {0, 2}, {2, 0}},  // 300
        {{0, 1}, {1, 2}, {2, 1}, {0, 2}, {2, 0}},          // 210: A->B, B<->C, A<->C
        {{0, 1}, {1, 2}, {0, 2}, {2, 0}},                  // 120C: A->B->C, A<->C
        {{1, 0}, {1, 2}, {0, 2}, {2, 0}},                  // 120D: A<-B->C, A<->C
        {{0, 1}, {2, 1}, {0, 2}, {2, 0}},                  // 120U: A->B<-C, A<->C
        {{0, 1}, {1, 0}, {1, 2}, {2, 1}},                  // 201: A<->B<->C
        {{0, 1}, {1, 0}, {2, 1}},                          // 111D: A<->B<-C
        {{0, 1}, {1, 0}, {1, 2}},                          // 111U: A<->B->C
        {{0, 1}, {2, 1}, {0, 2}},                          // 030T: A->B<-C, A->C
        {{1, 0}, {2, 1}, {0, 2}},                          // 030C: A<-B<-C, A->C
        {{0, 1}, {1, 0}},                                  // 102
        {{1, 0}, {1, 2}},                                  // 021D: A<-B->C
        {{0, 1}, {1, 2}},                                  // 021C: A->B->C
        {{0, 1}, {2, 1}},                                  // 021U: A->B<-C
        {{0, 1}},                                          // 012
        {},                                                // 003
    }};
    return patterns;
}

// The smallest 6-bit arc code of a triad over the six orderings of its actors.
template <typename Tie>
int canonical_triad_code(int a, int b, int c, Tie tie) {
    std::array<int, 3> v = {a, b, c};
    std::sort(v.begin(), v.end());
    int best = 64;
    do {
        const int code = (tie(v[0], v[1]) << 0) | (tie(v[1], v[0]) << 1) | (tie(v[0], v[2]) << 2) |
                         (tie(v[2], v[0]) << 3) | (tie(v[1], v[2]) << 4) | (tie(v[2], v[1]) << 5);
        best = std::min(best, code);
    } while (std::next_permutation(v.begin(), v.end()));
    return best;
}

// Census by visiting every triple: the arc code of each triple, looked up in a table that
// gives every one of the 64 codes the type of its canonical form.
inline std::array<std::int64_t, 16> brute_triad_census(const Digraph& g) {
    static const std::array<int, 64> typeOfCode = [] {
        std::array<int, 64> typeOfCanonical;
        typeOfCanonical.fill(-1);
        for (int t = 0; t < 16; ++t) {
            const Ties& arcs = triad_patterns()[t];
            auto tie = [&](int x, int y) {
                return std::find(arcs.begin(), arcs.end(), std::pair{x, y}) != arcs.end() ? 1 : 0;
            };
            typeOfCanonical[canonical_triad_code(0, 1, 2, tie)] = t;
        }
        std::array<int, 64> table{};
        for (int code = 0; code < 64; ++code) {
            auto tie = [&](int x, int y) {
                const int bit = x == 0 ? (y == 1 ? 0 : 2) : x == 1 ? (y == 0 ? 1 : 4) : (y == 0 ? 3 : 5);
                return (code >> bit) & 1;
            };
            table[code] = typeOfCanonical[canonical_triad_code(0, 1, 2, tie)];
        }
        return table;
    }();
    std::array<std::int64_t, 16> census{};
    auto tie = [&](int x, int y) { return g.has(x, y) ? 1 : 0; };
    for (int a = 0; a < g.n; ++a) {
        for (int b = a + 1; b < g.n; ++b) {
            const int ab = tie(a, b) | (tie(b, a) << 1);
            for (int c = b + 1; c < g.n; ++c) {
                const int code = ab | (tie(a, c) << 2) | (tie(c, a) << 3) | (tie(b, c) << 4) | (tie(c, b) << 5);
                ++census[typeOfCode[code]];
            }
        }
    }
    return census;
}

}  // namespace desctest
