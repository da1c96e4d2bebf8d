#pragma once
// Descriptive statistics of the sparse network forms, with work that follows the ties:
// the geodesic distribution by breadth-first searches of 64 sources at a time (one bit per
// source in one word per actor), on several threads; the triad census, the clustering
// counts and the degree distributions from the sorted neighbour lists. Every figure equals
// the one the dense form gives for the same network (describe.h); the geodesic counts are
// 64-bit, as the number of pairs passes 2^31 from 46,341 actors on. The results do not
// depend on the number of threads: each thread adds whole numbers of its own sources, and
// the sums are exact.
#include <array>
#include <cstdint>
#include <vector>

#include "describe/describe.h"
#include "network/sparse_network.h"

// The threads the searches use by default: the cores the process may run on
// (parallel_thread_count, network/parallel_rows.h).
int describe_thread_count();

// Entry d - 1: the ordered pairs at distance d along the arcs; the last entry (index n - 1)
// the pairs without a path. O(levels x (n + arcs) x n / 64) over `threads` threads (0: as
// describe_thread_count()).
std::vector<std::int64_t> sparse_digraph_geodesic_distribution(const SparseDigraph& g, int threads = 0);
// The same for the unordered pairs of an undirected network.
std::vector<std::int64_t> sparse_graph_geodesic_distribution(const SparseGraph& g, int threads = 0);
// The size of the largest connected component (0 without actors). O(n + edges).
int sparse_graph_giant_size(const SparseGraph& g);

// The 16 counts in census order (see digraph_triad_census). O(n + arcs x degree), over
// `threads` threads (0: as describe_thread_count()).
std::array<std::int64_t, 16> sparse_digraph_triad_census(const SparseDigraph& g, int threads = 0);
// Entry d: actors of in-degree (out-degree) d, n entries.
std::vector<int> sparse_digraph_in_degree_distribution(const SparseDigraph& g);
std::vector<int> sparse_digraph_out_degree_distribution(const SparseDigraph& g);
double sparse_digraph_mean_degree(const SparseDigraph& g);
DigraphClusteringCounts sparse_digraph_clustering_counts(const SparseDigraph& g);
DigraphClustering sparse_digraph_clustering(const SparseDigraph& g);

// localClustering of graph_local_clustering: per actor, the share of pairs of neighbours
// that are adjacent (0 below degree 2).
std::vector<double> sparse_graph_local_clustering(const SparseGraph& g);
double sparse_graph_global_clustering(const SparseGraph& g);

// What the start-statistics report of a directed network shows besides its statistics.
struct SparseDigraphDescription {
    std::vector<int> inDegreeDist, outDegreeDist;
    std::vector<std::int64_t> geodesicDist;
    std::array<std::int64_t, 16> triadCensus{};
};
// Geodesic distribution, degree distributions and triad census, as digraph_describe.
SparseDigraphDescription sparse_digraph_describe(const SparseDigraph& g, int threads = 0);
