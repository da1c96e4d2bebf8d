// The storage of large sparse networks: the dense forms (Digraph, Graph) against the sparse
// ones with kept 2-path counts and with counts computed on demand, at mean degree 10.
//
//   Build/<form>/n        setup: the network from its tie list (counts included); counter
//                         bytes = memory held by the network.
//   RandomTies/<kind>/n   drawing the tie list by geometric gaps (work in proportion to ties).
//   Toggle/<form>/n       one tie change with its count maintenance (a random dyad added and
//                         removed again, so the network stays as it is; time per change).
//   Reads<form, false>/n  the reads of one proposal's change statistics for model (b) of the
//                         sampler benchmarks (directed: ArcA, ReciprocityA, AinS-A, AoutS-A,
//                         AT-T-A; undirected: EdgeA, 2-StarA, TriangleA, AT-A) at a random dyad.
//   Reads<form, true>/n   the same for every structural effect of A and of AB (A toggled, B a
//                         second network of the same size and density).
//   ReadsPrefetched/<form>/n  model (b) with the lists of the coming dyads prefetched.
// The reads are written once over the accessors of network_access.h and run on every form.
// The dense forms run up to 10,000 actors (about 1 GB per directed network there).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "network/digraph.h"
#include "network/graph.h"
#include "network/network_access.h"
#include "network/sparse_network.h"
#include "core/wide_draws.h"

