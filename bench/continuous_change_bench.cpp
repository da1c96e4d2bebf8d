// Cost of the change statistics of the continuous-attribute families, the dyad values
// (x_i + x_j, |x_i - x_j|, x_i x_j) read at random dyads of a network of mean degree ~10.
//
//   directed     the 8 continuous families of A and the 8 of AB, one attribute
//   undirected   the 3 continuous families of A and the 2 of AB, one attribute
//
// on the dense forms at n = 500, 2000 and 4000 and on the sparse forms (counts on demand)
// at n = 4000 and 100,000. One iteration is one change-statistic call at a random dyad
// (the network is not changed), so the figure is the cost of the reads alone; B holds A's
// ties so that the cross families are not skipped. A drawn dyad that holds a tie (about 1
// in 400 at n = 4000) is read as a removal, which these families do not tell apart.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "changestats/digraph_change_stats.h"
#include "changestats/graph_change_stats.h"
#include "model/catalogue.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "core/rng.h"
#include "network/sparse_network.h"

namespace {

// One continuous attribute with values of many significant bits and 1 in 10 missing.
AttributeData one_attribute(Rng& rng, int n) {
    AttributeData data;
    data.table = attribute_table_create(n, 0, 1, 0);
    for (ActorAttributes& a : data.table.actors) {
        a.continuous[0] = rng_mod(rng, 10) == 0 ? kMissingValue : static_cast<float>(rng_uniform(rng) * 40.0 - 10.0);
    }
    data.table.continuousNames = {"x"};
    return data;
}

// Every family of the catalogue sized for one continuous attribute; those listed included.
template <typename Fam>
Model continuous_model(NetworkKind kind, const std::vector<Fam>& families) {
    Model m = model_reset(kind);
    m.counts.continuousAttributes = 1;
    const Catalogue& cat = catalogue(kind);
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        const int count = cat.families[f].kind == AttrKind::Continuous ? 1 : 0;
        m.families[f].include.assign(count, 0);
        m.families[f].value.assign(count, 0.0);
    }
    for (Fam f : families) {
        m.families[idx(f)].include[0] = 1;
        m.families[idx(f)].value[0] = 0.1;
        ++m.counts.block(cat.families[idx(f)].block).c;
    }
    return m;
}

// Directed: the 8 continuous families of A and the 8 of AB.
Model directed_model() {
    std::vector<DFam> families;
    for (int f = idx(DFam::SenderContA); f <= idx(DFam::MutualProductA); ++f) families.push_back(static_cast<DFam>(f));
    for (int f = idx(DFam::MsenderAB); f <= idx(DFam::MdiffmAB); ++f) families.push_back(static_cast<DFam>(f));
    return continuous_model(NetworkKind::Directed, families);
}

// Undirected: the 3 continuous families of A and the 2 of AB.
Model undirected_model() {
    return continuous_model(NetworkKind::Undirected, std::vector<UFam>{UFam::SumA, UFam::DifferenceA, UFam::ProductA,
                                                                        UFam::MsumnAB, UFam::MdiffnAB});
}

// A random network of mean degree ~10 as A, and B a copy of it, on each form.
void make_networks(Rng& rng, int n, const ModelCounts& c, Digraph& A, Digraph& B) {
    A = digraph_random(rng, n, static_cast<float>(10.0 / (n - 1)), c.nA());
    digraph_copy(A, B, c.nB());
}
void make_networks(Rng& rng, int n, const ModelCounts& c, Graph& A, Graph& B) {
    A = graph_random(rng, n, 5 * n, c.nA());
    graph_copy(A, B, c.nB());
}
void make_networks(Rng& rng, int n, const ModelCounts&, SparseDigraph& A, SparseDigraph& B) {
    A = sparse_digraph_random(rng, n, 10.0 / (n - 1), SparseCounts::OnDemand);
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < n; ++i)
        for (int j : sparse_digraph_out(A, i)) arcs.emplace_back(i, j);
    B = sparse_digraph_from_sorted_arcs(n, SparseCounts::OnDemand, arcs);
}
void make_networks(Rng& rng, int n, const ModelCounts&, SparseGraph& A, SparseGraph& B) {
    A = sparse_graph_random(rng, n, 10.0 / (n - 1), SparseCounts::OnDemand);
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < n; ++i)
        for (int j : sparse_graph_neighbours(A, i))
            if (i < j) edges.emplace_back(i, j);
    B = sparse_graph_from_sorted_edges(n, SparseCounts::OnDemand, edges);
}

