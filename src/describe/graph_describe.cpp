/*
 * Measures an undirected network held as bit rows and keeps local clustering, geodesics, their
 * distribution and the largest component size in the graph itself. The distribution and the
 * component size are read off the geodesic matrix, so that matrix must match the ties before
 * either runs. The mean clustering likewise relies on local values already stored, while the
 * global ratio recounts closed pairs from the rows.
 */
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "describe/describe.h"
#include "describe/geodesic_search.h"
#include "describe/popcount_clones.h"
#include "network/bits.h"

namespace {

// Adjacent pairs among the neighbours of i: every neighbour j shares |N(i) & N(j)| of
// them with i, and each pair is met from both of its ends. O(degree(i) x n/64).
QUELT_POPCOUNT_CLONES std::int64_t closed_pairs(const Graph& g, int i) {
    // In a triangle i, j, k, neighbour j shares k with i and neighbour k shares j, so twice ends
    // at 2 and one closed pair is returned.
    const std::uint64_t* ri = g.row(i);
    const int words = g.rowWords;
    std::int64_t twice = 0;
    bit_for_each(ri, words, [&](int j) {
        const std::uint64_t* rj = g.row(j);
        for (int w = 0; w < words; ++w) twice += std::popcount(ri[w] & rj[w]);
    });
    return twice / 2;
}

}  // namespace

void graph_describe(Graph& g) {
    graph_local_clustering(g);
    graph_geodesics(g);
    graph_geodesic_distribution(g);
    graph_giant_size(g);
}

std::vector<double> graph_local_clustering_values(const Graph& g) {
    std::vector<double> local(static_cast<std::size_t>(std::max(g.n, 0)), 0.0);
    for (int i = 0; i < g.n; ++i) {
        const std::int64_t d = g.degree[i];
        // Below two neighbours there is no pair to divide by, so the value stays 0.
        if (d < 2) continue;
        const std::int64_t pairs = d * (d - 1) / 2;
        local[i] = static_cast<double>(closed_pairs(g, i)) / static_cast<double>(pairs);
    }
    return local;
}

void graph_local_clustering(Graph& g) { g.localClustering = graph_local_clustering_values(g); }

void graph_geodesics(Graph& g) { geodesic_search(g.n, g.rowWords, g.adj.data(), g.adj.data(), g.geodesic); }

void graph_geodesic_distribution(Graph& g) {
    const int n = g.n;
    g.geodesicDist.assign(static_cast<std::size_t>(n), 0);
    // A matrix smaller than n x n is not read past its end; the pairs it lacks count as having no
    // path.
    const int rows = std::min(n, g.geodesic.rows());
    const int cols = std::min(n, g.geodesic.cols());
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const int d = (i < rows && j < cols) ? g.geodesic[i][j] : kNoGeodesic;
            // With n = 5, distance 1 goes to entry 0 and distance 4 to entry 3; a value outside 1
            // to 4 falls in entry 4.
            const int entry = (d >= 1 && d <= n - 1) ? d - 1 : n - 1;
            ++g.geodesicDist[entry];
        }
    }
}

void graph_giant_size(Graph& g) {
    const int rows = std::min(g.n, g.geodesic.rows());
    const int cols = std::min(g.n, g.geodesic.cols());
    int largest = 0;
    for (int i = 0; i < rows; ++i) {
        const int* row = g.geodesic[i];
        int reached = 0;
        for (int j = 0; j < cols; ++j) {
            if (row[j] != kNoGeodesic && row[j] != 0) ++reached;
        }
        // The actors reached from i are its component without i itself, hence the 1 added at the
        // end.
        largest = std::max(largest, reached);
    }
    // Without actors there is no component at all.
    g.giantSize = g.n > 0 ? largest + 1 : 0;
}

double graph_mean_local_clustering(const Graph& g) {
    const int n = std::min({g.n, static_cast<int>(g.localClustering.size()), static_cast<int>(g.degree.size())});
    double sum = 0.0;
    int eligible = 0;
    for (int i = 0; i < n; ++i) {
        sum += g.localClustering[i];
        if (g.degree[i] > 1) ++eligible;
    }
    return eligible > 0 ? sum / eligible : 0.0;
}

// A ratio of sums, so actors with many neighbours weigh more than in the mean. A triangle with one
// extra actor tied to a corner has 3 + 1 + 1 = 5 two-stars and 3 closed pairs, giving 0.6.
double graph_global_clustering(const Graph& g) {
    std::int64_t closed = 0;
    std::int64_t twoStars = 0;
    for (int i = 0; i < g.n; ++i) {
        const std::int64_t d = g.degree[i];
        if (d < 2) continue;
        twoStars += d * (d - 1) / 2;
        closed += closed_pairs(g, i);
    }
    // Every triangle closes one pair at each of its three corners: closed = 3 x triangles.
    return twoStars > 0 ? static_cast<double>(closed) / static_cast<double>(twoStars) : 0.0;
}
