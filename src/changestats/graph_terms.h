#pragma once
// Small pieces shared by the undirected whole-network statistics and their change
// statistics: the degree binomial, the weight lookup of the alternating effects, the
// family lists of each block and the start of each attribute group within a block.
#include <array>
#include <cstdint>

#include "model/model.h"
#include "network/bits.h"

// C(d, k) of a degree in double precision: 0 when d < k; (d - 1) d / 2 for k = 2;
// (d - 2)(d - 1) d / 6 for k = 3; d (d - 1) ... (d - k + 1) / k! otherwise. O(k).
inline double graph_binomial(int d, int k) {
    if (d < k) return 0.0;
    if (k == 2) return (d - 1) * static_cast<double>(d) * 0.5;
    if (k == 3) return (d - 2) * static_cast<double>(d - 1) * d / 6.0;
    double product = 1.0;
    double factorial = 1.0;
    for (int m = 0; m < k; ++m) {
        product *= d - m;
        factorial *= m + 1;
    }
    return product / factorial;
}

// C(m, 2) in integers, (m - 1) m / 2, as the cross-network 3-stars count it. O(1).
inline long long graph_pairs(int m) { return static_cast<long long>(m - 1) * m / 2; }

// w(m) of an alternating effect, widened: 1 for m = 0, (1 - 1/lambda)^m from the effect's
// single-precision table, the entry MaxAltOrder above it. O(1).
inline double graph_weight(int m, const StructuralEffect& effect, int maxAltOrder) {
    return alt_weight(m, effect.weights, maxAltOrder);
}

// First position of each attribute group within a block, relative to the block.
struct GraphGroupStarts {
    int binary, continuous, categorical, covariate;
};

inline GraphGroupStarts graph_group_starts(const BlockCounts& c) {
    return {c.s, c.s + c.b, c.s + c.b + c.c, c.s + c.b + c.c + c.k};
}

// The attribute and covariate families of each block, in vector order.
inline constexpr std::array<UFam, 10> kGraphBinaryA = {
    UFam::T3uA, UFam::T2uA, UFam::T1uA, UFam::O3uA, UFam::O2auA,
    UFam::O2bA, UFam::O1auA, UFam::O1buA, UFam::InteractionA, UFam::ActivityA};
inline constexpr std::array<UFam, 10> kGraphBinaryB = {
    UFam::T3uB, UFam::T2uB, UFam::T1uB, UFam::O3uB, UFam::O2auB,
    UFam::O2bB, UFam::O1auB, UFam::O1buB, UFam::InteractionB, UFam::ActivityB};
inline constexpr std::array<UFam, 3> kGraphContinuousA = {UFam::SumA, UFam::DifferenceA, UFam::ProductA};
inline constexpr std::array<UFam, 3> kGraphContinuousB = {UFam::SumB, UFam::DifferenceB, UFam::ProductB};
inline constexpr std::array<UFam, 2> kGraphCategoricalA = {UFam::MatchingEdgeA, UFam::MismatchingEdgeA};
inline constexpr std::array<UFam, 2> kGraphCategoricalB = {UFam::MatchingEdgeB, UFam::MismatchingEdgeB};

// Position of a binary family within its block's list (T3u 0 ... Activity 9).
enum class GraphBinaryTerm : int { T3u, T2u, T1u, O3u, O2au, O2b, O1au, O1bu, Interaction, Activity };

// Number of bits set in a AND b. O(words + bits set): one clear per set bit, since the
// baseline x86-64 target has no popcount instruction and sampled networks are sparse.
inline int graph_count_common(const std::uint64_t* a, const std::uint64_t* b, int words) {
    int total = 0;
    for (int w = 0; w < words; ++w) {
        for (std::uint64_t bits = a[w] & b[w]; bits != 0; bits &= bits - 1) ++total;
    }
    return total;
}
