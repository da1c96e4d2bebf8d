#include "sampler/tie_no_tie.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

#include "model/catalogue.h"
#include "network/network_access.h"
#include "sampler/tie_steps.h"

namespace {

inline std::size_t home_of(const TieIndex& x, std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> x.shift);
}

// The slot holding `key`, or the empty slot where it would go.
inline std::size_t slot_of(const TieIndex& x, std::uint64_t key) {
    const std::size_t mask = x.slots.size() - 1;
    std::size_t at = home_of(x, key);
    while (x.slots[at] != 0 && x.ties[x.slots[at] - 1] != key) at = (at + 1) & mask;
    return at;
}

// A table of 2^bits slots for the ties held now.
void rebuild(TieIndex& x, int bits) {
    x.slots.assign(std::size_t{1} << bits, 0);
    x.shift = 64 - bits;
    const std::size_t mask = x.slots.size() - 1;
    for (std::size_t k = 0; k < x.ties.size(); ++k) {
        std::size_t at = home_of(x, x.ties[k]);
        while (x.slots[at] != 0) at = (at + 1) & mask;
        x.slots[at] = static_cast<std::uint32_t>(k + 1);
    }
}

template <typename Net>
constexpr bool kDirected = std::is_same_v<Net, Digraph> || std::is_same_v<Net, SparseDigraph>;

// f(i, j) for every tie of g, once each (i < j when undirected).
template <typename Net, typename F>
void for_each_tie(const Net& g, F&& f) {
    for (int i = 0; i < g.n; ++i) {
        if constexpr (kDirected<Net>) {
            row_for_each(out_row(g, i), [&](int j) { f(i, j); });
        } else {
            row_for_each(neighbour_row(g, i), [&](int j) {
                if (i < j) f(i, j);
            });
        }
    }
}

template <typename Net>
double tie_count(const Net& g) {
    if constexpr (kDirected<Net>) {
        return arc_count(g);
    } else {
        return edge_count(g);
    }
}

template <typename Net>
TieIndex make(const SamplerContext<Net>& s) {
    TieIndex x;
    const double n = s.A.n;
    const double perNetwork = kDirected<Net> ? n * (n - 1.0) : n * (n - 1.0) / 2.0;
    const bool drawsA = s.dyadMode != 1;
    const bool drawsB = s.dyadMode != 2;
    const bool permitted = s.dyadMode == 3;
    for (const bool inA : {true, false}) {
        if (inA ? !drawsA : !drawsB) continue;
        const Net* allowed = permitted ? sampler_permitted(s, inA) : nullptr;
        x.dyads += allowed != nullptr ? tie_count(*allowed) : perNetwork;
        for_each_tie(sampler_network(s, inA), [&](int i, int j) {
            if (allowed == nullptr || allowed->has(i, j)) x.ties.push_back(tie_key(inA, i, j));
        });
    }
    x.crossMoves = tie_no_tie_cross_moves(s.cross.size());
    if (x.crossMoves && (s.dyadMode == 1 || s.dyadMode == 2)) {
        const bool fixedA = s.dyadMode == 1;
        for_each_tie(sampler_network(s, fixedA), [&](int i, int j) { x.fixedTies.push_back(tie_key(fixedA, i, j)); });
        x.crossMoves = !x.fixedTies.empty();
    }
    x.reverseMoves = tie_no_tie_reverse_moves(s.stats.model);
    int bits = 6;
    while ((std::size_t{1} << bits) < 4 * x.ties.size()) ++bits;
    x.ties.reserve(2 * x.ties.size() + 64);
    rebuild(x, bits);
    return x;
}

// A dyad the mode may change, uniformly: the network (by one draw, exactly even, in mode
// 0 and 3), a row and a column apart from it; in mode 3 drawn again until permitted.
template <typename Net>
inline SamplerDyad draw_dyad(const SamplerContext<Net>& s) {
    const auto n = static_cast<std::uint32_t>(s.A.n);
    for (;;) {
        const bool inA = s.dyadMode == 2 || (s.dyadMode != 1 && s.rng.next() < kRngRange / 2);
        const int i = rng_uniform_below(s.rng, n);
        int j = rng_uniform_below(s.rng, n - 1);
        if (j >= i) ++j;
        if (s.dyadMode == 3 && !sampler_permitted(s, inA)->has(i, j)) continue;
        return {inA, i, j};
    }
}

