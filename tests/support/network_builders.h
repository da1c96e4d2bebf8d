#pragma once
// Small networks for the tests: ties added and removed with the maintained 2-path or
// shared-partner counts, as the readers and the samplers change them, and whole networks
// built from tie lists.
#include <utility>
#include <vector>

#include "network/digraph.h"
#include "network/graph.h"

namespace testsupport {

using Ties = std::vector<std::pair<int, int>>;

// Adds the arc i->j when absent. O(n / 64 + degree).
inline void add_tie(Digraph& g, int i, int j) {
    if (g.has(i, j)) return;
    digraph_add_arc(g, i, j);
    digraph_update_two_paths(g, i, j, 1);
}

// Adds the edge {i, j} when absent. O(n / 64 + degree).
inline void add_tie(Graph& g, int i, int j) {
    if (g.has(i, j)) return;
    graph_add_edge(g, i, j);
    graph_update_shared_partners(g, i, j, 1);
}

inline void remove_tie(Digraph& g, int i, int j) {
    if (!g.has(i, j)) return;
    digraph_remove_arc(g, i, j);
    digraph_update_two_paths(g, i, j, 0);
}

inline void remove_tie(Graph& g, int i, int j) {
    if (!g.has(i, j)) return;
    graph_remove_edge(g, i, j);
    graph_update_shared_partners(g, i, j, 0);
}

// A digraph of n actors with the listed arcs, each added once.
inline Digraph digraph_from_arcs(int n, const Ties& arcs, int statCount = 0) {
    Digraph g = digraph_create(n, statCount);
    for (auto [i, j] : arcs) add_tie(g, i, j);
    return g;
}

// A graph of n actors with the listed edges, each added once.
inline Graph graph_from_edges(int n, const Ties& edges, int statCount = 0) {
    Graph g = graph_create(n, statCount);
    for (auto [i, j] : edges) add_tie(g, i, j);
    return g;
}

}  // namespace testsupport
