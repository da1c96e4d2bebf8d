#pragma once
// Change statistics of the undirected model for one proposed edge.
//
// graph_change_stats computes the change of every statistic in the model when the edge
// {i, j} is added to the toggled network (A or B, chosen by `inA`) while every
// other tie of both networks stays as it is, and writes it into `change` in the layout of
// the parameter vector: the toggled network's block (structural effects at their slot,
// then its binary, continuous, categorical and covariate families) and the AB block. The
// other network's block is not written. The result is the sum of params[p] x change[p]
// over the positions written, added up in the order they are written.
//
// The toggled network must be without {i, j} in its adjacency, degrees and degree
// distribution. Its shared-partner counts are either without the edge's contribution too
// (`adding` true: the edge really is absent) or still with it (`adding` false: the caller
// has just removed the edge with graph_remove_edge and not yet called
// graph_update_shared_partners); the change is the same either way. A sampler turns it
// into the change of a removal by subtracting it.
#include "changestats/context.h"
#include "network/graph.h"
#include "network/sparse_network.h"

// The proposed edge and the state the toggled network is in.
struct GraphToggle {
    int i = 0;            // the two actors of the dyad, i different from j
    int j = 0;
    bool inA = true;      // network selector: true for A, false for B
    // true: the edge is absent and the shared partners do not count it. false: the caller
    // has just removed it with graph_remove_edge and not yet updated the shared partners.
    bool adding = true;
};

// O(n/64 + deg(i) + deg(j)) with structural effects only; each attribute family in the
// model adds O(n/64 + deg(i) + deg(j)). Allocates nothing.
double graph_change_stats(const StatContext& ctx, const Graph& A, const Graph& B, StatVector& change,
                          const GraphToggle& toggle);
// The same for the sparse form, with the same results bit for bit: the edge must be absent
// (a removal is computed after sparse_graph_remove_edge; its counts follow at once, so
// `adding` makes no difference). O(deg(i) + deg(j)) list intersections per effect that
// visits the neighbours.
double graph_change_stats(const StatContext& ctx, const SparseGraph& A, const SparseGraph& B, StatVector& change,
                          const GraphToggle& toggle);
