#pragma once
// One description of a network of any of the four types (Digraph, Graph, SparseDigraph,
// SparseGraph), returned as a value: what the start-statistics report, the sample lines of
// a simulation and the goodness of fit read of a network besides its ties and statistics.
// The network is only read, so the tasks describe every form the same way and never reach
// into the descriptive members the dense networks keep (describe.h); every figure equals
// the one those routines give for the same network.
#include <array>
#include <cstdint>
#include <vector>

#include "describe/describe.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"

// The costly parts of a description, each left out (empty, or 0) unless asked for. The
// degree distributions, the density and the mean degree come always, in O(n).
struct DescribeParts {
    bool geodesics = true;   // the geodesic distribution
    bool census = true;      // directed: the triad census
    bool clustering = true;  // directed: the four coefficients; undirected: local and global
                             // clustering and the largest component
};

struct NetworkDescription {
    bool directed = false;
    int n = 0;
    double density = 0.0;
    // Entry d - 1: the pairs at distance d (ordered pairs for a digraph, unordered for a
    // graph); the last entry (index n - 1) the pairs without a path.
    std::vector<std::int64_t> geodesicDist;
    // Directed: entry d the actors of in-degree (out-degree) d, n entries; the mean degree.
    std::vector<int> inDegreeDist, outDegreeDist;
    double meanDegree = 0.0;
    DigraphClustering clustering;
    std::array<std::int64_t, 16> triadCensus{};  // census order (digraph_triad_census)
    // Undirected: entry d the actors of degree d; the local clustering of every actor, its
    // mean over the actors of degree above 1, the global clustering and the size of the
    // largest connected component.
    std::vector<int> degreeDist;
    std::vector<double> localClustering;
    double meanLocalClustering = 0.0;
    double globalClustering = 0.0;
    int giantSize = 0;
};

// The geodesic searches run on `threads` threads; 0 takes describe_thread_count() for the
// sparse forms and one thread for the dense ones, whose networks are small.
NetworkDescription describe_network(const Digraph& g, DescribeParts parts = {}, int threads = 0);
NetworkDescription describe_network(const Graph& g, DescribeParts parts = {}, int threads = 0);
NetworkDescription describe_network(const SparseDigraph& g, DescribeParts parts = {}, int threads = 0);
NetworkDescription describe_network(const SparseGraph& g, DescribeParts parts = {}, int threads = 0);
