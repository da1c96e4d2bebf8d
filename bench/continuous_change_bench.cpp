// Cost of the change statistics of the continuous-attribute families, the dyad values
// (x_i + x_j, |x_i - x_j|, x_i x_j) read at random dyads of a network of mean degree ~10.
//
//   directed     the 8 continuous families of A and the 8 of AB, one attribute
//   undirected   the 3 continuous families of A and the 2 of AB, one attribute
//
// at n = 500, 2000 and 4000. One iteration is one change-statistic call at a random dyad
// (the network is not changed), so the figure is the cost of the reads alone; B holds A's
// ties so that the cross families are not skipped.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "changestats/digraph_change_stats.h"
#include "changestats/graph_change_stats.h"
#include "model/catalogue.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/rng.h"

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

struct DirectedWorld {
    Rng rng{std::uint32_t{20261223}};
    AttributeData data;
    Model model;
    ParamVector params;
    Digraph A, B;
    StatVector change;

    explicit DirectedWorld(int n) {
        data = one_attribute(rng, n);
        std::vector<DFam> families;
        for (int f = idx(DFam::SenderContA); f <= idx(DFam::MutualProductA); ++f) families.push_back(static_cast<DFam>(f));
        for (int f = idx(DFam::MsenderAB); f <= idx(DFam::MdiffmAB); ++f) families.push_back(static_cast<DFam>(f));
        model = continuous_model(NetworkKind::Directed, families);
        params.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
        const float density = static_cast<float>(10.0 / (n - 1));
        A = digraph_random(rng, n, density, model.counts.nA());
        digraph_copy(A, B, model.counts.nB());
        change.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
    }
};

struct UndirectedWorld {
    Rng rng{std::uint32_t{20261224}};
    AttributeData data;
    Model model;
    ParamVector params;
    Graph A, B;
    StatVector change;

    explicit UndirectedWorld(int n) {
        data = one_attribute(rng, n);
        model = continuous_model(NetworkKind::Undirected,
                                 std::vector<UFam>{UFam::SumA, UFam::DifferenceA, UFam::ProductA, UFam::MsumnAB,
                                                   UFam::MdiffnAB});
        params.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
        const int edges = 5 * n;
        A = graph_random(rng, n, edges, model.counts.nA());
        graph_copy(A, B, model.counts.nB());
        change.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
    }
};

template <typename World>
World& world_for(int n) {
    static std::map<int, std::unique_ptr<World>> worlds;
    std::unique_ptr<World>& w = worlds[n];
    if (!w) w = std::make_unique<World>(n);
    return *w;
}

void BM_DirectedContinuousChange(benchmark::State& state) {
    DirectedWorld& w = world_for<DirectedWorld>(static_cast<int>(state.range(0)));
    const StatContext ctx{w.model, w.data, w.params};
    const int n = w.A.n;
    double total = 0.0;
    for (auto _ : state) {
        const int i = rng_mod(w.rng, n);
        int j = rng_mod(w.rng, n - 1);
        if (j >= i) ++j;
        total += digraph_change_stats(ctx, w.A, w.B, w.change, DigraphToggle{i, j, true, !w.A.has(i, j)});
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}

void BM_UndirectedContinuousChange(benchmark::State& state) {
    UndirectedWorld& w = world_for<UndirectedWorld>(static_cast<int>(state.range(0)));
    const StatContext ctx{w.model, w.data, w.params};
    const int n = w.A.n;
    double total = 0.0;
    for (auto _ : state) {
        const int i = rng_mod(w.rng, n);
        int j = rng_mod(w.rng, n - 1);
        if (j >= i) ++j;
        total += graph_change_stats(ctx, w.A, w.B, w.change, GraphToggle{i, j, true, !w.A.has(i, j)});
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_DirectedContinuousChange)->Arg(500)->Arg(2000)->Arg(4000);
BENCHMARK(BM_UndirectedContinuousChange)->Arg(500)->Arg(2000)->Arg(4000);
BENCHMARK_MAIN();
