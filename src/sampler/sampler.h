#pragma once
// What one sampler step works on, for either network kind: the two networks, the
// permitted-dyad networks of dyad mode 3, the cross-network statistic vector, the
// read-only model inputs, the change-vector scratch space and the generator.
#include <cstdint>
#include <vector>

#include "changestats/context.h"
#include "core/rng.h"
#include "core/wide_draws.h"

enum class SamplerVariant { Toggle, Swap, SenderSwap };

template <typename Net>
struct SamplerContext;

struct TieIndex;  // sampler/tie_no_tie.h

// One sampler step of either kind: 1 when the proposal is accepted, 0 when rejected.
template <typename Net>
using SamplerStep = int (*)(const SamplerContext<Net>&);

// The step function of the configuration's sampler selector, for code written once for
// both kinds; specialised for Digraph in digraph_sampler.h and for Graph in
// graph_sampler.h.
template <typename Net>
SamplerStep<Net> sampler_step_of(int selector);

// A dyad of a toggle step drawn ahead, and the generator's positions before and after its
// draws.
struct SamplerDrawnDyad {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
    int i = 0, j = 0;
    bool inA = true;
};

// The dyads of the coming toggle steps as the look-ahead drew them (sampler_draw_ahead),
// for the actors and dyad mode they were drawn with, in a ring: dyad[(first + k) % depth]
// the one k + 1 steps ahead. (A ring and not an array shifted down at every step: the
// shift copied each dyad with overlapping moves, and the next step's read of the copy
// waited for them to reach the cache, since a read that spans two writes cannot take its
// value from them.)
struct SamplerLookAhead {
    static constexpr int kMaxDepth = 3;
    SamplerDrawnDyad dyad[kMaxDepth];
    int n = -1;
    int dyadMode = -1;
    int depth = 0;  // how many are drawn
    int first = 0;  // the slot of the next step's dyad
};

template <typename Net>
struct SamplerContext {
    Net& A;
    Net& B;
    const Net* permittedA;        // dyad mode 3 only, else null
    const Net* permittedB;
    std::vector<double>& cross;   // the AB block of the statistics, indexed from 0
    const StatContext& stats;
    StatVector& change;           // scratch, counts.total() entries
    StatVector& change2;          // second scratch vector of the swap variants
    int dyadMode;                 // 0 both, 1 B only, 2 A only, 3 permitted dyads
    Rng& rng;
    TieIndex* ties = nullptr;     // the tie/no-tie step's index of these networks, else null
    // The look-ahead's dyads of the coming toggle steps: a cache of draws, never a state of
    // the chain (a step takes a dyad from it only when the generator stands where that
    // dyad's draws began, and so draws exactly what it would have drawn).
    mutable SamplerLookAhead ahead{};
};

// ---------------------------------------------------------------------------------------
// Pieces of a step that do not depend on the network kind: the dyad draws and the update
// of the statistic vectors. Net needs `n`, `has(i, j)` and `stats`. They are declared
// inline because they run once or twice per proposal: without the hint the compiler keeps
// them out of line, and the calls showed in the directed toggle benchmark.

// A drawn dyad: network A or B, row i, column j.
struct SamplerDyad {
    bool inA = true;
    int i = 0;
    int j = 0;
};

// Two dyads of the same network for a swap: (i, j) and (v, w).
struct SamplerDyadPair {
    bool inA = true;
    int i = 0;
    int j = 0;
    int v = 0;
    int w = 0;
};

template <typename Net>
inline Net& sampler_network(const SamplerContext<Net>& s, bool inA) { return inA ? s.A : s.B; }

template <typename Net>
inline const Net* sampler_permitted(const SamplerContext<Net>& s, bool inA) { return inA ? s.permittedA : s.permittedB; }

// The dyad of a toggle. A row index x in 0 to 2n - 1 stands for row x of A when x < n and
// row x - n of B otherwise. Mode 0: x = r % 2n, y = r % n; mode 1: x = n + r % n; mode 2:
// x = r % n; mode 3: as mode 0, until the dyad is permitted in the chosen network. Every
// mode draws again while the row equals the column. A mode outside 0 to 3 draws as mode 0.
// A range of more than 32,768 values (2n from 16,385 actors on, n from 32,769) is drawn
// from two draws (rng_mod_wide), so that every dyad can come up; below, one draw as ever.
// O(1) per draw; the caller makes sure that a draw can succeed. The draws come from `rng`,
// which is the context's generator except for a look-ahead on a copy of it.
template <typename Net>
inline SamplerDyad sampler_draw_toggle(const SamplerContext<Net>& s, Rng& rng) {
    const int n = s.A.n;
    for (;;) {
        int x = 0;
        switch (s.dyadMode) {
            case 1: x = n + rng_mod_wide(rng, n); break;
            case 2: x = rng_mod_wide(rng, n); break;
            default: x = rng_mod_wide(rng, 2 * n); break;
        }
        const int y = rng_mod_wide(rng, n);
        const bool inA = x < n;
        const int i = inA ? x : x - n;
        if (i == y) continue;
        if (s.dyadMode == 3 && !sampler_permitted(s, inA)->has(i, y)) continue;
        return {inA, i, y};
    }
}

template <typename Net>
inline SamplerDyad sampler_draw_toggle(const SamplerContext<Net>& s) { return sampler_draw_toggle(s, s.rng); }