template <typename Net>
inline std::uint64_t key_of(const SamplerDyad& d) {
    if constexpr (kDirected<Net>) {
        return tie_key(d.inA, d.i, d.j);
    } else {
        return d.i < d.j ? tie_key(d.inA, d.i, d.j) : tie_key(d.inA, d.j, d.i);
    }
}

// Toggles dyad d, accepted with exp(+-change) times ratio(adds), the ratio of the proposal
// probabilities q(x' -> x) / q(x -> x') of the addition (adds) or the removal; keeps the
// index. 1 when accepted.
template <typename Net, typename Ratio>
[[gnu::always_inline]] inline int toggle_tested(const SamplerContext<Net>& s, const SamplerDyad& d, Ratio&& ratio) {
    TieIndex& x = *s.ties;
    Net& g = sampler_network(s, d.inA);
    if (!g.has(d.i, d.j)) {
        const double r = ratio(true);
        const double t = sampler_tie_change(s, s.change, d.i, d.j, d.inA, true);
        if (!rng_accept(s.rng, std::exp(t) * r)) return 0;
        sampler_apply_change(s, d.inA, s.change, 1.0);
        sampler_add_tie(g, d.i, d.j);
        tie_index_insert(x, key_of<Net>(d));
        return 1;
    }
    const double r = ratio(false);
    sampler_take_tie(g, d.i, d.j);
    const double t = sampler_tie_change(s, s.change, d.i, d.j, d.inA, false);
    if (!rng_accept(s.rng, std::exp(-t) * r)) {
        sampler_restore_tie(g, d.i, d.j);
        return 0;
    }
    sampler_apply_change(s, d.inA, s.change, -1.0);
    sampler_settle_removal(g, d.i, d.j);
    tie_index_erase(x, key_of<Net>(d));
    return 1;
}

// A partner move's toggle: q(x' -> x) / q(x -> x') is E / E' when the move's tie was drawn
// from the index (E ties before, E' after; its own tie stays, so E >= 2 at a removal), 1
// when it was drawn from the fixed network's ties.
template <typename Net>
int partner_toggle(const SamplerContext<Net>& s, const SamplerDyad& d, bool fromIndex) {
    const double E = static_cast<double>(s.ties->ties.size());
    return toggle_tested(s, d, [&](bool adds) { return fromIndex ? E / (adds ? E + 1.0 : E - 1.0) : 1.0; });
}

// A partner move from the index: the dyad of a tie drawn uniformly, toggled in the other
// network (cross), or its reverse dyad toggled in the same network; E > 0.
template <typename Net>
int partner_step(const SamplerContext<Net>& s, bool cross) {
    const TieIndex& x = *s.ties;
    const auto E = static_cast<std::uint32_t>(x.ties.size());
    const SamplerDyad from = tie_of_key(x.ties[static_cast<std::size_t>(rng_uniform_below(s.rng, E))]);
    const SamplerDyad d = cross ? SamplerDyad{!from.inA, from.i, from.j} : SamplerDyad{from.inA, from.j, from.i};
    if (s.dyadMode == 3 && !sampler_permitted(s, d.inA)->has(d.i, d.j)) return 0;
    return partner_toggle(s, d, true);
}

// The cross-network move where one network is fixed: the dyad of one of its F ties, drawn
// uniformly, toggled in the free network; F > 0 and the same before and after.
template <typename Net>
int fixed_cross_step(const SamplerContext<Net>& s) {
    const TieIndex& x = *s.ties;
    const auto F = static_cast<std::uint32_t>(x.fixedTies.size());
    const SamplerDyad from = tie_of_key(x.fixedTies[static_cast<std::size_t>(rng_uniform_below(s.rng, F))]);
    return partner_toggle(s, SamplerDyad{!from.inA, from.i, from.j}, false);
}

