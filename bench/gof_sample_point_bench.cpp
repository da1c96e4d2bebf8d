// The work a goodness-of-fit run does at every sample point beyond the statistic line:
// the description of one network (describe_network: geodesic distribution, degree
// distributions, clustering), its further features and its geodesic quartiles. A run
// repeats it twice (A and B) per sample, so K should be large against twice this time
// divided by the time of one sampler step.
//   BM_GofSamplePointDigraph/n  random digraph, n actors, mean degree about 10
//   BM_GofSamplePointGraph/n    random graph, n actors, mean degree about 10
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "describe/network_description.h"
#include "gof/gof.h"
#include "core/rng.h"

namespace {

Digraph random_digraph(int n, double density) {
    Rng rng;
    rng.seed(2024);
    Digraph g = digraph_create(n, 0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j || !rng_accept(rng, density)) continue;
            digraph_add_arc(g, i, j);
            digraph_update_two_paths(g, i, j, 1);
        }
    }
    return g;
}

Graph random_graph(int n, double density) {
    Rng rng;
    rng.seed(2024);
    Graph g = graph_create(n, 0);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (!rng_accept(rng, density)) continue;
            graph_add_edge(g, i, j);
            graph_update_shared_partners(g, i, j, 1);
        }
    }
    return g;
}

void BM_GofSamplePointDigraph(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Digraph g = random_digraph(n, 10.0 / n);
    double features[8];
    for (auto _ : state) {
        const NetworkDescription d = describe_network(g, {true, false, true});
        gof_features(d, features);
        std::array<int, 4> q = gof_geodesic_quartiles(d);
        benchmark::DoNotOptimize(features);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_GofSamplePointDigraph)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_GofSamplePointGraph(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Graph g = random_graph(n, 10.0 / n);
    double features[5];
    for (auto _ : state) {
        const NetworkDescription d = describe_network(g, {true, false, true});
        gof_features(d, features);
        std::array<int, 4> q = gof_geodesic_quartiles(d);
        benchmark::DoNotOptimize(features);
        benchmark::DoNotOptimize(q);
    }
}
BENCHMARK(BM_GofSamplePointGraph)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
