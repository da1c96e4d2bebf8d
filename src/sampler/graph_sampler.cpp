/*
 * Steps a pair of undirected networks, dense or sparse, by toggling a dyad or moving an edge, and
 * checks beforehand that such a step can find something to change. The steps hand over to the
 * shared templates for drawing, judging and applying a change; what is decided here is which
 * function a selector or variant stands for. The check tests actor count, dyad mode and permitted
 * networks first, then, for the swap alone, compares the edges held with the dyads usable. Run it
 * before stepping, as the draws repeat until a usable dyad appears.
 */
#include "sampler/graph_sampler.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/console.h"
#include "sampler/look_ahead.h"
#include "sampler/tie_steps.h"

namespace {

// Edges of g among the edges of `permitted`, each counted once. O(n^2 / 64).
long long edges_within(const Graph& g, const Graph& permitted) {
    // An edge u-v appears in the row of u and in that of v, so the sum is twice the count. With
    // edges 0-1, 1-2, 0-2 and permitted 0-1, 1-2 the rows give 1 + 2 + 1 = 4, hence 2 edges.
    long long twice = 0;
    for (int u = 0; u < g.n; ++u) {
        const std::uint64_t* a = g.row(u);
        const std::uint64_t* p = permitted.row(u);
        for (int w = 0; w < g.rowWords; ++w) twice += std::popcount(a[w] & p[w]);
    }
    return twice / 2;
}

// The same over sorted lists. O(n + edges).
long long edges_within(const SparseGraph& g, const SparseGraph& permitted) {
    long long twice = 0;
    for (int u = 0; u < g.n; ++u)
        twice += sorted_count_common(sparse_graph_neighbours(g, u), sparse_graph_neighbours(permitted, u));
    return twice / 2;
}

// Whether a swap in g can find an edge and an empty dyad among its usable dyads: all
// dyads, or the edges of `permitted` when given.
template <typename Net>
bool swappable(const Net& g, const Net* permitted) {
    // The cast comes before the product, which would overflow a 32-bit int for n = 50000 (about
    // 2.5 billion).
    const long long usable = permitted != nullptr ? permitted->edgeCount
                                                  : static_cast<long long>(g.n) * (g.n - 1) / 2;
    // Without a permitted network the maintained edge count answers at once; the rows are walked
    // only when edges outside the permitted dyads have to be left out.
    const long long held = permitted != nullptr ? edges_within(g, *permitted) : g.edgeCount;
    // With n = 4 there are 6 dyads: 1 to 5 edges leave something to move and somewhere to put it,
    // while 0 or 6 do not.
    return held > 0 && held < usable;
}

// O(n/64 + deg(i) + deg(j)).
template <typename Net>
int toggle_step(const SamplerContext<Net>& s) {
    return sampler_toggle_dyad(s, sampler_draw_looking_ahead(s));
}

}  // namespace

int graph_toggle_step(const SamplerContext<Graph>& s) { return toggle_step(s); }
int graph_swap_step(const SamplerContext<Graph>& s) { return sampler_swap_dyads(s); }
int graph_toggle_step(const SamplerContext<SparseGraph>& s) { return toggle_step(s); }
int graph_swap_step(const SamplerContext<SparseGraph>& s) { return sampler_swap_dyads(s); }

SamplerStep<Graph> graph_sampler_step_of(SamplerVariant variant) {
    // Any variant other than Swap gets the toggle, SenderSwap included, since undirected networks
    // have no step of that kind here.
    if (variant == SamplerVariant::Swap) return graph_swap_step;
    return graph_toggle_step;
}

int graph_sampler_step(const SamplerContext<Graph>& s, SamplerVariant variant) {
    return graph_sampler_step_of(variant)(s);
}

// Selector 2, the sender swap for directed networks, means the toggle here, like every other value
// but 1.
SamplerVariant graph_sampler_variant(int selector) {
    return selector == 1 ? SamplerVariant::Swap : SamplerVariant::Toggle;
}

