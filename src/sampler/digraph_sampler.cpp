/*
 * Steps a pair of directed networks, held either as bit rows or as sorted lists, and refuses
 * beforehand a setup in which no proposal could come up. The public steps are thin overloads over
 * shared templates, so both network forms run the same logic; the sender swap is the one whose
 * draws are written out here. A configuration selector becomes a variant and the variant a
 * function pointer, which a loop can call without choosing again. The check reduces each network
 * the dyad mode draws from to three flags and throws when the variant has nothing to work on. It
 * belongs before the first step, since the drawing loop ends only on a usable draw.
 */
#include "sampler/digraph_sampler.h"

#include <cmath>
#include <cstdint>

#include "core/console.h"
#include "network/network_access.h"
#include "sampler/look_ahead.h"
#include "sampler/tie_steps.h"

namespace {

// O(n / 64 + degrees of the three actors).
template <typename Net>
int sender_swap_step(const SamplerContext<Net>& s) {
    const int n = s.A.n;
    Rng& rng = s.rng;
    bool inA = true;
    int i = 0, y = 0, w = 0;
    for (;;) {
        const int x = sampler_draw_swap_row(s);
        // Both receivers are drawn before any test on the row. Skipping them for a useless row
        // would shift every later draw and so change the run that a given seed produces.
        y = rng_mod_wide(rng, n);
        w = rng_mod_wide(rng, n);
        // Rows of A and B share one numbering: with n = 10, x = 3 is sender 3 of A and x = 13 is
        // sender 3 of B.
        inA = x < n;
        i = inA ? x : x - n;
        if (i == y || i == w) continue;
        const Net& g = sampler_network(s, inA);
        // A sender without arcs would fail the next test anyway, both lookups being false; this
        // only saves the lookups.
        if ((s.dyadMode == 0 || s.dyadMode == 3) && out_degree(g, i) == 0) continue;
        // Exactly one of the two dyads must hold an arc. This also turns away y == w, which
        // compares a dyad with itself, and rows that are empty or full.
        if (g.has(i, y) == g.has(i, w)) continue;
        // Both ends of the move change, so both dyads must be permitted. The pointer is used
        // without a null test and relies on the check having been run.
        if (s.dyadMode == 3) {
            const Net* p = sampler_permitted(s, inA);
            if (!p->has(i, y) || !p->has(i, w)) continue;
        }
        break;
    }
    // The dyad that holds the arc is passed first and the empty one second, whichever of y and w
    // came up as which.
    if (sampler_network(s, inA).has(i, y)) return sampler_move_tie(s, inA, i, y, i, w);
    return sampler_move_tie(s, inA, i, w, i, y);
}

}  // namespace

// O(n / 64 + degree(i) + degree(j)).
int digraph_toggle_step(const SamplerContext<Digraph>& s) { return sampler_toggle_dyad(s, sampler_draw_looking_ahead(s)); }

int digraph_swap_step(const SamplerContext<Digraph>& s) { return sampler_swap_dyads(s); }

int digraph_sender_swap_step(const SamplerContext<Digraph>& s) { return sender_swap_step(s); }

// O(degree(i) + degree(j)).
int digraph_toggle_step(const SamplerContext<SparseDigraph>& s) {
    return sampler_toggle_dyad(s, sampler_draw_looking_ahead(s));
}

int digraph_swap_step(const SamplerContext<SparseDigraph>& s) { return sampler_swap_dyads(s); }

int digraph_sender_swap_step(const SamplerContext<SparseDigraph>& s) { return sender_swap_step(s); }

SamplerStep<Digraph> digraph_sampler_step_of(SamplerVariant variant) {
    switch (variant) {
        case SamplerVariant::Swap: return digraph_swap_step;
        case SamplerVariant::SenderSwap: return digraph_sender_swap_step;
        case SamplerVariant::Toggle: break;
    }
    // Toggle leaves the switch by its break, so this line serves it and any value outside the
    // enumerators.
    return digraph_toggle_step;
}

int digraph_sampler_step(const SamplerContext<Digraph>& s, SamplerVariant variant) {
    return digraph_sampler_step_of(variant)(s);
}

// The step names are overloaded on the network form; the return type here selects the sparse
// overloads.
SamplerStep<SparseDigraph> sparse_digraph_sampler_step_of(SamplerVariant variant) {
    switch (variant) {
        case SamplerVariant::Swap: return digraph_swap_step;
        case SamplerVariant::SenderSwap: return digraph_sender_swap_step;
        case SamplerVariant::Toggle: break;
    }
    return digraph_toggle_step;
}

int digraph_sampler_step(const SamplerContext<SparseDigraph>& s, SamplerVariant variant) {
    return sparse_digraph_sampler_step_of(variant)(s);
}

SamplerVariant digraph_sampler_variant(int selector) {
    if (selector == 1) return SamplerVariant::Swap;
    if (selector == 2) return SamplerVariant::SenderSwap;
    return SamplerVariant::Toggle;
}

template <>
SamplerStep<Digraph> sampler_step_of<Digraph>(int selector) {
    return digraph_sampler_step_of(digraph_sampler_variant(selector));
}

template <>
SamplerStep<SparseDigraph> sampler_step_of<SparseDigraph>(int selector) {
    // The selector is read by the same function as for the dense form, so a given number means the
    // same variant in both.
    return sparse_digraph_sampler_step_of(digraph_sampler_variant(selector));
}