template <typename Net>
int step(const SamplerContext<Net>& s) {
    TieIndex& x = *s.ties;
    const double E = static_cast<double>(x.ties.size());
    const double D = x.dyads;
    // The shares of the partner moves may not depend on the state: with no tie to draw
    // from, a partner move stays put.
    if (x.crossMoves || x.reverseMoves) {
        const int r = s.rng.next();
        if (x.crossMoves && r < kRngRange / 8) {
            if (!x.fixedTies.empty()) return fixed_cross_step(s);
            return E > 0.0 ? partner_step(s, true) : 0;
        }
        if (x.reverseMoves && r >= kRngRange - kRngRange / 8) return E > 0.0 ? partner_step(s, false) : 0;
    }
    SamplerDyad d;
    if (E > 0.0 && s.rng.next() < kRngRange / 2) {
        d = tie_of_key(x.ties[static_cast<std::size_t>(rng_uniform_below(s.rng, static_cast<std::uint32_t>(E)))]);
    } else {
        d = draw_dyad(s);
    }
    return toggle_tested(s, d, [&](bool adds) {
        // q(x + e -> x) / q(x -> x + e) = (1/2 / (E + 1) + 1/2 / D) / (w(E) / D);
        // q(x - e -> x) / q(x -> x - e) = (w(E - 1) / D) / (1/2 / E + 1/2 / D).
        return adds ? (0.5 * D / (E + 1.0) + 0.5) / (E > 0.0 ? 0.5 : 1.0) : (E > 1.0 ? 0.5 : 1.0) / (0.5 * D / E + 0.5);
    });
}

}  // namespace

bool tie_no_tie_reverse_moves(const Model& model) {
    if (model.kind != NetworkKind::Directed) return false;
    for (const DEff e : {DEff::ReciprocityA, DEff::ReciprocityB, DEff::ReciprocityAB, DEff::ReciprocityAAB,
                         DEff::ReciprocityABB, DEff::ReciprocityAABB}) {
        if (model[e].slot >= 0) return true;
    }
    for (const DFam f : {DFam::MatchingReciprocityA, DFam::MismatchingReciprocityA, DFam::MatchingReciprocityB,
                         DFam::MismatchingReciprocityB, DFam::MatchingReciprocityAB, DFam::MismatchingReciprocityAB,
                         DFam::MutualSumA, DFam::MutualDifferenceA, DFam::MutualProductA, DFam::MutualSumB,
                         DFam::MutualDifferenceB, DFam::MutualProductB, DFam::MsummAB, DFam::MdiffmAB}) {
        const std::vector<int>& include = model[f].include;
        if (std::find(include.begin(), include.end(), 1) != include.end()) return true;
    }
    return false;
}

void tie_index_insert(TieIndex& x, std::uint64_t key) {
    if (2 * (x.ties.size() + 1) > x.slots.size()) {
        x.ties.push_back(key);
        rebuild(x, 64 - x.shift + 1);
        return;
    }
    const std::size_t at = slot_of(x, key);
    x.ties.push_back(key);
    x.slots[at] = static_cast<std::uint32_t>(x.ties.size());
}

void tie_index_erase(TieIndex& x, std::uint64_t key) {
    const std::size_t mask = x.slots.size() - 1;
    const std::size_t at = slot_of(x, key);
    const std::size_t place = x.slots[at] - 1;
    // Backward-shift deletion: later entries of the probe run move up into the hole unless
    // their home lies cyclically after the hole.
    std::size_t hole = at;
    for (std::size_t k = (at + 1) & mask; x.slots[k] != 0; k = (k + 1) & mask) {
        const std::size_t home = home_of(x, x.ties[x.slots[k] - 1]);
        const bool stays = hole <= k ? (hole < home && home <= k) : (hole < home || home <= k);
        if (!stays) {
            x.slots[hole] = x.slots[k];
            hole = k;
        }
    }
    x.slots[hole] = 0;
    const std::size_t last = x.ties.size() - 1;
    if (place != last) {
        const std::uint64_t moved = x.ties[last];
        x.slots[slot_of(x, moved)] = static_cast<std::uint32_t>(place + 1);
        x.ties[place] = moved;
    }
    x.ties.pop_back();
}

bool tie_index_contains(const TieIndex& x, std::uint64_t key) { return x.slots[slot_of(x, key)] != 0; }

TieIndex tie_index_make(const SamplerContext<Graph>& s) { return make(s); }
TieIndex tie_index_make(const SamplerContext<Digraph>& s) { return make(s); }
TieIndex tie_index_make(const SamplerContext<SparseGraph>& s) { return make(s); }
TieIndex tie_index_make(const SamplerContext<SparseDigraph>& s) { return make(s); }

int tie_no_tie_step(const SamplerContext<Graph>& s) { return step(s); }
int tie_no_tie_step(const SamplerContext<Digraph>& s) { return step(s); }
int tie_no_tie_step(const SamplerContext<SparseGraph>& s) { return step(s); }
int tie_no_tie_step(const SamplerContext<SparseDigraph>& s) { return step(s); }
