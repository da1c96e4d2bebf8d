#pragma once
// An undirected network on n actors with edge count, degrees, degree distribution and the
// shared-partner matrix kept current. Adjacency rows are symmetric, in 64-bit words.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "network/bits.h"
#include "network/matrix.h"

class Rng;

struct Graph {
    int n = 0;
    int edgeCount = 0;
    int giantSize = 0;
    int rowWords = 0;                    // 64-bit words per adjacency row
    std::vector<std::uint64_t> adj;      // row i: neighbours of i
    Matrix<std::uint16_t> sharedPartners;
    Matrix<int> geodesic;                // 9999: no path
    std::vector<int> degreeDist;
    std::vector<int> degree;
    std::vector<int> geodesicDist;
    std::vector<double> localClustering;
    std::vector<double> stats;

    const std::uint64_t* row(int i) const { return adj.data() + static_cast<std::size_t>(i) * rowWords; }
    bool has(int i, int j) const { return bit_test(row(i), j); }
};

Graph graph_create(int n, int statCount);
void graph_copy(const Graph& src, Graph& dst, int statCount);
inline int graph_has_edge(const Graph& g, int i, int j) { return g.has(i, j) ? 1 : 0; }
void graph_add_edge(Graph& g, int i, int j);
void graph_remove_edge(Graph& g, int i, int j);
// O(deg(i) + deg(j)).
void graph_update_shared_partners(Graph& g, int i, int j, int adding);
Graph graph_read(const std::string& path, int n, int statCount, const std::string& field = std::string());
// Random graph with exactly targetEdges edges; reseeds rng first. Throws RunError when
// targetEdges exceeds n(n-1)/2.
Graph graph_random(Rng& rng, int n, int targetEdges, int statCount);
// Throws that RunError when targetEdges exceeds n(n-1)/2.
void graph_random_check_target(int n, int targetEdges);
// The graph of the given edges (i != j, each pair once), with its shared-partner matrix.
Graph graph_from_edge_list(int n, const std::vector<std::pair<int, int>>& edges, int statCount);
double graph_density(const Graph& g);
