/*
 * Builds a self-contained description of a dense or sparse network without changing the network.
 * Each public overload first fills the cheap figures through a helper shared by both forms, then
 * adds the costly parts the caller asked for, using routines suited to the storage. Dense networks
 * borrow the batched searches of the sparse form for their geodesic counts, so no n x n distance
 * matrix is needed. Parts that were not requested keep their default values.
 */
#include "describe/network_description.h"

#include <algorithm>
#include <cstddef>

#include "describe/batch_search.h"
#include "describe/sparse_describe.h"
#include "network/network_access.h"
#include "network/network_form.h"

namespace {

// The geodesic distribution of a dense network, by the batched searches of the sparse
// form over its bit rows (forward along the out-rows, backward along the in-rows).
template <typename Net>
std::vector<std::int64_t> dense_geodesic_distribution(const Net& g, int threads) {
    const int n = g.n;
    // Settled here so that 0 means one thread for a dense network, before the count is handed to
    // the searches.
    if (threads <= 0) threads = 1;
    std::vector<std::int64_t> dist;
    if constexpr (kDirectedNet<Net>) {
        dist = batch_search::reached_by_distance(
            n, threads, [&](int v, auto&& f) { row_for_each(out_row(g, v), f); },
            [&](int w, auto&& f) { row_for_each(in_row(g, w), f); });
    } else {
        auto neighbours = [&](int v, auto&& f) { row_for_each(neighbour_row(g, v), f); };
        dist = batch_search::reached_by_distance(n, threads, neighbours, neighbours);
    }
    // There are no pairs to complete, and without actors the index n - 1 below would lie outside
    // the vector.
    if (n < 2) return dist;
    // An undirected pair is reached from both of its ends.
    const int twice = kDirectedNet<Net> ? 1 : 2;
    std::int64_t paths = 0;
    for (int d = 0; d < n - 1; ++d) {
        dist[static_cast<std::size_t>(d)] /= twice;
        paths += dist[static_cast<std::size_t>(d)];
    }
    // Pairs without a path are what remains of all pairs. Three actors in a line plus an isolated
    // one give ordered counts 4 and 2, halved to 2 and 1, so the last entry is 12 / 2 - 3 = 3. The
    // cast comes first so that the product is formed in 64 bits.
    dist[static_cast<std::size_t>(n - 1)] = static_cast<std::int64_t>(n) * (n - 1) / twice - paths;
    return dist;
}

// The size of the largest connected component (0 without actors). O(n + ties), the dense
// rows read word by word.
template <typename Net>
int largest_component(const Net& g) {
    const int n = g.n;
    std::vector<char> seen(static_cast<std::size_t>(std::max(n, 0)), 0);
    std::vector<int> queue;
    int largest = 0;
    for (int s = 0; s < n; ++s) {
        if (seen[s]) continue;
        seen[s] = 1;
        queue.assign(1, s);
        // The queue grows while it is walked, so it is indexed afresh on each step; an iterator
        // could be left dangling by push_back. Actors are marked when they are queued, not when
        // they are visited, which keeps one with several queued neighbours from entering twice.
        for (std::size_t at = 0; at < queue.size(); ++at) {
            row_for_each(neighbour_row(g, queue[at]), [&](int w) {
                if (!seen[w]) {
                    seen[w] = 1;
                    queue.push_back(w);
                }
            });
        }
        // Nothing is removed from the queue, so its final length is the size of the component
        // containing s.
        largest = std::max(largest, static_cast<int>(queue.size()));
    }
    return largest;
}

// Entry d: the actors of in-degree (out-degree) d, from the degrees.
template <typename Net>
void degree_distributions(const Net& g, NetworkDescription& d) {
    const int n = g.n;
    d.inDegreeDist.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    d.outDegreeDist.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    for (int v = 0; v < n; ++v) {
        const int in = in_degree(g, v);
        const int out = out_degree(g, v);
        // A degree outside 0 to n - 1 is skipped instead of being written beyond the table, so the
        // entries add up to n only when all degrees lie in that range.
        if (in >= 0 && in < n) ++d.inDegreeDist[static_cast<std::size_t>(in)];
        if (out >= 0 && out < n) ++d.outDegreeDist[static_cast<std::size_t>(out)];
    }
}

// The mean of the local clustering over the actors of degree above 1 (0 without them).
template <typename Net>
double mean_local_clustering(const Net& g, const std::vector<double>& local) {
    const int n = std::min(g.n, static_cast<int>(local.size()));
    double sum = 0.0;
    int eligible = 0;
    for (int i = 0; i < n; ++i) {
        // Actors of degree 0 or 1 are added too, but their local value is 0, so only the divisor
        // has to leave them out.
        sum += local[static_cast<std::size_t>(i)];
        if (degree(g, i) > 1) ++eligible;
    }
    return eligible > 0 ? sum / eligible : 0.0;
}

template <typename Net>
NetworkDescription describe_directed(const Net& g) {
    NetworkDescription d;
    d.directed = true;
    d.n = g.n;
    d.density = network_density(g);
    degree_distributions(g, d);
    // The mean in-degree, summed in actor order as digraph_mean_degree does.
    if (g.n > 0) {
        // The sum is kept in double and in this order so that the result agrees to the last bit
        // with the routine named above.
        double sum = 0.0;
        for (int v = 0; v < g.n; ++v) sum += in_degree(g, v);
        d.meanDegree = sum / g.n;
    }
    return d;
}

template <typename Net>
NetworkDescription describe_undirected(const Net& g) {
    NetworkDescription d;
    d.n = g.n;
    d.density = network_density(g);
    // Copied from the network, not recounted, so it is as current as the network's own member. The
    // directed fields, meanDegree among them, keep their defaults.
    d.degreeDist = g.degreeDist;
    return d;
}

}  // namespace

