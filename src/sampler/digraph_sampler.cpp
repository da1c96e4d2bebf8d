#include "sampler/digraph_sampler.h"

#include <cmath>
#include <cstdint>

#include "changestats/digraph_change_stats.h"
#include "network/console.h"

namespace {

// The chosen network and sender of a drawn row index x in 0 to 2n - 1.
struct Row {
    bool inA;
    int sender;
};

inline Row row_of(int x, int n) { return x < n ? Row{true, x} : Row{false, x - n}; }

inline Digraph& network(const SamplerContext<Digraph>& s, bool inA) { return inA ? s.A : s.B; }
inline const Digraph* permitted(const SamplerContext<Digraph>& s, bool inA) {
    return inA ? s.permittedA : s.permittedB;
}

// Adds sign x the change vector to the chosen network's stats (its block) and to the cross
// vector (the AB block). O(statistics).
void apply_change(const SamplerContext<Digraph>& s, bool inA, const StatVector& change, double sign) {
    const ModelCounts& counts = s.stats.counts();
    Digraph& g = network(s, inA);
    const int offset = inA ? 0 : counts.nA();
    const int size = inA ? counts.nA() : counts.nB();
    for (int k = 0; k < size; ++k) g.stats[k] += sign * change[offset + k];
    const int offsetAB = counts.nA() + counts.nB();
    for (int k = 0; k < counts.nAB(); ++k) s.cross[k] += sign * change[offsetAB + k];
}

// second - first over the chosen network's block and the AB block. O(statistics).
void apply_difference(const SamplerContext<Digraph>& s, bool inA) {
    const ModelCounts& counts = s.stats.counts();
    Digraph& g = network(s, inA);
    const int offset = inA ? 0 : counts.nA();
    const int size = inA ? counts.nA() : counts.nB();
    for (int k = 0; k < size; ++k) g.stats[k] += s.change2[offset + k] - s.change[offset + k];
    const int offsetAB = counts.nA() + counts.nB();
    for (int k = 0; k < counts.nAB(); ++k) s.cross[k] += s.change2[offsetAB + k] - s.change[offsetAB + k];
}

double change_stats(const SamplerContext<Digraph>& s, StatVector& change, int i, int j, bool inA, bool adding) {
    return digraph_change_stats(s.stats, s.A, s.B, change, DigraphToggle{i, j, inA, adding});
}

// Removes the arc a->b and puts c->e in its place when accepted. O(n / 64 + degree).
int move_arc(const SamplerContext<Digraph>& s, bool inA, int a, int b, int c, int e) {
    Digraph& g = network(s, inA);
    digraph_remove_arc(g, a, b);
    const double t1 = change_stats(s, s.change, a, b, inA, false);
    digraph_update_two_paths(g, a, b, 0);
    const double t2 = change_stats(s, s.change2, c, e, inA, true);
    if (!rng_accept(s.rng, std::exp(t2 - t1))) {
        digraph_add_arc(g, a, b);
        digraph_update_two_paths(g, a, b, 1);
        return 0;
    }
    apply_difference(s, inA);
    digraph_add_arc(g, c, e);
    digraph_update_two_paths(g, c, e, 1);
    return 1;
}

// The dyad draw of the toggle step: row index x in 0 to 2n - 1, receiver y. O(1) expected
// draws (in mode 3, about 1 / the share of permitted dyads).
void draw_toggle_dyad(const SamplerContext<Digraph>& s, Rng& rng, int& x, int& y) {
    const int n = s.A.n;
    switch (s.dyadMode) {
        case 1:
            do {
                x = n + rng_mod(rng, n);
                y = rng_mod(rng, n);
            } while (x - n == y);
            break;
        case 2:
            do {
                x = rng_mod(rng, n);
                y = rng_mod(rng, n);
            } while (x == y);
            break;
        case 3:
            for (;;) {
                x = rng_mod(rng, 2 * n);
                y = rng_mod(rng, n);
                const Row r = row_of(x, n);
                if (r.sender != y && permitted(s, r.inA)->has(r.sender, y)) break;
            }
            break;
        default:
            do {
                x = rng_mod(rng, 2 * n);
                y = rng_mod(rng, n);
            } while (x == y || x - n == y);
            break;
    }
}

// From this many actors on, the 2-path matrices (3 x 2n^2 bytes) are well beyond the cache.
constexpr int kLookAheadActors = 1500;

// Asks the cache for the 2-path entry of the dyad, the one random read of the change
// statistics into an n x n matrix (the adjacency rows are read in order, which the
// hardware prefetcher follows on its own). A hint only; nothing is changed. O(1).
void prefetch_dyad(const SamplerContext<Digraph>& s, int x, int y) {
    const Row r = row_of(x, s.A.n);
    const Digraph& g = network(s, r.inA);
    __builtin_prefetch(&g.twoPaths[r.sender][y]);
}

}  // namespace