namespace {

using Ties = std::vector<std::pair<int, int>>;

constexpr double kMeanDegree = 10.0;

Ties random_ties(bool directed, int n, std::uint32_t seed) {
    Rng rng(seed);
    // Directed: 10 arcs sent per actor; undirected: 10 edges per actor, 5 n edges.
    return directed ? random_sparse_arcs(rng, n, kMeanDegree / (n - 1))
                    : random_sparse_edges(rng, n, kMeanDegree / (n - 1));
}

// ---- The forms, built from a tie list -------------------------------------------------

enum class Form { Dense, Kept, OnDemand };

struct DenseDigraphForm {
    using Net = Digraph;
    static constexpr bool directed = true;
    static Net build(int n, const Ties& ties) {
        Digraph g = digraph_create(n, 0);
        for (auto [i, j] : ties) {
            digraph_add_arc(g, i, j);
            digraph_update_two_paths(g, i, j, 1);
        }
        return g;
    }
    static std::size_t bytes(const Net& g) {
        return (g.adj.capacity() + g.adjIn.capacity()) * 8 + g.geodesic.data().capacity() * 4 +
               (g.sharedReceivers.data().capacity() + g.sharedSenders.data().capacity() +
                g.twoPaths.data().capacity()) * 2 +
               (g.inDegree.capacity() * 6) * 4;
    }
    static void add(Net& g, int i, int j) {
        if (i == j || g.has(i, j)) return;
        digraph_add_arc(g, i, j);
        digraph_update_two_paths(g, i, j, 1);
    }
    static void remove(Net& g, int i, int j) {
        if (!g.has(i, j)) return;
        digraph_remove_arc(g, i, j);
        digraph_update_two_paths(g, i, j, 0);
    }
    static bool has(const Net& g, int i, int j) { return g.has(i, j); }
};

template <SparseCounts C>
struct SparseDigraphForm {
    using Net = SparseDigraph;
    static constexpr bool directed = true;
    static Net build(int n, const Ties& ties) { return sparse_digraph_from_sorted_arcs(n, C, ties); }
    static std::size_t bytes(const Net& g) { return sparse_digraph_bytes(g); }
    static void add(Net& g, int i, int j) { sparse_digraph_add_arc(g, i, j); }
    static void remove(Net& g, int i, int j) { sparse_digraph_remove_arc(g, i, j); }
    static bool has(const Net& g, int i, int j) { return sparse_digraph_has_arc(g, i, j); }
};

struct DenseGraphForm {
    using Net = Graph;
    static constexpr bool directed = false;
    static Net build(int n, const Ties& ties) {
        Graph g = graph_create(n, 0);
        for (auto [i, j] : ties) {
            graph_add_edge(g, i, j);
            graph_update_shared_partners(g, i, j, 1);
        }
        return g;
    }
    static std::size_t bytes(const Net& g) {
        return g.adj.capacity() * 8 + g.geodesic.data().capacity() * 4 + g.sharedPartners.data().capacity() * 2 +
               g.degree.capacity() * 4 * 3 + g.localClustering.capacity() * 8;
    }
    static void add(Net& g, int i, int j) {
        if (i == j || g.has(i, j)) return;
        graph_add_edge(g, i, j);
        graph_update_shared_partners(g, i, j, 1);
    }
    static void remove(Net& g, int i, int j) {
        if (!g.has(i, j)) return;
        graph_remove_edge(g, i, j);
        graph_update_shared_partners(g, i, j, 0);
    }
    static bool has(const Net& g, int i, int j) { return g.has(i, j); }
};

template <SparseCounts C>
struct SparseGraphForm {
    using Net = SparseGraph;
    static constexpr bool directed = false;
    static Net build(int n, const Ties& ties) { return sparse_graph_from_sorted_edges(n, C, ties); }
    static std::size_t bytes(const Net& g) { return sparse_graph_bytes(g); }
    static void add(Net& g, int i, int j) { sparse_graph_add_edge(g, i, j); }
    static void remove(Net& g, int i, int j) { sparse_graph_remove_edge(g, i, j); }
    static bool has(const Net& g, int i, int j) { return sparse_graph_has_edge(g, i, j); }
};

// Networks A and B of one form and size, kept for the benchmarks of that form and size
// and released when the next size or form comes up (so that only one pair is held).
template <typename F>
struct Pair {
    int n = 0;
    std::unique_ptr<typename F::Net> A, B;
};

template <typename F>
Pair<F>& networks(int n) {
    static Pair<F> pair;
    if (pair.n != n) {
        pair.A.reset();
        pair.B.reset();
        pair.n = n;
        pair.A = std::make_unique<typename F::Net>(F::build(n, random_ties(F::directed, n, 1)));
        pair.B = std::make_unique<typename F::Net>(F::build(n, random_ties(F::directed, n, 2)));
    }
    return pair;
}

// Random distinct dyads, drawn once per size.
const std::vector<std::pair<int, int>>& dyads(int n) {
    static int forN = -1;
    static std::vector<std::pair<int, int>> list;
    if (forN != n) {
        forN = n;
        list.clear();
        std::mt19937 gen(static_cast<unsigned>(n));
        std::uniform_int_distribution<int> actor(0, n - 1);
        while (list.size() < (1u << 16)) {
            const int i = actor(gen), j = actor(gen);
            if (i != j) list.emplace_back(i, j);
        }
    }
    return list;
}

// ---- The reads of the change statistics -----------------------------------------------

// Directed model (b): reciprocity, the two alternating stars and AT-T.
template <typename G>
long long directed_common_reads(const G& g, int i, int j) {
    long long sum = has_arc(g, j, i) + in_degree(g, j) + out_degree(g, i) + in_degree(g, i) + out_degree(g, j);
    sum += two_paths(g, i, j);
    row_for_each_either_common(out_row(g, i), out_row(g, j), in_row(g, i), in_row(g, j), [&](int k, bool first, bool second) {
        if (first) sum += two_paths(g, i, k);
        if (second) sum += two_paths(g, k, j);
    });
    return sum;
}

// Every structural effect of the toggled network A and of AB.
template <typename G>
long long directed_full_reads(const G& A, const G& B, int i, int j) {
    long long sum = directed_common_reads(A, i, j);
    sum += mutual_degree(A, i) + mutual_degree(A, j);
    sum += shared_senders(A, i, j) + shared_receivers(A, i, j) + two_paths(A, j, i);
    const auto oi = out_row(A, i), oj = out_row(A, j), ii = in_row(A, i), ij = in_row(A, j);
    // AT-C, AT-D, AT-U.
    row_for_each_common(ii, oj, [&](int k) { sum += two_paths(A, k, j) + two_paths(A, i, k); });
    row_for_each_either_common(oi, oj, oi, ij, [&](int k, bool, bool) { sum += shared_senders(A, j, k); });
    row_for_each_either_common(oi, ij, ii, ij, [&](int k, bool, bool) { sum += shared_receivers(A, i, k); });
    // A2P-T, A2P-D, A2P-U.
    row_for_each_union(oj, ii, [&](int k, bool first, bool second) {
        if (k == i || k == j) return;
        if (first) sum += two_paths(A, i, k);
        if (second) sum += two_paths(A, k, j);
    });
    row_for_each(oi, [&](int k) { sum += shared_senders(A, j, k); });
    row_for_each(ij, [&](int k) { sum += shared_receivers(A, i, k); });
    // Cross-network: B's ties and degrees, ten row intersections, B's counts at the dyad,
    // and the four alternating path terms over A's counts.
    const auto oBi = out_row(B, i), oBj = out_row(B, j), iBi = in_row(B, i), iBj = in_row(B, j);
    sum += has_arc(B, i, j) + has_arc(B, j, i) + in_degree(B, j) + out_degree(B, i) + in_degree(B, i) +
           out_degree(B, j);
    sum += row_count_common(iBj, ij) + row_count_common(oBi, oi) + row_count_common(oBi, oj) +
           row_count_common(ii, iBj) + row_count_common(oi, oBj) + row_count_common(oi, iBj) +
           row_count_common(iBi, ij) + row_count_common(oBi, ij) + row_count_common(oj, iBi) +
           row_count_common(oBj, ii);
    sum += shared_receivers(B, i, j) + shared_senders(B, i, j) + two_paths(B, i, j) + two_paths(B, j, i);
    row_for_each_either_common(oBi, oj, ii, iBj, [&](int k, bool first, bool second) {
        if (first) sum += two_paths(A, i, k);
        if (second) sum += two_paths(A, k, j);
    });
    row_for_each_either_common(oj, iBi, ii, oBj, [&](int k, bool first, bool second) {
        if (first) sum += two_paths(A, i, k);
        if (second) sum += two_paths(A, k, j);
    });
    row_for_each_either_common(oi, oBj, oi, iBj, [&](int k, bool, bool) { sum += shared_senders(A, j, k); });
    row_for_each_either_common(ij, oBi, ij, iBi, [&](int k, bool, bool) { sum += shared_receivers(A, i, k); });
    return sum;
}

// Undirected model (b): the 2-star, the triangle and AT.
template <typename G>
long long undirected_common_reads(const G& g, int i, int j) {
    long long sum = degree(g, i) + degree(g, j);
    const auto ri = neighbour_row(g, i), rj = neighbour_row(g, j);
    const int shared = row_count_common(ri, rj);
    sum += shared;
    if (shared != 0)
        row_for_each_common(ri, rj, [&](int k) { sum += shared_partners(g, j, k) + shared_partners(g, i, k); });
    return sum;
}

template <typename G>
long long undirected_full_reads(const G& A, const G& B, int i, int j) {
    long long sum = undirected_common_reads(A, i, j);
    const auto ri = neighbour_row(A, i), rj = neighbour_row(A, j);
    // A2P.
    row_for_each_union(ri, rj, [&](int k, bool inI, bool inJ) {
        if (inJ) sum += shared_partners(A, i, k);
        if (inI) sum += shared_partners(A, j, k);
    });
    // Cross-network: B's tie and degrees, the mixed 3-stars and 2-paths, B's count at the
    // dyad and the alternating triangle over A's counts.
    const auto bi = neighbour_row(B, i), bj = neighbour_row(B, j);
    sum += has_edge(B, i, j) + degree(B, i) + degree(B, j);
    sum += row_count_common(bi, ri) + row_count_common(bj, rj) + row_count_common(ri, bj) + row_count_common(bi, rj);
    sum += shared_partners(B, i, j);
    row_for_each_either_common(bi, rj, ri, bj, [&](int k, bool first, bool second) {
        if (first) sum += shared_partners(A, i, k);
        if (second) sum += shared_partners(A, j, k);
    });
    return sum;
}

// ---- Benchmarks -----------------------------------------------------------------------

template <typename F>
void BM_Build(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Ties ties = random_ties(F::directed, n, 1);
    std::size_t bytes = 0;
    for (auto _ : state) {
        typename F::Net g = F::build(n, ties);
        bytes = F::bytes(g);
        benchmark::DoNotOptimize(g);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["ties"] = static_cast<double>(ties.size());
}

void BM_RandomTies(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool directed = state.range(1) != 0;
    std::size_t count = 0;
    for (auto _ : state) count = random_ties(directed, n, 3).size();
    state.counters["ties"] = static_cast<double>(count);
}

template <typename F>
void BM_Toggle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    typename F::Net& g = *networks<F>(n).A;
    const auto& list = dyads(n);
    std::size_t p = 0;
    for (auto _ : state) {
        const auto [i, j] = list[p];
        p = (p + 1) & (list.size() - 1);
        if (F::has(g, i, j)) {
            F::remove(g, i, j);
            F::add(g, i, j);
        } else {
            F::add(g, i, j);
            F::remove(g, i, j);
        }
    }
    // Two changes per iteration.
    state.SetItemsProcessed(2 * state.iterations());
}

template <typename F, bool full>
void BM_Reads(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Pair<F>& pair = networks<F>(n);
    const auto& list = dyads(n);
    std::size_t p = 0;
    long long sum = 0;
    for (auto _ : state) {
        const auto [i, j] = list[p];
        p = (p + 1) & (list.size() - 1);
        if constexpr (F::directed) {
            sum += full ? directed_full_reads(*pair.A, *pair.B, i, j) : directed_common_reads(*pair.A, i, j);
        } else {
            sum += full ? undirected_full_reads(*pair.A, *pair.B, i, j) : undirected_common_reads(*pair.A, i, j);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    state.counters["bytesA"] = static_cast<double>(F::bytes(*pair.A));
}

// The sparse reads of model (b) with the dyads of the coming proposals known ahead (as
// they can be computed from the generator without drawing): the heads of the actors two
// proposals ahead and the lists of those one ahead are prefetched.
template <typename F>
void BM_ReadsPrefetched(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Pair<F>& pair = networks<F>(n);
    const auto& list = dyads(n);
    const std::size_t mask = list.size() - 1;
    std::size_t p = 0;
    long long sum = 0;
    const auto& g = *pair.A;
    for (auto _ : state) {
        const auto [i, j] = list[p];
        const auto [i1, j1] = list[(p + 1) & mask];
        const auto [i2, j2] = list[(p + 2) & mask];
        g.lists.prefetch_head(i2);
        g.lists.prefetch_head(j2);
        g.lists.prefetch_lists(i1);
        g.lists.prefetch_lists(j1);
        p = (p + 1) & mask;
        if constexpr (F::directed) {
            sum += directed_common_reads(g, i, j);
        } else {
            sum += undirected_common_reads(g, i, j);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

using DKept = SparseDigraphForm<SparseCounts::Kept>;
using DOnDemand = SparseDigraphForm<SparseCounts::OnDemand>;
using UKept = SparseGraphForm<SparseCounts::Kept>;
using UOnDemand = SparseGraphForm<SparseCounts::OnDemand>;

void dense_sizes(benchmark::internal::Benchmark* b) {
    for (int n : {500, 1000, 2000, 4000, 10000}) b->Arg(n);
}
void all_sizes(benchmark::internal::Benchmark* b) {
    for (int n : {500, 1000, 2000, 4000, 10000, 50000, 100000}) b->Arg(n);
}

}  // namespace

// Each form's benchmarks run size by size, so that one pair of networks is held at a time.
#define QUELT_FORM_BENCHMARKS(Form, sizes)                                                           \
    BENCHMARK_TEMPLATE(BM_Build, Form)->Apply(sizes)->Iterations(1)->Unit(benchmark::kMillisecond); \
    BENCHMARK_TEMPLATE(BM_Toggle, Form)->Apply(sizes)->MinTime(0.3);                                 \
    BENCHMARK_TEMPLATE(BM_Reads, Form, false)->Apply(sizes)->MinTime(0.3);                           \
    BENCHMARK_TEMPLATE(BM_Reads, Form, true)->Apply(sizes)->MinTime(0.3);

BENCHMARK(BM_RandomTies)->ArgsProduct({{500, 4000, 10000, 50000, 100000}, {1, 0}})->Unit(benchmark::kMillisecond);

QUELT_FORM_BENCHMARKS(DenseDigraphForm, dense_sizes)
QUELT_FORM_BENCHMARKS(DKept, all_sizes)
QUELT_FORM_BENCHMARKS(DOnDemand, all_sizes)
BENCHMARK_TEMPLATE(BM_ReadsPrefetched, DOnDemand)->Apply(all_sizes)->MinTime(0.3);
QUELT_FORM_BENCHMARKS(DenseGraphForm, dense_sizes)
QUELT_FORM_BENCHMARKS(UKept, all_sizes)
QUELT_FORM_BENCHMARKS(UOnDemand, all_sizes)
BENCHMARK_TEMPLATE(BM_ReadsPrefetched, UOnDemand)->Apply(all_sizes)->MinTime(0.3);

BENCHMARK_MAIN();