template <>
SamplerStep<Graph> sampler_step_of<Graph>(int selector) {
    return graph_sampler_step_of(graph_sampler_variant(selector));
}

// The same choice for sorted lists; the return type picks the sparse overloads of the step names.
SamplerStep<SparseGraph> sparse_graph_sampler_step_of(SamplerVariant variant) {
    if (variant == SamplerVariant::Swap) return graph_swap_step;
    return graph_toggle_step;
}

int graph_sampler_step(const SamplerContext<SparseGraph>& s, SamplerVariant variant) {
    return sparse_graph_sampler_step_of(variant)(s);
}

template <>
SamplerStep<SparseGraph> sampler_step_of<SparseGraph>(int selector) {
    return sparse_graph_sampler_step_of(graph_sampler_variant(selector));
}

namespace {

// Each test clears the way for the next: pointers are tested before their sizes are read, and
// sizes must agree before the swap's count reads permitted rows by the actor numbers of A and B.
template <typename Net>
void sampler_check(const SamplerContext<Net>& s, SamplerVariant variant) {
    const int n = s.A.n;
    const int mode = s.dyadMode;
    if (n < 2) {
        throw FieldError("actorCount", strprintf("actorCount is %d: the sampler needs at least 2 actors to propose a dyad", n));
    }
    if (mode < 0 || mode > 3) {
        throw FieldError("dyadMode", strprintf("dyadMode is %d: it must be 0 (both networks), 1 (B only), "
                                 "2 (A only) or 3 (permitted dyads)", mode));
    }
    if (mode == 3) {
        if (s.permittedA == nullptr || s.permittedB == nullptr) {
            throw FieldError("dyadMode", "dyadMode is 3 but the permitted-dyad networks (permittedPathA, "
                           "permittedPathB) were not given");
        }
        if (s.permittedA->n != n || s.permittedB->n != n) {
            throw FieldError("dyadMode", strprintf("dyadMode is 3 but the permitted-dyad networks have %d and %d "
                                     "actors instead of %d", s.permittedA->n, s.permittedB->n, n));
        }
        // One permitted network may be empty as long as the other holds an edge; only two empty
        // ones leave nothing to draw.
        if (s.permittedA->edgeCount == 0 && s.permittedB->edgeCount == 0) {
            throw FieldError("dyadMode", "dyadMode is 3 but neither permitted-dyad network (permittedPathA, "
                           "permittedPathB) holds an edge: no dyad may change");
        }
    }
    // A toggle needs no more than this: two actors already form a dyad, and mode 3 has just been
    // shown to permit at least one.
    if (variant != SamplerVariant::Swap) return;

    const bool usesA = mode != 1;
    const bool usesB = mode != 2;
    // Null outside mode 3, which makes swappable count all dyads of the network instead of the
    // permitted ones.
    const Net* pA = mode == 3 ? s.permittedA : nullptr;
    const Net* pB = mode == 3 ? s.permittedB : nullptr;
    // One swappable network among those the mode draws from is enough. A swap keeps that network's
    // edge count, so the answer stays true as the run goes on.
    if ((usesA && swappable(s.A, pA)) || (usesB && swappable(s.B, pB))) return;
    const char* where = mode == 1   ? "network B is"
                        : mode == 2 ? "network A is"
                                    : "networks A and B are";
    throw FieldError("samplerVariant", strprintf("samplerVariant 1 (edge swap) with dyadMode %d: %s empty or complete%s, so "
                             "no edge can be moved", mode, where,
                             mode == 3 ? " within the permitted dyads" : ""));
}

}  // namespace

void graph_sampler_check(const SamplerContext<Graph>& s, SamplerVariant variant) { sampler_check(s, variant); }

void graph_sampler_check(const SamplerContext<SparseGraph>& s, SamplerVariant variant) { sampler_check(s, variant); }
