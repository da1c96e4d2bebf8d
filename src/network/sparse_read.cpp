/*
 * Gathers the ties network_file_read reports through a callback, orders them without duplicates
 * and passes them to the sparse builder; arcs keep their direction, edges go smaller index first.
 */
#include "network/sparse_read.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "network/digraph.h"

namespace {

// std::unique drops only neighbouring equals, so the sort must come first: (2,5), (1,3), (2,5)
// becomes (1,3), (2,5).
std::vector<std::pair<int, int>> sorted_unique(std::vector<std::pair<int, int>> ties) {
    std::sort(ties.begin(), ties.end());
    ties.erase(std::unique(ties.begin(), ties.end()), ties.end());
    return ties;
}

}  // namespace

SparseDigraph sparse_digraph_read(const std::string& path, int n, SparseCounts counts, const std::string& field) {
    std::vector<std::pair<int, int>> arcs;
    network_file_read(path, n, true, [&](int i, int j) { arcs.emplace_back(i, j); }, field);
    return sparse_digraph_from_sorted_arcs(std::max(n, 0), counts, sorted_unique(std::move(arcs)));
}

SparseGraph sparse_graph_read(const std::string& path, int n, SparseCounts counts, const std::string& field) {
    std::vector<std::pair<int, int>> edges;
    // Ties (5,2) and (2,5) both become (2,5), so sorted_unique merges them.
    network_file_read(path, n, false, [&](int i, int j) { edges.emplace_back(std::min(i, j), std::max(i, j)); },
                      field);
    return sparse_graph_from_sorted_edges(std::max(n, 0), counts, sorted_unique(std::move(edges)));
}