NetworkDescription describe_network(const Digraph& g, DescribeParts parts, int threads) {
    NetworkDescription d = describe_directed(g);
    if (parts.geodesics) d.geodesicDist = dense_geodesic_distribution(g, threads);
    if (parts.clustering) d.clustering = digraph_clustering(g);
    // This count takes no thread number; for a dense digraph, threads affects the geodesic
    // searches alone.
    if (parts.census) d.triadCensus = digraph_triad_counts(g);
    return d;
}

NetworkDescription describe_network(const SparseDigraph& g, DescribeParts parts, int threads) {
    NetworkDescription d = describe_directed(g);
    if (parts.geodesics) d.geodesicDist = sparse_digraph_geodesic_distribution(g, threads);
    if (parts.clustering) d.clustering = sparse_digraph_clustering(g);
    if (parts.census) d.triadCensus = sparse_digraph_triad_census(g, threads);
    return d;
}

NetworkDescription describe_network(const Graph& g, DescribeParts parts, int threads) {
    NetworkDescription d = describe_undirected(g);
    if (parts.geodesics) d.geodesicDist = dense_geodesic_distribution(g, threads);
    if (parts.clustering) {
        d.localClustering = graph_local_clustering_values(g);
        // The local values must be in d before this line, since the mean is taken from them.
        d.meanLocalClustering = mean_local_clustering(g, d.localClustering);
        d.globalClustering = graph_global_clustering(g);
        // Found by following ties, not from the stored geodesic matrix, so it holds even if
        // g.geodesic was never filled. It belongs to the clustering part: a caller who wants the
        // component size must leave that part on.
        d.giantSize = largest_component(g);
    }
    return d;
}

NetworkDescription describe_network(const SparseGraph& g, DescribeParts parts, int threads) {
    NetworkDescription d = describe_undirected(g);
    if (parts.geodesics) d.geodesicDist = sparse_graph_geodesic_distribution(g, threads);
    if (parts.clustering) {
        d.localClustering = sparse_graph_local_clustering(g);
        d.meanLocalClustering = mean_local_clustering(g, d.localClustering);
        d.globalClustering = sparse_graph_global_clustering(g);
        d.giantSize = sparse_graph_giant_size(g);
    }
    return d;
}
