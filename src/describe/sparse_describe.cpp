/*
 * Derives the descriptive figures of sparse networks from their neighbour lists, so the work
 * follows the ties and no n x n table is built. Geodesic counts come from batched searches that
 * report how many pairs were reached at each distance; the pairs without a path are then found by
 * subtraction. Clustering is built from whole-number counts of stars and closed pairs, divided
 * only at the end. The functions read the network and return values, so they can be called in any
 * order.
 */
#include "describe/sparse_describe.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <span>
#include <thread>

#include "describe/batch_search.h"
#include "network/network_access.h"
#include "core/parallel_rows.h"

int describe_thread_count() { return parallel_thread_count(); }

std::vector<std::int64_t> sparse_digraph_geodesic_distribution(const SparseDigraph& g, int threads) {
    const int n = g.n;
    std::vector<std::int64_t> dist = batch_search::reached_by_distance(
        n, threads, [&](int v, auto&& f) { for (int w : out_row(g, v)) f(w); },
        [&](int w, auto&& f) { for (int v : in_row(g, w)) f(v); });
    if (n < 2) return dist;
    std::int64_t paths = 0;
    for (int d = 0; d < n - 1; ++d) paths += dist[static_cast<std::size_t>(d)];
    // For the arcs 0 to 1 and 1 to 2 among three actors, two ordered pairs lie at distance 1 and
    // one at distance 2, leaving 3 * 2 - 3 = 3 without a path.
    dist[static_cast<std::size_t>(n - 1)] = static_cast<std::int64_t>(n) * (n - 1) - paths;
    return dist;
}

std::vector<std::int64_t> sparse_graph_geodesic_distribution(const SparseGraph& g, int threads) {
    const int n = g.n;
    // Ties are symmetric, so one function serves both the forward and the backward direction of
    // the search.
    auto neighbours = [&](int v, auto&& f) {
        for (int w : neighbour_row(g, v)) f(w);
    };
    std::vector<std::int64_t> dist = batch_search::reached_by_distance(n, threads, neighbours, neighbours);
    if (n < 2) return dist;
    // Every pair was reached from both of its ends.
    std::int64_t paths = 0;
    for (int d = 0; d < n - 1; ++d) {
        // Distance is the same from either end, so each count is even and the halving loses
        // nothing. It must happen before the sum, because the total below counts unordered pairs.
        dist[static_cast<std::size_t>(d)] /= 2;
        paths += dist[static_cast<std::size_t>(d)];
    }
    dist[static_cast<std::size_t>(n - 1)] = static_cast<std::int64_t>(n) * (n - 1) / 2 - paths;
    return dist;
}

int sparse_graph_giant_size(const SparseGraph& g) {
    const int n = g.n;
    std::vector<char> seen(static_cast<std::size_t>(std::max(n, 0)), 0);
    std::vector<int> queue;
    int largest = 0;
    for (int s = 0; s < n; ++s) {
        if (seen[s]) continue;
        seen[s] = 1;
        // Restarts the queue for a new component while seen carries over, so each actor is
        // expanded once over the whole scan.
        queue.assign(1, s);
        for (std::size_t at = 0; at < queue.size(); ++at)
            for (int w : neighbour_row(g, queue[at]))
                if (!seen[w]) {
                    seen[w] = 1;
                    queue.push_back(w);
                }
        largest = std::max(largest, static_cast<int>(queue.size()));
    }
    return largest;
}

std::vector<int> sparse_digraph_in_degree_distribution(const SparseDigraph& g) {
    std::vector<int> dist(static_cast<std::size_t>(g.n), 0);
    // The degree is used as an index without a check: it must be below n, which holds as long as
    // no actor has a tie to itself or a repeated one.
    for (int v = 0; v < g.n; ++v) ++dist[static_cast<std::size_t>(in_degree(g, v))];
    return dist;
}

