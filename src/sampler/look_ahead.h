#pragma once
// The look-ahead of the toggle steps: memory reads of the coming proposals asked for early,
// in both networks.
//
// A toggle step makes one draw after its dyad (the acceptance test; a second one once in
// 32,768 tests), and the generator is a linear congruential one, so the dyads of the next
// steps can be drawn now on a copy of it, without consuming a draw: the results stay
// exactly as they are, and when a step makes another number of draws the hints are merely
// wasted. Only hints are given (__builtin_prefetch); nothing is read or changed.
//
// The toggle steps draw their dyads with sampler_draw_looking_ahead, and so does code that
// takes a step apart (the benchmark of a proposal's parts). The dyads drawn ahead are kept
// (sampler_draw_ahead), so that a step in the common case draws only the dyad furthest
// ahead. Every piece is always inlined: the compiler takes a function that only reads and
// prefetches for one without effects and deletes a call of it that it did not inline,
// prefetches and all.
//
// A proposal reads the toggled network G at its dyad (the tie, the rows or lists of both
// actors, a 2-path or shared-partner entry) and, when the model has cross-network effects,
// the other network H at the same dyad (the tie there and its reverse: the change of ArcAB
// or EdgeAB is that one look-up). Both are asked for: a model with cross effects otherwise
// waits on a cache miss in H at every proposal.
#include "network/digraph.h"
#include "network/graph.h"
#include "network/network_form.h"
#include "network/sparse_network.h"
#include "sampler/sampler.h"

// From this many actors on, the 2-path matrices (3 x 2n^2 bytes) are well beyond the cache.
inline constexpr int kDenseLookAheadActors = 1500;
// From this many actors on, the sparse heads of both networks are asked for ahead. (Since
// the heads hold the lists and nothing is read to ask for them, this pays from 2,000
// actors on: 2 to 5% more proposals per second there than without; the earlier look-ahead,
// which read the heads to find the lists, paid from 5,000 on.)
inline constexpr int kSparseLookAheadActors = 1000;

// Whether a proposal reads the other network: the model has cross-network effects.
template <typename Net>
inline bool sampler_reads_other(const SamplerContext<Net>& s) {
    return s.stats.counts().nAB() > 0;
}

// Whether it reads there no more than the tie i-j, and so (sparse_digraph_has_arc,
// sparse_graph_has_edge) i's head alone: the cross-network effects are ArcAB (EdgeAB)
// alone. O(1).
template <typename Net>
inline bool sampler_reads_other_tie_only(const SamplerContext<Net>& s) {
    if (s.stats.counts().nAB() != 1) return false;
    if constexpr (kDirectedNet<Net>) {
        return s.stats.model[DEff::ArcAB].slot != -1;
    } else {
        return s.stats.model[UEff::EdgeAB].slot != -1;
    }
}

// Dense directed: the dyad's 2-path entry; from kDenseLookAheadActors on also, for the
// next dyad, its 2-path entry and the first line of each of its four adjacency rows
// (asking for whole rows was measured slower). On networks whose matrices fit in the
// cache this costs more than it saves.
// The words of the other network that hold the dyad are not asked for: at 2,000 actors,
// the most the dense form takes, the bit rows stay in the cache. O(1).
[[gnu::always_inline]] inline SamplerDyad sampler_draw_looking_ahead(const SamplerContext<Digraph>& s) {
    if (s.A.n < kDenseLookAheadActors) {
        const SamplerDyad d = sampler_draw_toggle(s);
        __builtin_prefetch(&sampler_network(s, d.inA).twoPaths[d.i][d.j]);
        return d;
    }
    SamplerDyad ahead[1];
    const SamplerDyad d = sampler_draw_ahead<1>(s, ahead);
    const SamplerDyad& next = ahead[0];
    __builtin_prefetch(&sampler_network(s, d.inA).twoPaths[d.i][d.j]);
    const Digraph& g = sampler_network(s, next.inA);
    __builtin_prefetch(&g.twoPaths[next.i][next.j]);
    __builtin_prefetch(g.out_row(next.i));
    __builtin_prefetch(g.in_row(next.i));
    __builtin_prefetch(g.out_row(next.j));
    __builtin_prefetch(g.in_row(next.j));
    return d;
}

// Dense undirected: none (asking for the next dyad's shared-partner entry and rows made the
// step slower at 4,000 actors).
[[gnu::always_inline]] inline SamplerDyad sampler_draw_looking_ahead(const SamplerContext<Graph>& s) {
    return sampler_draw_toggle(s);
}

// The heads of both actors of a dyad (list_pool.h: an actor's lists lie in its head's two
// lines unless they have outgrown them), and for a digraph their mutual degrees.
[[gnu::always_inline]] inline void sampler_prefetch_actors(const SparseDigraph& g, const SamplerDyad& d) {
    g.lists.prefetch_head(d.i);
    g.lists.prefetch_head(d.j);
    __builtin_prefetch(&g.mutualDegree[d.i]);
    __builtin_prefetch(&g.mutualDegree[d.j]);
}
[[gnu::always_inline]] inline void sampler_prefetch_actors(const SparseGraph& g, const SamplerDyad& d) {
    g.lists.prefetch_head(d.i);
    g.lists.prefetch_head(d.j);
}

// Sparse, from kSparseLookAheadActors on: the heads of the proposal after the next, in G
// and, with cross effects, in H (i's alone where the effects read only the tie there). The heads are found from the actors alone, so nothing is
// read to ask for them; the lists of the few actors whose lists lie in the pool are not
// asked for (asking for them, as the heads of the proposal after the next and the pool's
// lines of the next, read a head at every step that had often not arrived yet, and was
// 10 to 20% slower at 10,000 and 100,000 actors). O(1).
template <typename Net>
[[gnu::always_inline]] inline SamplerDyad sampler_draw_looking_ahead_sparse(const SamplerContext<Net>& s) {
    if (s.A.n < kSparseLookAheadActors) return sampler_draw_toggle(s);
    SamplerDyad ahead[2];
    const SamplerDyad d = sampler_draw_ahead<2>(s, ahead);
    const SamplerDyad& after = ahead[1];
    sampler_prefetch_actors(sampler_network(s, after.inA), after);
    if (sampler_reads_other(s)) {
        const auto& h = sampler_network(s, !after.inA);
        if (sampler_reads_other_tie_only(s)) {
            h.lists.prefetch_head(after.i);
        } else {
            sampler_prefetch_actors(h, after);
        }
    }
    return d;
}

[[gnu::always_inline]] inline SamplerDyad sampler_draw_looking_ahead(const SamplerContext<SparseDigraph>& s) {
    return sampler_draw_looking_ahead_sparse(s);
}
[[gnu::always_inline]] inline SamplerDyad sampler_draw_looking_ahead(const SamplerContext<SparseGraph>& s) {
    return sampler_draw_looking_ahead_sparse(s);
}
