#pragma once
// Metropolis-Hastings steps on a pair of undirected networks. Each step proposes one
// change of A or of B, accepts it with probability min(1, exp(change of the linear
// predictor)) (rng_accept, exact to every bit of the probability), and on acceptance
// applies it to the network, its degrees and shared partners, its `stats` and the cross-
// network vector. A step returns 1 when accepted and 0 when rejected, and leaves
// everything as it was after a rejection.
//
// Dyad modes: 0 both networks, 1 B only, 2 A only, 3 only dyads that are edges of the
// permitted-dyad network of the chosen network. The dyad draws repeat until a usable dyad
// comes up, so a run calls graph_sampler_check once before its loop.
#include "network/graph.h"
#include "network/sparse_network.h"
#include "sampler/sampler.h"

// Toggles one dyad: adds the edge if absent, removes it if present.
// O(n/64 + deg(i) + deg(j)) for the change statistics and the shared-partner update.
int graph_toggle_step(const SamplerContext<Graph>& s);
// Moves one edge of A or B to an empty dyad of the same network (edgeCount stays fixed).
// Two change-statistic calls and up to two shared-partner updates: O(n/64 + degrees).
int graph_swap_step(const SamplerContext<Graph>& s);
// One step of the given variant; the undirected sampler has no sender swap, which toggles.
int graph_sampler_step(const SamplerContext<Graph>& s, SamplerVariant variant);
// The step function of a variant, for loops that call one variant many times.
SamplerStep<Graph> graph_sampler_step_of(SamplerVariant variant);

// The configuration's sampler selector: 1 swap, anything else toggle.
SamplerVariant graph_sampler_variant(int selector);
// The step function of the selector's variant.
template <>
SamplerStep<Graph> sampler_step_of<Graph>(int selector);

// Throws RunError when no dyad draw of the variant in the context's dyad mode can ever
// succeed, so that a step would loop forever: fewer than 2 actors, a dyad mode outside 0 to
// 3, missing or edgeless permitted-dyad networks in mode 3, and for the swap no network (of
// those the mode draws from) with both an edge and an empty dyad among its usable dyads. A
// swap keeps each network's edge count, also within the permitted dyads, so one check
// before a run's loop holds for the whole run. O(n^2 / 64).
void graph_sampler_check(const SamplerContext<Graph>& s, SamplerVariant variant);

// The same steps on a pair of sparse networks: the same draws, the same proposals accepted
// and the same statistics bit for bit as on the dense form of the same networks. Cost per
// call: O(deg(i) + deg(j)) list intersections and list changes, nothing of order n.
int graph_toggle_step(const SamplerContext<SparseGraph>& s);
int graph_swap_step(const SamplerContext<SparseGraph>& s);
int graph_sampler_step(const SamplerContext<SparseGraph>& s, SamplerVariant variant);
SamplerStep<SparseGraph> sparse_graph_sampler_step_of(SamplerVariant variant);
template <>
SamplerStep<SparseGraph> sampler_step_of<SparseGraph>(int selector);
// As for the dense form; O(n + edges).
void graph_sampler_check(const SamplerContext<SparseGraph>& s, SamplerVariant variant);
