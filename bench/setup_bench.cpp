// Setup of large sparse networks at mean degree 10: everything a run does before its first
// proposal, phase by phase, on the sparse form (counts on demand) and, where it fits, the
// dense form.
//
//   Random/<kind>/n/<form>        the random starting network (sparse: geometric gaps)
//   Read/<kind>/n                 reading the network from a Pajek file into the sparse form
//                                 (sparse_digraph_read; the file written beforehand, not timed)
//   Stats/<kind>/n/<form>         the whole-network statistics of every structural effect of
//                                 A, B and AB (lambda 2) for the networks A and B
//   Describe/<kind>/n/threads/<form>  directed: geodesic distribution, degree distributions
//                                 and triad census; undirected: geodesic distribution, giant
//                                 component and local clustering (sparse: on `threads`
//                                 threads, 0 = every core)
//   Report/n/<form>               the start-statistics reports of A and B (directed), written
//                                 to a file of the temporary directory
// <kind>: 1 directed, 0 undirected; <form>: 1 sparse, 0 dense. One iteration each: these
// are the seconds of one setup. The dense form runs up to 4,000 actors (10,000 directed
// would hold 2 GB for two networks and spend most of a minute in its geodesics).
//
// Measured (15-core machine shared with other builds, load about 7; one run, so single
// figures vary by a third), milliseconds:
//
//   directed                        n = 500    4,000   10,000   50,000  100,000
//   random start        sparse        0.34      2.4      5.4       31       64
//                       dense         4.9       286       -        -        -
//   read Pajek file     sparse        1.7       14       40       351      747
//   statistics, A+B+AB  sparse        16        139      247      708    1,346
//     (every structural dense         5.5       153       -        -        -
//      effect, lambda 2)
//   describe, one net   sparse, all   1.6       8.6      24       387    1,935
//                       sparse, 2     1.5       16       70     1,638    6,821
//                       dense         4.4       557       -        -        -
//   reports of A and B  sparse        2.7       226      112      359    1,061
//                       dense         1.5       59        -        -        -
//
//   undirected                      n = 500    4,000   10,000   50,000  100,000
//   random start        sparse        0.10     0.64     1.2      8.1       19
//                       dense         0.52      74        -        -        -
//   read Pajek file     sparse        0.81     6.4       17      110      242
//   statistics          sparse        2.6       22       37      133      294
//                       dense         1.0       31        -        -        -
//   describe, one net   sparse, all   0.63     4.8       17      361    1,722
//     (geodesics, giant sparse, 2     0.45     9.6       47    1,415    6,597
//      component, local dense         3.9       556       -        -        -
//      clustering)
//
// A directed setup at 100,000 actors (two random networks, their statistics, both
// described, both reports) takes about 6.4 s on all cores (7.8 s when both networks are
// read from Pajek files); confined to 2 cores (taskset) the statistics take 4.7 s, one
// description 6.7 s, and the whole setup about 19 s (21 s from files). The geodesic
// searches dominate: about n / 256 batches of sources, each some 6 levels over the lists.
// The reports above 5,000 actors hold the arc list (12 MB at 100,000 actors) instead of
// the 20 GB matrix.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "describe/describe.h"
#include "describe/describe_report.h"
#include "describe/sparse_describe.h"
#include "model/catalogue.h"
#include "model/model.h"
#include "network/attributes.h"
#include "core/console.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/pajek.h"
#include "core/rng.h"
#include "network/sparse_network.h"
#include "network/sparse_read.h"

namespace {

constexpr double kMeanDegree = 10.0;

double density_of(int n) { return kMeanDegree / (n - 1); }

struct Setup {
    Model model;
    ParamVector params;
    AttributeData data;
    explicit Setup(NetworkKind kind) : model(model_reset(kind)) {
        model_assign_all_structural(model);
        const Catalogue& cat = catalogue(kind);
        for (std::size_t e = 0; e < cat.structural.size(); ++e)
            if (cat.structural[e].alternating) model.structural[e].lambda = 2.0f;
        params.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
    }
    StatContext ctx() const { return StatContext{model, data, params}; }
};

Console& null_console() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    static Console console(sink, true);
    return console;
}

std::string temp_file(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("quelt-setup-bench-" + name)).string();
}

