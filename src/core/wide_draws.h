#pragma once
// Draws over ranges wider than one draw of the generator reaches, and random sparse
// networks drawn with work in proportion to their ties.
//
// One draw gives 32,768 values. Where a choice has at most that many values, the wide draws
// below are the one-draw formulas of rng.h exactly (the same value from the same single
// draw), so runs of the sizes one draw covers keep every draw as it was. Beyond, a choice
// is made from exactly two draws, v = first x 32768 + second, uniform on 0 to 2^30 - 1,
// scaled the same way as its one-draw formula: the remainder of v divided by m, or the
// integer part of v / 2^30 x m. Either reaches every value of the range; no value is more
// likely than another by more than m / 2^30 relative (below 0.1% up to a million values),
// the same kind of unevenness the one-draw formulas have for a range that does not divide
// 32,768. Exactly two draws are made for every such choice, never a variable number, so the
// sequence of draws of a run does not depend on the values drawn.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/rng.h"

// Number of values one draw reaches.
inline constexpr int kRngRange = Rng::kMax + 1;

// 30 bits from two draws: 0 to 2^30 - 1.
inline std::uint32_t rng_next30(Rng& rng) {
    const auto high = static_cast<std::uint32_t>(rng.next());
    return (high << 15) | static_cast<std::uint32_t>(rng.next());
}

// rng_mod for m up to 32768; the remainder of a two-draw value divided by m beyond.
inline int rng_mod_wide(Rng& rng, int m) {
    if (m <= kRngRange) return rng_mod(rng, m);
    return static_cast<int>(rng_next30(rng) % static_cast<std::uint32_t>(m));
}

// rng_scaled for m up to 32768; the integer part of a two-draw value / 2^30 x m beyond.
inline int rng_scaled_wide(Rng& rng, int m) {
    if (m <= kRngRange) return rng_scaled(rng, m);
    return static_cast<int>(rng_next30(rng) * (1.0 / 1073741824.0) * m);
}

// Uniform on (0, 1] from two draws, in steps of 2^-30.
inline double rng_uniform30(Rng& rng) { return (rng_next30(rng) + 1.0) * (1.0 / 1073741824.0); }

// Bernoulli random networks of the given density, drawn tie by tie: the gap to the next
// tie in row-major pair order is geometric, floor(log u / log(1 - density)) with u from
// rng_uniform30 (two draws per tie, plus two for the gap that runs past the last pair), so
// the work is O(n + ties). The generator is reseeded first, as for the dense random
// networks. A density of 0 or below (or not a number) gives no tie, 1 or above every tie.
// The gap is exactly geometric but for the 2^-30 steps of u: P(gap >= k) = (1 - density)^k
// to within 2^-30 for every k, so the mean gap, summed over the about 21 / density values of
// k where the steps count, is off by at most 2e-8 of itself, at any density: the density
// of the network is the one asked for to that share.
//
// Arcs (i, j), i != j, sorted by i then j.
std::vector<std::pair<int, int>> random_sparse_arcs(Rng& rng, int n, double density);
// Edges (i, j), i < j, sorted by i then j.
std::vector<std::pair<int, int>> random_sparse_edges(Rng& rng, int n, double density);