std::vector<int> sparse_digraph_out_degree_distribution(const SparseDigraph& g) {
    std::vector<int> dist(static_cast<std::size_t>(g.n), 0);
    for (int v = 0; v < g.n; ++v) ++dist[static_cast<std::size_t>(out_degree(g, v))];
    return dist;
}

double sparse_digraph_mean_degree(const SparseDigraph& g) {
    if (g.n <= 0) return 0.0;
    double sum = 0.0;
    for (int v = 0; v < g.n; ++v) sum += in_degree(g, v);
    return sum / g.n;
}

DigraphClusteringCounts sparse_digraph_clustering_counts(const SparseDigraph& g) {
    DigraphClusteringCounts c;
    for (int v = 0; v < g.n; ++v) {
        const std::int64_t in = in_degree(g, v);
        const std::int64_t out = out_degree(g, v);
        c.in2Stars += in * (in - 1) / 2;
        c.out2Stars += out * (out - 1) / 2;
        // Pairing each incoming arc with each outgoing one also pairs the two arcs of a mutual
        // tie, which involve just two actors, so those are taken off. With 2 in, 3 out and 1
        // mutual tie this adds 6 - 1 = 5.
        c.mixed2Stars += in * out - mutual_degree(g, v);
    }
    for (int i = 0; i < g.n; ++i)
        for (int j : out_row(g, i)) {
            // For the arc i to j, two-step paths the same way make it the closing arc of a
            // transitive triple, while paths from j back to i complete a cycle. A three-cycle is
            // met from each of its arcs and so adds 3 to cyclicSum.
            c.transitive += two_paths(g, i, j);
            c.cyclicSum += two_paths(g, j, i);
        }
    return c;
}

DigraphClustering sparse_digraph_clustering(const SparseDigraph& g) {
    return digraph_clustering_from_counts(sparse_digraph_clustering_counts(g));
}

namespace {

std::int64_t closed_pairs(const SparseGraph& g, int i) {
    std::int64_t twice = 0;
    // Both lists must be sorted for the common count. A shared neighbour k of i and j is found
    // again when the loop reaches k, hence the halving.
    for (int j : neighbour_row(g, i)) twice += sorted_count_common(neighbour_row(g, i), neighbour_row(g, j));
    return twice / 2;
}

}  // namespace

std::vector<double> sparse_graph_local_clustering(const SparseGraph& g) {
    std::vector<double> local(static_cast<std::size_t>(g.n), 0.0);
    for (int i = 0; i < g.n; ++i) {
        const std::int64_t d = degree(g, i);
        if (d < 2) continue;
        // With d = 4 there are 6 pairs; 3 of them adjacent give 0.5.
        const std::int64_t pairs = d * (d - 1) / 2;
        local[static_cast<std::size_t>(i)] = static_cast<double>(closed_pairs(g, i)) / static_cast<double>(pairs);
    }
    return local;
}

double sparse_graph_global_clustering(const SparseGraph& g) {
    std::int64_t closed = 0;
    std::int64_t twoStars = 0;
    for (int i = 0; i < g.n; ++i) {
        const std::int64_t d = degree(g, i);
        if (d < 2) continue;
        twoStars += d * (d - 1) / 2;
        closed += closed_pairs(g, i);
    }
    // Without any actor of degree 2 or more the ratio would be 0 / 0, so 0 is returned.
    return twoStars > 0 ? static_cast<double>(closed) / static_cast<double>(twoStars) : 0.0;
}

SparseDigraphDescription sparse_digraph_describe(const SparseDigraph& g, int threads) {
    SparseDigraphDescription d;
    // Only this step and the triad census use the thread count; the degree tables are single
    // passes over the actors.
    d.geodesicDist = sparse_digraph_geodesic_distribution(g, threads);
    d.inDegreeDist = sparse_digraph_in_degree_distribution(g);
    d.outDegreeDist = sparse_digraph_out_degree_distribution(g);
    d.triadCensus = sparse_digraph_triad_census(g, threads);
    return d;
}
