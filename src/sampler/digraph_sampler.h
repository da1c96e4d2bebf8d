#pragma once
// Metropolis-Hastings steps on a pair of directed networks. Each step proposes one change
// of A or of B, accepts it with probability min(1, exp(change of the linear predictor))
// (rng_accept, exact to every bit of the probability), and on acceptance applies it to
// the network, its maintained counts, its `stats` and the cross-network vector. A step
// returns 1 when accepted, 0 when rejected, and leaves everything as it was after a
// rejection.
//
// Dyad modes: 0 both networks, 1 B only, 2 A only, 3 only dyads marked in the permitted-dyad
// network of the chosen network. The dyad draws repeat until a usable dyad comes up, so a
// run must call digraph_sampler_check once before its loop.
#include "network/digraph.h"
#include "network/sparse_network.h"
#include "sampler/sampler.h"

// Toggles one dyad: adds the arc if absent, removes it if present.
// Cost per call: O(n / 64 + degree) for the change statistics and the 2-path update.
int digraph_toggle_step(const SamplerContext<Digraph>& s);
// Moves one arc of A or B to an empty dyad of the same network (arcCount stays fixed).
// Cost per call: two change-statistic calls and two 2-path updates, O(n / 64 + degree).
int digraph_swap_step(const SamplerContext<Digraph>& s);
// Moves one arc of a sender to another receiver (every out-degree stays fixed).
// Cost per call: as digraph_swap_step.
int digraph_sender_swap_step(const SamplerContext<Digraph>& s);
// One step of the given variant.
int digraph_sampler_step(const SamplerContext<Digraph>& s, SamplerVariant variant);
// The step function of a variant, for loops that call one variant many times.
SamplerStep<Digraph> digraph_sampler_step_of(SamplerVariant variant);

// The configuration's sampler selector: 1 swap, 2 sender swap, anything else toggle.
SamplerVariant digraph_sampler_variant(int selector);
// The step function of the selector's variant.
template <>
SamplerStep<Digraph> sampler_step_of<Digraph>(int selector);

// Throws RunError when no dyad draw of the variant in the context's dyad mode can ever
// succeed, so that the step would loop forever: fewer than 2 actors, a dyad mode outside 0
// to 3, missing or empty permitted-dyad networks in mode 3, for the swap no network (of
// those the mode draws from) with both an arc and an empty dyad among its usable dyads, for
// the sender swap no sender with both. A swap keeps each network's arc count and a sender
// swap every out-degree (also within the permitted dyads), so a check before a run's loop
// holds for the whole run. O(n^2 / 64).
void digraph_sampler_check(const SamplerContext<Digraph>& s, SamplerVariant variant);

// The same steps on a pair of sparse networks: the same draws, the same proposals accepted
// and the same statistics bit for bit as on the dense form of the same networks. Cost per
// call: O(degree) list intersections and list changes, nothing of order n.
int digraph_toggle_step(const SamplerContext<SparseDigraph>& s);
int digraph_swap_step(const SamplerContext<SparseDigraph>& s);
int digraph_sender_swap_step(const SamplerContext<SparseDigraph>& s);
int digraph_sampler_step(const SamplerContext<SparseDigraph>& s, SamplerVariant variant);
SamplerStep<SparseDigraph> sparse_digraph_sampler_step_of(SamplerVariant variant);
template <>
SamplerStep<SparseDigraph> sampler_step_of<SparseDigraph>(int selector);
// As for the dense form; O(n + arcs).
void digraph_sampler_check(const SamplerContext<SparseDigraph>& s, SamplerVariant variant);