constexpr bool directed(const Digraph*) { return true; }
constexpr bool directed(const SparseDigraph*) { return true; }
constexpr bool directed(const Graph*) { return false; }
constexpr bool directed(const SparseGraph*) { return false; }

template <typename Net>
struct World {
    Rng rng{std::uint32_t{20261223}};
    AttributeData data;
    Model model;
    ParamVector params;
    Net A, B;
    StatVector change;

    explicit World(int n) {
        data = one_attribute(rng, n);
        model = directed(static_cast<const Net*>(nullptr)) ? directed_model() : undirected_model();
        params.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
        make_networks(rng, n, model.counts, A, B);
        change.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
    }
};

template <typename Net>
World<Net>& world_for(int n) {
    static std::map<int, std::unique_ptr<World<Net>>> worlds;
    std::unique_ptr<World<Net>>& w = worlds[n];
    if (!w) w = std::make_unique<World<Net>>(n);
    return *w;
}

// An actor from two draws, so that every actor of a large network can be drawn.
int any_actor(Rng& rng, int n) {
    const auto high = static_cast<std::uint32_t>(rng.next()), low = static_cast<std::uint32_t>(rng.next());
    return static_cast<int>((high << 15 | low) % static_cast<std::uint32_t>(n));
}

double change_at(const StatContext& ctx, const Digraph& A, const Digraph& B, StatVector& change, int i, int j) {
    return digraph_change_stats(ctx, A, B, change, DigraphToggle{i, j, true, !A.has(i, j)});
}
double change_at(const StatContext& ctx, const SparseDigraph& A, const SparseDigraph& B, StatVector& change, int i,
                 int j) {
    return digraph_change_stats(ctx, A, B, change, DigraphToggle{i, j, true, !A.has(i, j)});
}
double change_at(const StatContext& ctx, const Graph& A, const Graph& B, StatVector& change, int i, int j) {
    return graph_change_stats(ctx, A, B, change, GraphToggle{i, j, true, !A.has(i, j)});
}
double change_at(const StatContext& ctx, const SparseGraph& A, const SparseGraph& B, StatVector& change, int i,
                 int j) {
    return graph_change_stats(ctx, A, B, change, GraphToggle{i, j, true, !A.has(i, j)});
}

template <typename Net>
void BM_ContinuousChange(benchmark::State& state) {
    World<Net>& w = world_for<Net>(static_cast<int>(state.range(0)));
    const StatContext ctx{w.model, w.data, w.params};
    const int n = w.A.n;
    double total = 0.0;
    for (auto _ : state) {
        const int i = any_actor(w.rng, n);
        const int j = (i + 1 + any_actor(w.rng, n - 1)) % n;
        total += change_at(ctx, w.A, w.B, w.change, i, j);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_ContinuousChange<Digraph>)->Name("BM_DirectedContinuousChange")->Arg(500)->Arg(2000)->Arg(4000);
BENCHMARK(BM_ContinuousChange<Graph>)->Name("BM_UndirectedContinuousChange")->Arg(500)->Arg(2000)->Arg(4000);
BENCHMARK(BM_ContinuousChange<SparseDigraph>)->Name("BM_SparseDirectedContinuousChange")->Arg(4000)->Arg(100000);
BENCHMARK(BM_ContinuousChange<SparseGraph>)->Name("BM_SparseUndirectedContinuousChange")->Arg(4000)->Arg(100000);
BENCHMARK_MAIN();
