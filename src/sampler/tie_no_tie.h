#pragma once
// Tie/no-tie proposals: a toggle step that proposes, half of the time, to take away one of
// the present ties drawn uniformly, and otherwise toggles a dyad drawn uniformly from all
// the dyads it may change. On a sparse network the plain toggle spends nearly all its
// proposals on empty dyads, so a tie lives about D proposals (D the dyads); here ties are
// proposed for removal at every other step, and a statistic that moves with the ties
// decorrelates in a number of proposals of the order of the ties instead.
//
// The step samples the model's distribution exactly: it is a Metropolis-Hastings step with
// the proposal probabilities in its acceptance ratio. With E ties and D dyads,
// q(x -> x - e) = 1/2 x 1/E + w(E) / D and q(x -> x + e) = w(E) / D, where w(E) = 1/2 when
// E > 0 and 1 when there is no tie to draw (then every proposal is a dyad draw). An
// addition is accepted with probability exp(change) x q(x + e -> x) / q(x -> x + e), a
// removal with exp(-change) x q(x - e -> x) / q(x -> x - e), each tested exactly
// (rng_accept). Both draws are exactly uniform: integers by rejection from whole draws,
// never by a remainder.
//
// Where the model has effects of the two networks together (the cross block) and both
// networks may change (dyad modes 0 and 3), one step in eight is a cross-network move
// instead: a tie of the index is drawn uniformly and the same dyad is toggled in the other
// network. A tie present in one network and absent from the other is otherwise proposed
// for the other only as one dyad among all D, so that a cross statistic such as the ties
// in both networks mixes far more slowly than the rest; here every tie is a candidate for
// its twin at every cross move. The move's tie stays where it is, so the reverse move
// draws it again: q(x -> x') = 1/E and q(x' -> x) = 1/E', the ties before and after, and
// the move is accepted with probability exp(+-change) x E / E'. In mode 3 a dyad not
// permitted in the other network is a move that stays put. Where one network is fixed
// (dyad modes 1 and 2), the cross move draws a tie of the fixed network, uniformly from its
// F ties, and toggles its dyad in the free one: q = 1/F both ways, so the move is accepted
// with the model's ratio alone. Both kinds of step are
// reversible on their own and are chosen by a draw that does not depend on the state (a
// cross move with no tie to draw from stays put), so their mixture samples the model's
// distribution exactly too.
//
// In the same way, where a directed model has an effect of mutual ties, one step in eight
// is a reverse-dyad move: a tie (i, j) of the index is drawn uniformly and the dyad (j, i)
// of the same network is toggled, with the same acceptance E / E'. A mutual pair is
// otherwise made only when the uniform draw hits the one reverse dyad among all D.
//
// The dyads a step may change are those of the dyad mode: both networks (mode 0), B only
// (1), A only (2), or the permitted dyads of both (3). The ties it may take away are the
// present ties among them. A TieIndex keeps them, for the step to draw one in O(1) and to
// add or take one away in O(1) expected. The index belongs to one chain's pair of networks:
// it is made from them (tie_index_make) and kept by the step; whoever changes the networks
// otherwise makes it again.
#include <cstdint>
#include <vector>

#include "core/wide_draws.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "sampler/sampler.h"

struct TieIndex {
    std::vector<std::uint64_t> ties;   // the keys of the ties that may be taken away
    std::vector<std::uint32_t> slots;  // open addressing: 0 empty, else a place in ties + 1
    int shift = 64;                    // 64 - log2(slots.size())
    double dyads = 0.0;                // D, the dyads a step may change
    bool crossMoves = false;           // a share of the steps are cross-network moves
    // Dyad modes 1 and 2: the keys of the fixed network's ties, where the cross-network
    // moves draw from (they never change); else empty.
    std::vector<std::uint64_t> fixedTies;
    bool reverseMoves = false;         // a share of the steps are reverse-dyad moves
};

// A tie's key: network, then row and column (the smaller actor first when undirected).
inline std::uint64_t tie_key(bool inA, int i, int j) {
    return (inA ? 0 : std::uint64_t{1} << 62) | (static_cast<std::uint64_t>(i) << 31) | static_cast<std::uint64_t>(j);
}
inline SamplerDyad tie_of_key(std::uint64_t key) {
    return {(key >> 62) == 0, static_cast<int>((key >> 31) & 0x7fffffff), static_cast<int>(key & 0x7fffffff)};
}

// Whether the step makes cross-network moves: for a model with crossEffects effects of the
// two networks together (in dyad modes 1 and 2, where the fixed network has ties).
inline bool tie_no_tie_cross_moves(std::size_t crossEffects) { return crossEffects > 0; }

// Whether the step makes reverse-dyad moves: for a directed model with an effect of
// mutual ties (reciprocity, or an attribute or covariate effect on mutual ties).
bool tie_no_tie_reverse_moves(const Model& model);

// Adds a key not in the index; grows the table (a rare allocation) at half full.
void tie_index_insert(TieIndex& x, std::uint64_t key);
// Takes a key of the index away; the last tie moves into its place.
void tie_index_erase(TieIndex& x, std::uint64_t key);
// Whether the key is in the index. O(1) expected.
bool tie_index_contains(const TieIndex& x, std::uint64_t key);

// The index of the pair of networks of s under its dyad mode. O(n + ties), and O(n^2 / 64)
// for a dense network.
TieIndex tie_index_make(const SamplerContext<Graph>& s);
TieIndex tie_index_make(const SamplerContext<Digraph>& s);
TieIndex tie_index_make(const SamplerContext<SparseGraph>& s);
TieIndex tie_index_make(const SamplerContext<SparseDigraph>& s);

// The tie/no-tie step over s.ties, which must be the index of s's networks.
int tie_no_tie_step(const SamplerContext<Graph>& s);
int tie_no_tie_step(const SamplerContext<Digraph>& s);
int tie_no_tie_step(const SamplerContext<SparseGraph>& s);
int tie_no_tie_step(const SamplerContext<SparseDigraph>& s);

template <typename Net>
inline SamplerStep<Net> tie_no_tie_step_of() {
    return static_cast<int (*)(const SamplerContext<Net>&)>(tie_no_tie_step);
}

// An integer uniform on 0 to m - 1, exactly, for 1 <= m <= 2^30: one draw, taken again
// while it falls in the incomplete last block of m values, up to 32,768 values; two draws
// in the same way beyond.
inline int rng_uniform_below(Rng& rng, std::uint32_t m) {
    if (m <= static_cast<std::uint32_t>(kRngRange)) {
        const std::uint32_t limit = kRngRange - kRngRange % m;
        for (;;) {
            const auto r = static_cast<std::uint32_t>(rng.next());
            if (r < limit) return static_cast<int>(r % m);
        }
    }
    const std::uint32_t whole = std::uint32_t{1} << 30;
    const std::uint32_t limit = whole - whole % m;
    for (;;) {
        const std::uint32_t v = rng_next30(rng);
        if (v < limit) return static_cast<int>(v % m);
    }
}
