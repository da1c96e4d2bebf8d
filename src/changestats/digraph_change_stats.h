#pragma once
// Change statistics of a directed model for one proposed arc i->j of A or of B.
#include "changestats/context.h"
#include "network/digraph.h"
#include "network/sparse_network.h"

// The proposed arc and the state the toggled network is in.
struct DigraphToggle {
    int i = 0;            // sender
    int j = 0;            // receiver, different from i
    bool inA = true;      // network selector: true for A, false for B
    // true: the arc is absent and the 2-path matrices do not count it. false: the caller has
    // just removed the arc with digraph_remove_arc and not yet updated the 2-path matrices,
    // so the counts read inside the sums over third actors are one too high and corrected.
    // A sparse network's counts follow every change at once, so for it both mean the same.
    bool adding = true;
};

// Writes into `change` the change of every statistic of the model for adding i->j to the
// toggled network without it: the toggled network's block (structural, then binary,
// continuous, categorical and covariate groups) and the AB block; the other network's block
// is not touched. Returns the sum of params[p] x change[p] over the written positions, added
// in the order of writing. Allocates nothing.
// Cost per call: O(1) for degree-based effects, O(n / 64 + degree(i) + degree(j)) for the
// effects that visit the actors tied to i or j.
double digraph_change_stats(const StatContext& ctx, const Digraph& A, const Digraph& B, StatVector& change,
                            const DigraphToggle& toggle);
// The same for the sparse form, with the same results bit for bit: the arc must be absent
// (a removal is computed after sparse_digraph_remove_arc). Cost per call: O(1) for
// degree-based effects, O(degree(i) + degree(j)) list intersections for the others.
double digraph_change_stats(const StatContext& ctx, const SparseDigraph& A, const SparseDigraph& B,
                            StatVector& change, const DigraphToggle& toggle);
