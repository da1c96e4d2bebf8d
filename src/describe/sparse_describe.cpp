#include "describe/sparse_describe.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <span>
#include <thread>

#include "network/network_access.h"
#include "core/parallel_rows.h"

namespace {

// The searches run kWords x 64 sources at once, one bit per source in kWords words per
// actor: the lists of an actor are walked once for all of them.
constexpr int kWords = 4;
constexpr int kBatch = 64 * kWords;

struct SourceBits {
    std::uint64_t w[kWords] = {};
    bool any() const {
        std::uint64_t x = 0;
        for (int k = 0; k < kWords; ++k) x |= w[k];
        return x != 0;
    }
};

// Breadth-first searches from the sources s0 .. s0 + kBatch - 1 at once: bit b of an
// actor's words stands for source s0 + b. `next(v, f)` calls f(w) for the actors w one
// step from v, `prev(w, f)` f(v) for the actors v one step before w. Adds to dist[d - 1]
// the (source, actor) pairs first reached at distance d.
//
// A level runs forward (every frontier actor hands its bits on along its ties) while the
// frontier is small, and backward once it is wide: every actor not yet reached from all
// the sources gathers the bits of its predecessors, so that the many actors reached from
// every source cost a glance at their words only. Both give the same bits.
template <typename Next, typename Prev>
void search_batch(int n, int s0, Next&& next, Prev&& prev, std::vector<SourceBits>& visited,
                  std::vector<SourceBits>& frontier, std::vector<SourceBits>& reached, std::vector<int>& active,
                  std::vector<int>& touched, std::vector<std::int64_t>& dist) {
    const int count = std::min(kBatch, n - s0);
    SourceBits all;
    for (int k = 0; k < kWords; ++k) {
        const int bits = std::clamp(count - 64 * k, 0, 64);
        all.w[k] = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    }
    active.clear();
    for (int b = 0; b < count; ++b) {
        const int s = s0 + b;
        visited[s].w[b >> 6] |= std::uint64_t{1} << (b & 63);
        frontier[s].w[b >> 6] |= std::uint64_t{1} << (b & 63);
        active.push_back(s);
    }
    for (int d = 1; !active.empty() && d < n; ++d) {
        touched.clear();
        if (static_cast<std::int64_t>(active.size()) * 16 < n) {
            for (int v : active) {
                const SourceBits bits = frontier[v];
                next(v, [&](int w) {
                    SourceBits& r = reached[w];
                    const SourceBits& seen = visited[w];
                    std::uint64_t fresh = 0, before = 0;
                    for (int k = 0; k < kWords; ++k) {
                        fresh |= bits.w[k] & ~seen.w[k] & ~r.w[k];
                        before |= r.w[k];
                    }
                    if (fresh == 0) return;
                    if (before == 0) touched.push_back(w);
                    for (int k = 0; k < kWords; ++k) r.w[k] |= bits.w[k] & ~seen.w[k];
                });
            }
        } else {
            for (int w = 0; w < n; ++w) {
                const SourceBits& seen = visited[w];
                std::uint64_t open = 0;
                for (int k = 0; k < kWords; ++k) open |= all.w[k] & ~seen.w[k];
                if (open == 0) continue;
                SourceBits gathered;
                prev(w, [&](int v) {
                    for (int k = 0; k < kWords; ++k) gathered.w[k] |= frontier[v].w[k];
                });
                for (int k = 0; k < kWords; ++k) gathered.w[k] &= ~seen.w[k];
                if (gathered.any()) {
                    reached[w] = gathered;
                    touched.push_back(w);
                }
            }
        }
        for (int v : active) frontier[v] = SourceBits{};
        active.clear();
        std::int64_t found = 0;
        for (int w : touched) {
            const SourceBits fresh = reached[w];
            reached[w] = SourceBits{};
            for (int k = 0; k < kWords; ++k) {
                visited[w].w[k] |= fresh.w[k];
                found += std::popcount(fresh.w[k]);
            }
            frontier[w] = fresh;
            active.push_back(w);
        }
        dist[static_cast<std::size_t>(d - 1)] += found;
    }
    for (int v : active) frontier[v] = SourceBits{};
}

// The searches over every batch of sources, shared out among the threads batch by batch;
// each thread counts into its own distribution, summed at the end.
template <typename Next, typename Prev>
std::vector<std::int64_t> reached_by_distance(int n, int threads, Next&& next, Prev&& prev) {
    std::vector<std::int64_t> total(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n < 2) return total;
    const int batches = (n + kBatch - 1) / kBatch;
    if (threads <= 0) threads = describe_thread_count();
    threads = std::max(1, std::min(threads, batches));
    std::atomic<int> nextBatch{0};
    std::vector<std::vector<std::int64_t>> dists(static_cast<std::size_t>(threads));
    auto work = [&](int t) {
        std::vector<std::int64_t>& dist = dists[static_cast<std::size_t>(t)];
        dist.assign(static_cast<std::size_t>(n), 0);
        std::vector<SourceBits> visited(static_cast<std::size_t>(n)), frontier(static_cast<std::size_t>(n)),
            reached(static_cast<std::size_t>(n));
        std::vector<int> active, touched;
        for (int b = nextBatch++; b < batches; b = nextBatch++) {
            std::fill(visited.begin(), visited.end(), SourceBits{});
            search_batch(n, b * kBatch, next, prev, visited, frontier, reached, active, touched, dist);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& th : pool) th.join();
    for (const std::vector<std::int64_t>& dist : dists)
        for (int d = 0; d < n; ++d) total[static_cast<std::size_t>(d)] += dist[static_cast<std::size_t>(d)];
    return total;
}

}  // namespace

int describe_thread_count() { return parallel_thread_count(); }

std::vector<std::int64_t> sparse_digraph_geodesic_distribution(const SparseDigraph& g, int threads) {
    const int n = g.n;
    std::vector<std::int64_t> dist = reached_by_distance(
        n, threads, [&](int v, auto&& f) { for (int w : out_row(g, v)) f(w); },
        [&](int w, auto&& f) { for (int v : in_row(g, w)) f(v); });
    if (n < 2) return dist;
    std::int64_t paths = 0;
    for (int d = 0; d < n - 1; ++d) paths += dist[static_cast<std::size_t>(d)];
    dist[static_cast<std::size_t>(n - 1)] = static_cast<std::int64_t>(n) * (n - 1) - paths;
    return dist;
}

std::vector<std::int64_t> sparse_graph_geodesic_distribution(const SparseGraph& g, int threads) {
    const int n = g.n;
    auto neighbours = [&](int v, auto&& f) {
        for (int w : neighbour_row(g, v)) f(w);
    };
    std::vector<std::int64_t> dist = reached_by_distance(n, threads, neighbours, neighbours);
    if (n < 2) return dist;
    // Every pair was reached from both of its ends.
    std::int64_t paths = 0;
    for (int d = 0; d < n - 1; ++d) {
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
        c.mixed2Stars += in * out - mutual_degree(g, v);
    }
    for (int i = 0; i < g.n; ++i)
        for (int j : out_row(g, i)) {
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
    for (int j : neighbour_row(g, i)) twice += sorted_count_common(neighbour_row(g, i), neighbour_row(g, j));
    return twice / 2;
}

}  // namespace

std::vector<double> sparse_graph_local_clustering(const SparseGraph& g) {
    std::vector<double> local(static_cast<std::size_t>(g.n), 0.0);
    for (int i = 0; i < g.n; ++i) {
        const std::int64_t d = degree(g, i);
        if (d < 2) continue;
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
    return twoStars > 0 ? static_cast<double>(closed) / static_cast<double>(twoStars) : 0.0;
}

SparseDigraphDescription sparse_digraph_describe(const SparseDigraph& g, int threads) {
    SparseDigraphDescription d;
    d.geodesicDist = sparse_digraph_geodesic_distribution(g, threads);
    d.inDegreeDist = sparse_digraph_in_degree_distribution(g);
    d.outDegreeDist = sparse_digraph_out_degree_distribution(g);
    d.triadCensus = sparse_digraph_triad_census(g, threads);
    return d;
}

void sparse_digraph_refresh(SparseDigraph& g, bool census, int threads) {
    g.geodesicDist = sparse_digraph_geodesic_distribution(g, threads);
    if (census) g.triadCensus = sparse_digraph_triad_census(g, threads);
}

void sparse_graph_refresh(SparseGraph& g, bool geodesics, int threads) {
    if (geodesics) g.geodesicDist = sparse_graph_geodesic_distribution(g, threads);
    g.localClustering = sparse_graph_local_clustering(g);
    g.giantSize = sparse_graph_giant_size(g);
}

double sparse_graph_mean_local_clustering(const SparseGraph& g) {
    const int n = std::min(g.n, static_cast<int>(g.localClustering.size()));
    double sum = 0.0;
    int eligible = 0;
    for (int i = 0; i < n; ++i) {
        sum += g.localClustering[static_cast<std::size_t>(i)];
        if (degree(g, i) > 1) ++eligible;
    }
    return eligible > 0 ? sum / eligible : 0.0;
}