// O(n / 64 + degree(s) + degree(y)).
int digraph_toggle_step(const SamplerContext<Digraph>& s) {
    const int n = s.A.n;
    Rng& rng = s.rng;
    int x = 0;
    int y = 0;
    draw_toggle_dyad(s, rng, x, y);
    prefetch_dyad(s, x, y);
    if (n >= kLookAheadActors) {
        // Every toggle step makes exactly one more draw (u), so the dyad of the next toggle
        // step is known now: start its memory reads early, on a copy of the generator (the
        // 2-path entry and the first line of each adjacency row; asking for whole rows was
        // measured slower). On networks whose 2-path matrices fit in the cache this costs
        // more than it saves.
        Rng ahead = rng;
        ahead.next();
        int nx = 0, ny = 0;
        draw_toggle_dyad(s, ahead, nx, ny);
        prefetch_dyad(s, nx, ny);
        const Row nr = row_of(nx, n);
        const Digraph& ng = network(s, nr.inA);
        __builtin_prefetch(ng.out_row(nr.sender));
        __builtin_prefetch(ng.in_row(nr.sender));
        __builtin_prefetch(ng.out_row(ny));
        __builtin_prefetch(ng.in_row(ny));
    }
    const Row r = row_of(x, n);
    Digraph& g = network(s, r.inA);
    const int i = r.sender;
    if (!g.has(i, y)) {
        const double t = change_stats(s, s.change, i, y, r.inA, true);
        if (!rng_accept(rng, std::exp(t))) return 0;
        apply_change(s, r.inA, s.change, 1.0);
        digraph_add_arc(g, i, y);
        digraph_update_two_paths(g, i, y, 1);
        return 1;
    }
    digraph_remove_arc(g, i, y);
    const double t = change_stats(s, s.change, i, y, r.inA, false);
    if (!rng_accept(rng, std::exp(-t))) {
        digraph_add_arc(g, i, y);
        return 0;
    }
    apply_change(s, r.inA, s.change, -1.0);
    digraph_update_two_paths(g, i, y, 0);
    return 1;
}

// O(n / 64 + degrees of the four actors).
int digraph_swap_step(const SamplerContext<Digraph>& s) {
    const int n = s.A.n;
    Rng& rng = s.rng;
    Row r{};
    int y = 0, v = 0, w = 0;
    for (;;) {
        int x = 0;
        switch (s.dyadMode) {
            case 1: x = n + rng_scaled(rng, n); break;
            case 2: x = rng_mod(rng, n); break;
            default: x = rng_mod(rng, 2 * n); break;
        }
        y = rng_mod(rng, n);
        v = rng_mod(rng, n);
        w = rng_mod(rng, n);
        r = row_of(x, n);
        if (r.sender == y || v == w) continue;
        const Digraph& g = network(s, r.inA);
        if (g.has(r.sender, y) == g.has(v, w)) continue;
        if (s.dyadMode == 3) {
            const Digraph* p = permitted(s, r.inA);
            if (!p->has(r.sender, y) || !p->has(v, w)) continue;
        }
        break;
    }
    if (network(s, r.inA).has(r.sender, y)) return move_arc(s, r.inA, r.sender, y, v, w);
    return move_arc(s, r.inA, v, w, r.sender, y);
}

// O(n / 64 + degrees of the three actors).
int digraph_sender_swap_step(const SamplerContext<Digraph>& s) {
    const int n = s.A.n;
    Rng& rng = s.rng;
    Row r{};
    int y = 0, w = 0;
    for (;;) {
        int x = 0;
        switch (s.dyadMode) {
            case 1: x = n + rng_scaled(rng, n); break;
            case 2: x = rng_mod(rng, n); break;
            default: x = rng_mod(rng, 2 * n); break;
        }
        y = rng_mod(rng, n);
        w = rng_mod(rng, n);
        r = row_of(x, n);
        if (r.sender == y || r.sender == w) continue;
        const Digraph& g = network(s, r.inA);
        if ((s.dyadMode == 0 || s.dyadMode == 3) && g.outDegree[r.sender] == 0) continue;
        if (g.has(r.sender, y) == g.has(r.sender, w)) continue;
        if (s.dyadMode == 3) {
            const Digraph* p = permitted(s, r.inA);
            if (!p->has(r.sender, y) || !p->has(r.sender, w)) continue;
        }
        break;
    }
    if (network(s, r.inA).has(r.sender, y)) return move_arc(s, r.inA, r.sender, y, r.sender, w);
    return move_arc(s, r.inA, r.sender, w, r.sender, y);
}