// The dyad of this toggle step, as sampler_draw_toggle draws it, and into ahead[0 ..
// Depth - 1] the dyads of the next Depth steps as they will be drawn when each step before
// them makes one draw after its dyad (its acceptance test); the generator moves as for
// this step's dyad alone. The dyads drawn ahead are kept in s.ahead, so that in the common
// case a step draws one new dyad, the furthest ahead, and takes the others from the steps
// before it. O(Depth) moves, O(1) draws expected.
template <int Depth, typename Net>
[[gnu::always_inline]] inline SamplerDyad sampler_draw_ahead(const SamplerContext<Net>& s, SamplerDyad (&ahead)[Depth]) {
    static_assert(Depth >= 1 && Depth <= SamplerLookAhead::kMaxDepth);
    SamplerLookAhead& a = s.ahead;
    auto draw = [&](Rng& rng, SamplerDrawnDyad& into) {
        into.from = rng.position();
        const SamplerDyad d = sampler_draw_toggle(s, rng);
        into.to = rng.position();
        into.i = d.i;
        into.j = d.j;
        into.inA = d.inA;
    };
    SamplerDyad d;
    Rng copy = s.rng;
    // One dyad ahead needs no ring: its slot is always the first.
    const int first = Depth == 1 ? 0 : a.first;
    if (a.depth == Depth && a.n == s.A.n && a.dyadMode == s.dyadMode && a.dyad[first].from == s.rng.position()) {
        const SamplerDrawnDyad& taken = a.dyad[first];
        d = SamplerDyad{taken.inA, taken.i, taken.j};
        s.rng.move_to(taken.to);
        // The steps after this one stand where the dyads after it were drawn from; the
        // one furthest ahead is drawn anew into the slot this step's dyad leaves.
        copy.move_to(Depth > 1 ? a.dyad[(first + Depth - 1) % Depth].to : s.rng.position());
        copy.next();
        draw(copy, a.dyad[first]);
        a.first = Depth == 1 ? 0 : (first + 1) % Depth;
    } else {
        d = sampler_draw_toggle(s);
        copy = s.rng;
        for (int k = 0; k < Depth; ++k) {
            copy.next();
            draw(copy, a.dyad[k]);
        }
        a.first = 0;
    }
    a.n = s.A.n;
    a.dyadMode = s.dyadMode;
    a.depth = Depth;
    for (int k = 0; k < Depth; ++k) {
        const SamplerDrawnDyad& next = a.dyad[Depth == 1 ? 0 : (a.first + k) % Depth];
        ahead[k] = SamplerDyad{next.inA, next.i, next.j};
    }
    return d;
}

// The row index x of a swap (first draw of a swap and of a sender swap): as for a toggle
// except in mode 1, where it is n + the integer part of draw / 32768 x n (wide draws as
// for a toggle beyond 32,768 values). O(1).
template <typename Net>
inline int sampler_draw_swap_row(const SamplerContext<Net>& s) {
    const int n = s.A.n;
    switch (s.dyadMode) {
        case 1: return n + rng_scaled_wide(s.rng, n);
        case 2: return rng_mod_wide(s.rng, n);
        default: return rng_mod_wide(s.rng, 2 * n);
    }
}

// The two dyads of a swap, drawn x, y, v, w in this order: x by sampler_draw_swap_row; y, v,
// w = r % n. All four are drawn again while a dyad is a self-tie, the two dyads of the
// chosen network are in the same state, or (mode 3) one of them is not permitted. O(1) per
// draw.
template <typename Net>
inline SamplerDyadPair sampler_draw_swap(const SamplerContext<Net>& s) {
    const int n = s.A.n;
    Rng& rng = s.rng;
    for (;;) {
        const int x = sampler_draw_swap_row(s);
        const int y = rng_mod_wide(rng, n);
        const int v = rng_mod_wide(rng, n);
        const int w = rng_mod_wide(rng, n);
        const bool inA = x < n;
        const int i = inA ? x : x - n;
        if (i == y || v == w) continue;
        const Net& g = sampler_network(s, inA);
        if (g.has(i, y) == g.has(v, w)) continue;
        if (s.dyadMode == 3) {
            const Net* p = sampler_permitted(s, inA);
            if (!p->has(i, y) || !p->has(v, w)) continue;
        }
        return {inA, i, y, v, w};
    }
}

// Adds sign x `change` over the chosen network's block to its `stats` and over the AB
// block to the cross vector. O(nA or nB + nAB).
template <typename Net>
inline void sampler_apply_change(const SamplerContext<Net>& s, bool inA, const StatVector& change, double sign) {
    const ModelCounts& counts = s.stats.counts();
    Net& g = sampler_network(s, inA);
    const int offset = inA ? 0 : counts.nA();
    const int size = inA ? counts.nA() : counts.nB();
    for (int k = 0; k < size; ++k) g.stats[k] += sign * change[offset + k];
    const int offsetAB = counts.nA() + counts.nB();
    for (int k = 0; k < counts.nAB(); ++k) s.cross[k] += sign * change[offsetAB + k];
}

// Adds change2 - change (the edge put in less the edge taken away) over the same blocks.
// O(nA or nB + nAB).
template <typename Net>
inline void sampler_apply_difference(const SamplerContext<Net>& s, bool inA) {
    const ModelCounts& counts = s.stats.counts();
    Net& g = sampler_network(s, inA);
    const int offset = inA ? 0 : counts.nA();
    const int size = inA ? counts.nA() : counts.nB();
    for (int k = 0; k < size; ++k) g.stats[k] += s.change2[offset + k] - s.change[offset + k];
    const int offsetAB = counts.nA() + counts.nB();
    for (int k = 0; k < counts.nAB(); ++k) s.cross[k] += s.change2[offsetAB + k] - s.change[offsetAB + k];
}
