#pragma once
// Descriptive statistics of directed and undirected networks: geodesic distances and their
// distribution, degree distributions with their spread, the triad census, clustering
// coefficients and the size of the largest connected component.
//
// Small and empty networks get sound values everywhere, never a division by zero or an
// index outside an array:
//   - every ratio whose denominator is 0 is 0 (density, mean degree, clustering, the mean
//     local clustering);
//   - the skew of a distribution whose standard deviation is 0 is 0, and so are both
//     figures of an empty distribution;
//   - the geodesic quartiles of a network with no pair of actors (n below 2) are all 0;
//   - a network of fewer than 3 actors has no triad: its census is all zeros;
//   - the giant component of a network without actors has size 0.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "network/digraph.h"
#include "network/graph.h"

// The geodesic distance of a pair with no path. Real distances are below n, so the value
// is unambiguous for networks of up to 10000 actors.
inline constexpr int kNoGeodesic = 9999;

// Standard deviation and skew of a degree distribution (population moments).
struct Spread {
    double sd = 0.0;
    double skew = 0.0;
};

// The four global clustering coefficients of a digraph.
struct DigraphClustering {
    double cto = 0.0;
    double cti = 0.0;
    double ctm = 0.0;
    double ccm = 0.0;
};

// The counts behind the directed clustering coefficients.
struct DigraphClusteringCounts {
    std::int64_t transitive = 0;  // T: over arcs i->j, the 2-paths i->w->j the arc closes
    std::int64_t cyclicSum = 0;   // over arcs i->j, the 2-paths j->w->i (3 x the cyclic count K)
    std::int64_t in2Stars = 0;    // sum of C(in-degree, 2)
    std::int64_t out2Stars = 0;   // sum of C(out-degree, 2)
    std::int64_t mixed2Stars = 0; // 2-paths u->v->w with u != w
    double cyclic() const { return cyclicSum / 3.0; }
};

// ---- Directed ----------------------------------------------------------------------------

// Geodesics, geodesic distribution, degree distributions and triad census, in that order.
void digraph_describe(Digraph& g);
// O(n * (sum over actors of min(out-degree, n/64) + n)) at most: a breadth-first search from
// every actor along arc directions, each level run forward over the out-rows or backward
// over the in-rows. Fills `geodesic` (0 on the diagonal, kNoGeodesic without a path).
void digraph_geodesics(Digraph& g);
// O(n^2). Entry d - 1 of `geodesicDist` counts the ordered pairs at distance d; the last
// entry (index n - 1) the pairs without a path.
void digraph_geodesic_distribution(Digraph& g);
// O(n). `inDegreeDist` and `outDegreeDist` recounted from the degree arrays.
void digraph_degree_distributions(Digraph& g);
// O(n^2 / 64 + sum over tied pairs of (1 + min(mutual degrees, n/64))). Fills the 16
// entries of `triadCensus` (order 300, 210, 120C, 120D, 120U, 201, 111D, 111U, 030T, 030C,
// 102, 021D, 021C, 021U, 012, 003). Reads the maintained 2-path matrices, so they must be
// current.
void digraph_triad_census(Digraph& g);
// The same census as a value, the network only read.
std::array<std::int64_t, 16> digraph_triad_counts(const Digraph& g);
// The mean in-degree (equal to the mean out-degree); 0 without actors.
double digraph_mean_degree(const Digraph& g);
// O(n^2 / 64 + arcs). Reads `twoPaths`, which must be current.
DigraphClusteringCounts digraph_clustering_counts(const Digraph& g);
// The four coefficients from their counts (0 where a denominator is 0). O(1).
DigraphClustering digraph_clustering_from_counts(const DigraphClusteringCounts& c);
// "Cto", "Cti", "Ctm" and "Ccm"; each 0 when its denominator is 0.
DigraphClustering digraph_clustering(const Digraph& g);

// ---- Undirected --------------------------------------------------------------------------

// Local clustering, geodesics, geodesic distribution and giant component, in that order.
void graph_describe(Graph& g);
// O(sum over actors of degree x n/64). `localClustering`[i]: the share of pairs of
// neighbours of i that are adjacent; 0 for actors of degree below 2.
void graph_local_clustering(Graph& g);
// The same shares as a value, the network only read.
std::vector<double> graph_local_clustering_values(const Graph& g);
// O(n * (sum over actors of min(degree, n/64) + n)). Fills `geodesic`.
void graph_geodesics(Graph& g);
// O(n^2). Entry d - 1 counts the unordered pairs at distance d; the last entry the pairs
// without a path.
void graph_geodesic_distribution(Graph& g);
// O(n^2). The largest connected component, read from the current `geodesic` matrix.
void graph_giant_size(Graph& g);
// The sum of `localClustering` over the actors of degree above 1, divided by their number;
// 0 when there is none.
double graph_mean_local_clustering(const Graph& g);
// O(sum over actors of degree x n/64). 3 x triangles / 2-stars; 0 without 2-stars.
double graph_global_clustering(const Graph& g);

// ---- Distributions -----------------------------------------------------------------------

// Spread of a degree distribution: the distribution expanded into its list of degree values
// (value d repeated distribution[d] times, at most n values; negative entries count as
// none), population standard deviation and skew of that list. Skew 0 when the standard
// deviation is 0; both 0 for an empty list.
Spread distribution_spread(std::span<const int> distribution, int n);

// The q quantiles of a geodesic distribution (entry e stands for distance e + 1, the last
// entry for no path): with L the total, quantile t (t = 1..q) is element
// trunc(t / q x (L - 1)) of the sorted list of distances. All 0 when L is 0.
std::vector<int> geodesic_quartiles(std::span<const int> geodesicDist, int q);
std::vector<int> geodesic_quartiles(std::span<const std::int64_t> geodesicDist, int q);
std::vector<int> geodesic_quartiles(const Digraph& g, int q);
std::vector<int> geodesic_quartiles(const Graph& g, int q);