void BM_Random(benchmark::State& state) {
    const bool directed = state.range(0) == 1;
    const int n = static_cast<int>(state.range(1));
    const bool sparse = state.range(2) == 1;
    Rng rng(std::uint32_t{7});
    for (auto _ : state) {
        if (directed) {
            if (sparse) benchmark::DoNotOptimize(sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand));
            else benchmark::DoNotOptimize(digraph_random(rng, n, static_cast<float>(density_of(n)), 0));
        } else {
            const int edges = static_cast<int>(density_of(n) * n * (n - 1) / 2);
            if (sparse) benchmark::DoNotOptimize(sparse_graph_random(rng, n, density_of(n), SparseCounts::OnDemand));
            else benchmark::DoNotOptimize(graph_random(rng, n, edges, 0));
        }
    }
}

void BM_Read(benchmark::State& state) {
    const bool directed = state.range(0) == 1;
    const int n = static_cast<int>(state.range(1));
    Rng rng(std::uint32_t{7});
    const std::string path = temp_file(std::to_string(n) + ".net");
    {
        std::string text = "*Vertices " + std::to_string(n) + (directed ? "\n*Arcs\n" : "\n*Edges\n");
        auto write = [&](int i, int j) {
            text += std::to_string(i + 1);
            text += ' ';
            text += std::to_string(j + 1);
            text += '\n';
        };
        if (directed) {
            const SparseDigraph g = sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand);
            for (int i = 0; i < n; ++i)
                for (int j : sparse_digraph_out(g, i)) write(i, j);
        } else {
            const SparseGraph g = sparse_graph_random(rng, n, density_of(n), SparseCounts::OnDemand);
            for (int i = 0; i < n; ++i)
                for (int j : sparse_graph_neighbours(g, i))
                    if (i < j) write(i, j);
        }
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        if (directed) benchmark::DoNotOptimize(sparse_digraph_read(path, n, SparseCounts::OnDemand));
        else benchmark::DoNotOptimize(sparse_graph_read(path, n, SparseCounts::OnDemand));
    }
    std::filesystem::remove(path);
}

void BM_Stats(benchmark::State& state) {
    const bool directed = state.range(0) == 1;
    const int n = static_cast<int>(state.range(1));
    const bool sparse = state.range(2) == 1;
    Setup s(directed ? NetworkKind::Directed : NetworkKind::Undirected);
    const ModelCounts& c = s.model.counts;
    Rng rng(std::uint32_t{11});
    std::vector<double> statsA(c.nA()), statsB(c.nB()), cross(c.nAB());
    if (directed) {
        const SparseDigraph A = sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand);
        const SparseDigraph B = sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand);
        if (sparse) {
            for (auto _ : state) digraph_stats_all(s.ctx(), A, B, statsA, statsB, cross);
        } else {
            Digraph dA = digraph_create(n, c.nA()), dB = digraph_create(n, c.nB());
            for (int i = 0; i < n; ++i) {
                for (int j : sparse_digraph_out(A, i)) digraph_add_arc(dA, i, j), digraph_update_two_paths(dA, i, j, 1);
                for (int j : sparse_digraph_out(B, i)) digraph_add_arc(dB, i, j), digraph_update_two_paths(dB, i, j, 1);
            }
            for (auto _ : state) digraph_stats_all(s.ctx(), dA, dB, cross);
        }
    } else {
        const SparseGraph A = sparse_graph_random(rng, n, density_of(n), SparseCounts::OnDemand);
        const SparseGraph B = sparse_graph_random(rng, n, density_of(n), SparseCounts::OnDemand);
        if (sparse) {
            for (auto _ : state) graph_stats_all(s.ctx(), A, B, statsA, statsB, cross, null_console());
        } else {
            Graph dA = graph_create(n, c.nA()), dB = graph_create(n, c.nB());
            for (int i = 0; i < n; ++i) {
                for (int j : sparse_graph_neighbours(A, i))
                    if (i < j) graph_add_edge(dA, i, j), graph_update_shared_partners(dA, i, j, 1);
                for (int j : sparse_graph_neighbours(B, i))
                    if (i < j) graph_add_edge(dB, i, j), graph_update_shared_partners(dB, i, j, 1);
            }
            for (auto _ : state) graph_stats_all(s.ctx(), dA, dB, cross, null_console());
        }
    }
}