int digraph_sampler_step(const SamplerContext<Digraph>& s, SamplerVariant variant) {
    switch (variant) {
        case SamplerVariant::Swap: return digraph_swap_step(s);
        case SamplerVariant::SenderSwap: return digraph_sender_swap_step(s);
        case SamplerVariant::Toggle: break;
    }
    return digraph_toggle_step(s);
}

SamplerVariant digraph_sampler_variant(int selector) {
    if (selector == 1) return SamplerVariant::Swap;
    if (selector == 2) return SamplerVariant::SenderSwap;
    return SamplerVariant::Toggle;
}

namespace {

// Over the usable dyads of one network (off the diagonal, and permitted in mode 3): whether
// it holds an arc and an empty dyad, overall and within one sender's row.
struct Usable {
    bool any = false;        // at least one usable dyad
    bool movable = false;    // at least one usable arc and one usable empty dyad
    bool senderMovable = false;  // some sender with a usable arc and a usable empty dyad
};

Usable usable_dyads(const Digraph& g, const Digraph* permittedNet) {
    Usable u;
    bool someArc = false, someEmpty = false;
    for (int a = 0; a < g.n; ++a) {
        const std::uint64_t* row = g.out_row(a);
        const std::uint64_t* allowed = permittedNet ? permittedNet->out_row(a) : nullptr;
        int arcs = 0, empties = 0;
        for (int w = 0; w < g.rowWords; ++w) {
            std::uint64_t mask = allowed ? allowed[w] : ~std::uint64_t{0};
            // Columns past n and the diagonal are never usable.
            const int first = w << 6;
            if (g.n - first < 64) mask &= (std::uint64_t{1} << (g.n - first)) - 1;
            if ((a >> 6) == w) mask &= ~(std::uint64_t{1} << (a & 63));
            arcs += std::popcount(row[w] & mask);
            empties += std::popcount(~row[w] & mask);
        }
        if (arcs + empties > 0) u.any = true;
        if (arcs > 0) someArc = true;
        if (empties > 0) someEmpty = true;
        if (arcs > 0 && empties > 0) u.senderMovable = true;
    }
    u.movable = someArc && someEmpty;
    return u;
}

const char* variant_name(SamplerVariant v) {
    switch (v) {
        case SamplerVariant::Swap: return "samplerVariant 1 (arc swap)";
        case SamplerVariant::SenderSwap: return "samplerVariant 2 (sender swap)";
        case SamplerVariant::Toggle: break;
    }
    return "samplerVariant (toggle)";
}

}  // namespace

void digraph_sampler_check(const SamplerContext<Digraph>& s, SamplerVariant variant) {
    const int n = s.A.n;
    const int mode = s.dyadMode;
    if (n < 2) throw RunError(strprintf("actorCount %d: the sampler needs at least 2 actors", n));
    if (s.B.n != n) throw RunError(strprintf("networks A and B differ in size (%d and %d actors)", n, s.B.n));
    if (mode < 0 || mode > 3) throw RunError(strprintf("dyadMode %d: must be 0, 1, 2 or 3", mode));
    if (mode == 3) {
        if (s.permittedA == nullptr || s.permittedB == nullptr)
            throw RunError("dyadMode 3: the permitted-dyad networks are missing");
        if (s.permittedA->n != n || s.permittedB->n != n)
            throw RunError("dyadMode 3: the permitted-dyad networks differ in size from A and B");
    }
    const bool drawsA = mode != 1;
    const bool drawsB = mode != 2;
    const Usable a = drawsA ? usable_dyads(s.A, mode == 3 ? s.permittedA : nullptr) : Usable{};
    const Usable b = drawsB ? usable_dyads(s.B, mode == 3 ? s.permittedB : nullptr) : Usable{};
    const char* where = mode == 1 ? "network B" : mode == 2 ? "network A" : "networks A and B";
    const char* within = mode == 3 ? " within the permitted dyads" : "";

    switch (variant) {
        case SamplerVariant::Toggle:
            if (!a.any && !b.any)
                throw RunError("dyadMode 3: the permitted-dyad networks mark no dyad that may change");
            break;
        case SamplerVariant::Swap:
            if (!a.movable && !b.movable)
                throw RunError(strprintf("%s: %s %s empty or complete%s, so no arc can move", variant_name(variant),
                                         where, mode == 1 || mode == 2 ? "is" : "are both", within));
            break;
        case SamplerVariant::SenderSwap:
            if (!a.senderMovable && !b.senderMovable)
                throw RunError(strprintf("%s: no sender of %s has an out-degree from 1 to n - 2%s, so no arc can move",
                                         variant_name(variant), where, within));
            break;
    }
}
