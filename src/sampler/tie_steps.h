#pragma once
// The accept-or-reject core of the toggle and move steps, written once for both network
// kinds and both forms; the directed and undirected samplers draw their dyads and call
// these. Always inlined into the step functions that call them, as code written in place
// would be: the steps are the hot path (and allocate nothing).
//
// The tie changes differ by form. The dense form updates its 2-path (shared-partner)
// matrices apart from the tie: a removal is taken back before they follow
// (sampler_take_tie, then sampler_restore_tie or sampler_settle_removal), so the change of
// a removal is computed on counts that still hold the tie. The sparse counts follow every
// tie change at once.
#include <cmath>
#include <type_traits>

#include "changestats/digraph_change_stats.h"
#include "changestats/graph_change_stats.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "sampler/sampler.h"

inline void sampler_add_tie(Digraph& g, int i, int j) {
    digraph_add_arc(g, i, j);
    digraph_update_two_paths(g, i, j, 1);
}
inline void sampler_take_tie(Digraph& g, int i, int j) { digraph_remove_arc(g, i, j); }
inline void sampler_restore_tie(Digraph& g, int i, int j) { digraph_add_arc(g, i, j); }
inline void sampler_settle_removal(Digraph& g, int i, int j) { digraph_update_two_paths(g, i, j, 0); }

inline void sampler_add_tie(SparseDigraph& g, int i, int j) { sparse_digraph_add_arc(g, i, j); }
inline void sampler_take_tie(SparseDigraph& g, int i, int j) { sparse_digraph_remove_arc(g, i, j); }
inline void sampler_restore_tie(SparseDigraph& g, int i, int j) { sparse_digraph_add_arc(g, i, j); }
inline void sampler_settle_removal(SparseDigraph&, int, int) {}

inline void sampler_add_tie(Graph& g, int i, int j) {
    graph_add_edge(g, i, j);
    graph_update_shared_partners(g, i, j, 1);
}
inline void sampler_take_tie(Graph& g, int i, int j) { graph_remove_edge(g, i, j); }
inline void sampler_restore_tie(Graph& g, int i, int j) { graph_add_edge(g, i, j); }
inline void sampler_settle_removal(Graph& g, int i, int j) { graph_update_shared_partners(g, i, j, 0); }

inline void sampler_add_tie(SparseGraph& g, int i, int j) { sparse_graph_add_edge(g, i, j); }
inline void sampler_take_tie(SparseGraph& g, int i, int j) { sparse_graph_remove_edge(g, i, j); }
inline void sampler_restore_tie(SparseGraph& g, int i, int j) { sparse_graph_add_edge(g, i, j); }
inline void sampler_settle_removal(SparseGraph&, int, int) {}

// From this many actors on the acceptance test skips the exponential where its first draw
// already rejects (rng_accept_exp), which pays where nearly every proposal is rejected. On
// smaller networks, where a tenth or more of the proposals are accepted, the branch of that
// first test goes either way and is mispredicted, and the exponential computed at once,
// alongside the draw, is faster (model (b) with cross effects at 100 actors, dense: directed
// 7% more proposals per second; at 500 actors the skip is 3 to 10% faster). The same draws
// and results either way.
inline constexpr int kAcceptSkipActors = 250;

// The acceptance test of a proposal whose change sum is t: true with probability exp(t).
template <typename Net>
[[gnu::always_inline]] inline bool sampler_accept(const SamplerContext<Net>& s, double t) {
    if (s.A.n < kAcceptSkipActors) return rng_accept(s.rng, std::exp(t));
    return rng_accept_exp(s.rng, t);
}

// The change statistics of the tie i-j of A (inA) or B into `change`, for adding it to the
// network without it (adding) or for removing it; returns the sum of parameter times change.
template <typename Net>
[[gnu::always_inline]] inline double sampler_tie_change(const SamplerContext<Net>& s, StatVector& change,
                                                        int i, int j, bool inA, bool adding) {
    if constexpr (std::is_same_v<Net, Digraph> || std::is_same_v<Net, SparseDigraph>) {
        return digraph_change_stats(s.stats, s.A, s.B, change, DigraphToggle{i, j, inA, adding});
    } else {
        return graph_change_stats(s.stats, s.A, s.B, change, GraphToggle{i, j, inA, adding});
    }
}

// One toggle of the drawn dyad: add the tie when it is absent, remove it when present,
// each accepted with the exponential of the (negated) change sum. O(change statistics).
template <typename Net>
[[gnu::always_inline]] inline int sampler_toggle_dyad(const SamplerContext<Net>& s,
                                                     const SamplerDyad& d) {
    Net& g = sampler_network(s, d.inA);
    if (!g.has(d.i, d.j)) {
        const double t = sampler_tie_change(s, s.change, d.i, d.j, d.inA, true);
        if (!sampler_accept(s, t)) return 0;
        sampler_apply_change(s, d.inA, s.change, 1.0);
        sampler_add_tie(g, d.i, d.j);
        return 1;
    }
    sampler_take_tie(g, d.i, d.j);
    const double t = sampler_tie_change(s, s.change, d.i, d.j, d.inA, false);
    if (!sampler_accept(s, -t)) {
        sampler_restore_tie(g, d.i, d.j);
        return 0;
    }
    sampler_apply_change(s, d.inA, s.change, -1.0);
    sampler_settle_removal(g, d.i, d.j);
    return 1;
}

// Takes the tie a-b away and puts c-e in its place when accepted; the change of the new tie
// is computed on the network without a-b. O(change statistics of both ties).
template <typename Net>
[[gnu::always_inline]] inline int sampler_move_tie(const SamplerContext<Net>& s, bool inA, int a, int b,
                                                  int c, int e) {
    Net& g = sampler_network(s, inA);
    sampler_take_tie(g, a, b);
    const double t1 = sampler_tie_change(s, s.change, a, b, inA, false);
    sampler_settle_removal(g, a, b);
    const double t2 = sampler_tie_change(s, s.change2, c, e, inA, true);
    if (!sampler_accept(s, t2 - t1)) {
        sampler_add_tie(g, a, b);
        return 0;
    }
    sampler_apply_difference(s, inA);
    sampler_add_tie(g, c, e);
    return 1;
}

// One swap: of the two drawn dyads, the first is the one taken away when it holds the tie,
// else the second. O(change statistics of both ties).
template <typename Net>
[[gnu::always_inline]] inline int sampler_swap_dyads(const SamplerContext<Net>& s) {
    const SamplerDyadPair d = sampler_draw_swap(s);
    if (sampler_network(s, d.inA).has(d.i, d.j)) {
        return sampler_move_tie(s, d.inA, d.i, d.j, d.v, d.w);
    }
    return sampler_move_tie(s, d.inA, d.v, d.w, d.i, d.j);
}