void BM_Describe(benchmark::State& state) {
    const bool directed = state.range(0) == 1;
    const int n = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const bool sparse = state.range(3) == 1;
    Rng rng(std::uint32_t{13});
    if (directed) {
        const SparseDigraph g = sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand);
        if (sparse) {
            for (auto _ : state) benchmark::DoNotOptimize(sparse_digraph_describe(g, threads));
        } else {
            Digraph d = digraph_create(n, 0);
            for (int i = 0; i < n; ++i)
                for (int j : sparse_digraph_out(g, i)) digraph_add_arc(d, i, j), digraph_update_two_paths(d, i, j, 1);
            for (auto _ : state) digraph_describe(d);
        }
    } else {
        const SparseGraph g = sparse_graph_random(rng, n, density_of(n), SparseCounts::OnDemand);
        if (sparse) {
            for (auto _ : state) {
                benchmark::DoNotOptimize(sparse_graph_geodesic_distribution(g, threads));
                benchmark::DoNotOptimize(sparse_graph_giant_size(g));
                benchmark::DoNotOptimize(sparse_graph_local_clustering(g));
            }
        } else {
            Graph d = graph_create(n, 0);
            for (int i = 0; i < n; ++i)
                for (int j : sparse_graph_neighbours(g, i))
                    if (i < j) graph_add_edge(d, i, j), graph_update_shared_partners(d, i, j, 1);
            for (auto _ : state) graph_describe(d);
        }
    }
}

void BM_Report(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool sparse = state.range(1) == 1;
    Setup s(NetworkKind::Directed);
    const ModelCounts& c = s.model.counts;
    Rng rng(std::uint32_t{17});
    const SparseDigraph A = sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand);
    const SparseDigraph B = sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand);
    std::vector<double> statsA(c.nA()), statsB(c.nB()), cross(c.nAB());
    digraph_stats_all(s.ctx(), A, B, statsA, statsB, cross);
    const std::string pathA = temp_file("report-a.txt"), pathB = temp_file("report-b.txt");
    if (sparse) {
        const SparseDigraphDescription dA = sparse_digraph_describe(A), dB = sparse_digraph_describe(B);
        for (auto _ : state) {
            std::filesystem::remove(pathA);
            std::filesystem::remove(pathB);
            write_digraph_report(A, statsA, dA, pathA, Block::A, s.model);
            write_digraph_report(B, statsB, dB, pathB, Block::B, s.model);
        }
    } else {
        Digraph dA = digraph_create(n, c.nA()), dB = digraph_create(n, c.nB());
        for (int i = 0; i < n; ++i) {
            for (int j : sparse_digraph_out(A, i)) digraph_add_arc(dA, i, j), digraph_update_two_paths(dA, i, j, 1);
            for (int j : sparse_digraph_out(B, i)) digraph_add_arc(dB, i, j), digraph_update_two_paths(dB, i, j, 1);
        }
        dA.stats = statsA;
        dB.stats = statsB;
        digraph_describe(dA);
        digraph_describe(dB);
        for (auto _ : state) {
            std::filesystem::remove(pathA);
            std::filesystem::remove(pathB);
            write_digraph_report(dA, pathA, Block::A, s.model);
            write_digraph_report(dB, pathB, Block::B, s.model);
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(pathA));
    std::filesystem::remove(pathA);
    std::filesystem::remove(pathB);
}

void sizes(benchmark::internal::Benchmark* b, bool withThreads) {
    for (int kind : {1, 0}) {
        for (long n : {500L, 4000L, 10000L, 50000L, 100000L}) {
            for (int sparse : {1, 0}) {
                if (sparse == 0 && n > 4000) continue;
                if (withThreads) {
                    for (int threads : sparse == 1 ? std::vector<int>{0, 2} : std::vector<int>{1})
                        b->Args({kind, n, threads, sparse});
                } else {
                    b->Args({kind, n, sparse});
                }
            }
        }
    }
}

}  // namespace

BENCHMARK(BM_Random)->Apply([](auto* b) { sizes(b, false); })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read)->ArgsProduct({{1, 0}, {500, 4000, 10000, 50000, 100000}})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Stats)->Apply([](auto* b) { sizes(b, false); })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Describe)->Apply([](auto* b) { sizes(b, true); })->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Report)->Apply([](auto* b) {
    for (long n : {500L, 4000L, 10000L, 50000L, 100000L})
        for (int sparse : {1, 0})
            if (sparse == 1 || n <= 4000) b->Args({n, sparse});
})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
