/*
 * Derives the descriptive figures of a directed network from its adjacency rows, degree arrays and
 * 2-path matrix. Geodesics and distributions are stored in the Digraph itself, while mean degree
 * and clustering are returned by value. The geodesic matrix has to be filled before its
 * distribution is counted. Clustering runs in two steps, integer counts first and ratios after, so
 * that counts obtained elsewhere can be turned into coefficients too.
 */
#include <algorithm>
#include <cstddef>

#include "describe/describe.h"
#include "describe/geodesic_search.h"
#include "network/bits.h"

void digraph_describe(Digraph& g) {
    digraph_geodesics(g);
    digraph_geodesic_distribution(g);
    digraph_degree_distributions(g);
    digraph_triad_census(g);
}

void digraph_geodesics(Digraph& g) { geodesic_search(g.n, g.rowWords, g.adj.data(), g.adjIn.data(), g.geodesic); }

// A distance outside 1..n-1 cannot come from digraph_geodesics; should the matrix hold
// one anyway it counts as no path, so the index stays inside the distribution.
void digraph_geodesic_distribution(Digraph& g) {
    const int n = g.n;
    g.geodesicDist.assign(static_cast<std::size_t>(n), 0);
    const int rows = std::min(n, g.geodesic.rows());
    const int cols = std::min(n, g.geodesic.cols());
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const int d = (i < rows && j < cols) ? g.geodesic[i][j] : kNoGeodesic;
            // With n = 4, distance 3 goes to entry 2, and kNoGeodesic to the last entry, 3.
            const int entry = (d >= 1 && d <= n - 1) ? d - 1 : n - 1;
            ++g.geodesicDist[entry];
        }
    }
}

void digraph_degree_distributions(Digraph& g) {
    const int n = g.n;
    g.inDegreeDist.assign(static_cast<std::size_t>(n), 0);
    g.outDegreeDist.assign(static_cast<std::size_t>(n), 0);
    for (int v = 0; v < n; ++v) {
        const int in = v < static_cast<int>(g.inDegree.size()) ? g.inDegree[v] : 0;
        const int out = v < static_cast<int>(g.outDegree.size()) ? g.outDegree[v] : 0;
        if (in >= 0 && in < n) ++g.inDegreeDist[in];
        if (out >= 0 && out < n) ++g.outDegreeDist[out];
    }
}

double digraph_mean_degree(const Digraph& g) {
    if (g.n <= 0) return 0.0;
    double sum = 0.0;
    // Each arc adds one to exactly one in-degree, so this sum is the number of arcs.
    for (int d : g.inDegree) sum += d;
    return sum / g.n;
}

DigraphClusteringCounts digraph_clustering_counts(const Digraph& g) {
    DigraphClusteringCounts c;
    for (int v = 0; v < g.n; ++v) {
        const std::int64_t in = g.inDegree[v];
        const std::int64_t out = g.outDegree[v];
        c.in2Stars += in * (in - 1) / 2;
        c.out2Stars += out * (out - 1) / 2;
        // 2-paths u->v->w: every in-neighbour with every out-neighbour, less the returns
        // u->v->u through a mutual partner.
        c.mixed2Stars += in * out - g.mutualDegree[v];
    }
    for (int i = 0; i < g.n; ++i) {
        const std::uint16_t* from = g.twoPaths[i];
        bit_for_each(g.out_row(i), g.rowWords, [&](int j) {
            // from[j] counts the 2-paths i->w->j, and twoPaths[j][i] the returns j->w->i. A cyclic
            // triangle is met once from each of its three arcs, which is why cyclicSum is three
            // times the cyclic count.
            c.transitive += from[j];
            c.cyclicSum += g.twoPaths[j][i];
        });
    }
    return c;
}

DigraphClustering digraph_clustering_from_counts(const DigraphClusteringCounts& c) {
    const double t = static_cast<double>(c.transitive);
    DigraphClustering k;
    // Two arcs leaving one actor can be closed in both directions between their ends, adding 2 to
    // T, hence the factor 0.5. In a complete network of 3 actors T = 6 and out2Stars = 3, which
    // gives 6 / 3 x 0.5 = 1.
    if (c.out2Stars != 0) k.cto = t / static_cast<double>(c.out2Stars) * 0.5;
    if (c.in2Stars != 0) k.cti = t / static_cast<double>(c.in2Stars) * 0.5;
    if (c.mixed2Stars != 0) {
        k.ctm = t / static_cast<double>(c.mixed2Stars);
        k.ccm = 3.0 * c.cyclic() / static_cast<double>(c.mixed2Stars);
    }
    return k;
}

DigraphClustering digraph_clustering(const Digraph& g) {
    return digraph_clustering_from_counts(digraph_clustering_counts(g));
}