namespace {

// Over the usable dyads of one network (off the diagonal, and permitted in mode 3): whether
// it holds an arc and an empty dyad, overall and within one sender's row.
struct Usable {
    bool any = false;        // at least one usable dyad
    bool movable = false;    // at least one usable arc and one usable empty dyad
    bool senderMovable = false;  // some sender with a usable arc and a usable empty dyad
};

// Works a word at a time: a mask of the usable columns is built for each word of a row, then set
// bits under it count as arcs and clear bits as empty dyads.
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
            // With n = 70 the second word starts at column 64 and keeps its low 6 bits. The test
            // also avoids a shift by 64, which is undefined: with n = 128 the last word keeps its
            // full mask.
            if (g.n - first < 64) mask &= (std::uint64_t{1} << (g.n - first)) - 1;
            // For a = 65 this clears bit 1 of word 1, the dyad of the actor with itself.
            if ((a >> 6) == w) mask &= ~(std::uint64_t{1} << (a & 63));
            arcs += std::popcount(row[w] & mask);
            // Inverting the row sets its padding and diagonal bits too; without the mask they
            // would count as empty dyads.
            empties += std::popcount(~row[w] & mask);
        }
        if (arcs + empties > 0) u.any = true;
        if (arcs > 0) someArc = true;
        if (empties > 0) someEmpty = true;
        if (arcs > 0 && empties > 0) u.senderMovable = true;
    }
    // The arc and the empty dyad may lie in different rows, so this can hold when no single sender
    // has both.
    u.movable = someArc && someEmpty;
    return u;
}

// The same over sorted lists: O(n + arcs), and the permitted arcs.
Usable usable_dyads(const SparseDigraph& g, const SparseDigraph* permittedNet) {
    Usable u;
    bool someArc = false, someEmpty = false;
    for (int a = 0; a < g.n; ++a) {
        const std::span<const int> row = sparse_digraph_out(g, a);
        int arcs = 0, empties = 0;
        if (permittedNet != nullptr) {
            const std::span<const int> allowed = sparse_digraph_out(*permittedNet, a);
            arcs = sorted_count_common(row, allowed);
            // Permitted receivers that are not already arcs. Arcs outside the permitted list enter
            // neither count.
            empties = static_cast<int>(allowed.size()) - arcs;
        } else {
            arcs = static_cast<int>(row.size());
            // A sender has n - 1 possible receivers: with n = 5 and 3 arcs, one empty dyad
            // remains.
            empties = g.n - 1 - arcs;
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

// The order of the tests matters: the permitted networks must be known to exist and to match n
// before the scans below walk their rows by A's and B's actor numbers.
template <typename Net>
void sampler_check(const SamplerContext<Net>& s, SamplerVariant variant) {
    const int n = s.A.n;
    const int mode = s.dyadMode;
    if (n < 2) throw FieldError("actorCount", strprintf("actorCount %d: the sampler needs at least 2 actors", n));
    if (s.B.n != n) throw RunError(strprintf("networks A and B differ in size (%d and %d actors)", n, s.B.n));
    if (mode < 0 || mode > 3) throw FieldError("dyadMode", strprintf("dyadMode %d: must be 0, 1, 2 or 3", mode));
    if (mode == 3) {
        if (s.permittedA == nullptr || s.permittedB == nullptr)
            throw FieldError("dyadMode", "dyadMode 3: the permitted-dyad networks are missing");
        if (s.permittedA->n != n || s.permittedB->n != n)
            throw FieldError("dyadMode", "dyadMode 3: the permitted-dyad networks differ in size from A and B");
    }
    const bool drawsA = mode != 1;
    const bool drawsB = mode != 2;
    // A network the mode never draws from keeps a default Usable, all false, so it cannot make the
    // tests below pass.
    const Usable a = drawsA ? usable_dyads(s.A, mode == 3 ? s.permittedA : nullptr) : Usable{};
    const Usable b = drawsB ? usable_dyads(s.B, mode == 3 ? s.permittedB : nullptr) : Usable{};
    const char* where = mode == 1 ? "network B" : mode == 2 ? "network A" : "networks A and B";
    const char* within = mode == 3 ? " within the permitted dyads" : "";

    switch (variant) {
        case SamplerVariant::Toggle:
            // With at least 2 actors every row has a usable dyad in modes 0 to 2, so only mode 3
            // can end here, which is why the message names it.
            if (!a.any && !b.any)
                throw FieldError("dyadMode", "dyadMode 3: the permitted-dyad networks mark no dyad that may change");
            break;
        case SamplerVariant::Swap:
            // One movable network is enough, because draws that land in the other are repeated.
            if (!a.movable && !b.movable)
                throw FieldError("samplerVariant", strprintf("%s: %s %s empty or complete%s, so no arc can move", variant_name(variant),
                                         where, mode == 1 || mode == 2 ? "is" : "are both", within));
            break;
        case SamplerVariant::SenderSwap:
            // Stricter than the swap's test: with n = 5, senders with out-degrees 0 and 4 only
            // give the network arcs and empty dyads, yet none of them can move an arc within its
            // own row.
            if (!a.senderMovable && !b.senderMovable)
                throw FieldError("samplerVariant", strprintf("%s: no sender of %s has an out-degree from 1 to n - 2%s, so no arc can move",
                                         variant_name(variant), where, within));
            break;
    }
}

}  // namespace

void digraph_sampler_check(const SamplerContext<Digraph>& s, SamplerVariant variant) { sampler_check(s, variant); }

void digraph_sampler_check(const SamplerContext<SparseDigraph>& s, SamplerVariant variant) { sampler_check(s, variant); }
