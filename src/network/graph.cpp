#include "network/graph.h"

#include <algorithm>
#include <cstddef>

#include "core/console.h"
#include "network/digraph.h"
#include "core/rng.h"

namespace {

constexpr int kNoPath = 9999;

std::uint64_t* row_mut(Graph& g, int i) {
    return g.adj.data() + static_cast<std::size_t>(i) * g.rowWords;
}

// Adds delta (+1 or -1) to a 16-bit count, modulo 2^16.
inline void bump(std::uint16_t& count, int delta) {
    count = static_cast<std::uint16_t>(count + delta);
}

}  // namespace

Graph graph_create(int n, int statCount) {
    if (n < 0) throw RunError(strprintf("number of actors must not be negative (got %d)", n));
    Graph g;
    g.n = n;
    g.rowWords = bit_words(n);
    g.adj.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(g.rowWords), 0);
    g.sharedPartners = matrix_alloc_u16(n, n, 0);
    g.geodesic = matrix_alloc_int(n, n, kNoPath);
    g.degreeDist.assign(n, 0);
    if (n > 0) g.degreeDist[0] = n;
    g.degree.assign(n, 0);
    g.geodesicDist.assign(n, 0);
    g.localClustering.assign(n, 0.0);
    g.stats.assign(static_cast<std::size_t>(std::max(statCount, 0)), 0.0);
    return g;
}

void graph_copy(const Graph& src, Graph& dst, int statCount) {
    // Same n: every assignment reuses dst's storage.
    dst.n = src.n;
    dst.edgeCount = src.edgeCount;
    dst.rowWords = src.rowWords;
    dst.giantSize = src.giantSize;
    dst.degreeDist = src.degreeDist;
    dst.degree = src.degree;
    dst.geodesicDist = src.geodesicDist;
    dst.localClustering = src.localClustering;
    dst.adj = src.adj;
    dst.geodesic = src.geodesic;
    dst.sharedPartners = src.sharedPartners;
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(statCount, 0)),
                                        src.stats.size(), dst.stats.size()});
    std::copy_n(src.stats.begin(), count, dst.stats.begin());
}

// O(1). A self-tie (i == j) is never made: the call is a no-op like an existing edge.
void graph_add_edge(Graph& g, int i, int j) {
    if (i == j || g.has(i, j)) return;
    ++g.edgeCount;
    bit_set(row_mut(g, i), j);
    bit_set(row_mut(g, j), i);
    ++g.degree[i];
    ++g.degree[j];
    ++g.degreeDist[g.degree[i]];
    --g.degreeDist[g.degree[i] - 1];
    ++g.degreeDist[g.degree[j]];
    --g.degreeDist[g.degree[j] - 1];
}

// O(1).
void graph_remove_edge(Graph& g, int i, int j) {
    if (i == j || !g.has(i, j)) return;
    --g.edgeCount;
    bit_clear(row_mut(g, i), j);
    bit_clear(row_mut(g, j), i);
    --g.degree[i];
    --g.degree[j];
    ++g.degreeDist[g.degree[i]];
    --g.degreeDist[g.degree[i] + 1];
    ++g.degreeDist[g.degree[j]];
    --g.degreeDist[g.degree[j] + 1];
}

// O(deg(i) + deg(j) + n/64). Only the neighbours of i and of j gain or lose a shared
// partner: a neighbour k of i now shares i with j, a neighbour k of j shares j with i.
// k never equals i or j, so the edge {i,j} itself does not matter.
void graph_update_shared_partners(Graph& g, int i, int j, int adding) {
    const int delta = adding == 1 ? 1 : -1;
    const int words = g.rowWords;
    bit_for_each(g.row(i), words, [&](int k) {
        if (k == i || k == j) return;
        bump(g.sharedPartners[k][j], delta);
        bump(g.sharedPartners[j][k], delta);
    });
    bit_for_each(g.row(j), words, [&](int k) {
        if (k == i || k == j) return;
        bump(g.sharedPartners[k][i], delta);
        bump(g.sharedPartners[i][k], delta);
    });
}

Graph graph_read(const std::string& path, int n, int statCount, const std::string& field) {
    Graph g = graph_create(n, statCount);
    // A 1 in either triangle makes the edge; the presence test keeps a tie written in
    // both triangles from updating the shared partners twice.
    network_file_read(path, n, false, [&](int i, int j) {
        if (g.has(i, j)) return;
        graph_add_edge(g, i, j);
        graph_update_shared_partners(g, i, j, 1);
    }, field);
    return g;
}

void graph_random_check_target(int n, int targetEdges) {
    const long long possible = n < 2 ? 0 : static_cast<long long>(n) * (n - 1) / 2;
    if (targetEdges > possible) {
        throw RunError(strprintf("cannot draw a random network of %d edges on %d actors: at most "
                                 "%lld edges are possible (density above 1?)",
                                 targetEdges, n, possible));
    }
}

Graph graph_random(Rng& rng, int n, int targetEdges, int statCount) {
    graph_random_check_target(n, targetEdges);
    rng.reseed();
    Graph g = graph_create(n, statCount);
    while (g.edgeCount < targetEdges) {
        const int i = rng_scaled(rng, n);
        const int j = rng_scaled(rng, n);
        if (i != j && !g.has(i, j)) {
            graph_add_edge(g, i, j);
            graph_update_shared_partners(g, i, j, 1);
        }
    }
    return g;
}

Graph graph_from_edge_list(int n, const std::vector<std::pair<int, int>>& edges, int statCount) {
    Graph g = graph_create(n, statCount);
    for (const auto& [i, j] : edges) {
        if (i == j || g.has(i, j)) continue;
        graph_add_edge(g, i, j);
        graph_update_shared_partners(g, i, j, 1);
    }
    return g;
}

double graph_density(const Graph& g) {
    if (g.n < 2) return 0.0;
    return 2.0 * g.edgeCount / (static_cast<double>(g.n - 1) * g.n);
}
