// Proposals per second of the undirected toggle step at its stationary state.
//
//   b   EdgeA, 2-StarA, TriangleA, AT-A (lambda 2), dyad mode 2, B empty, density ~0.05
//       (n = 100 and n = 500)
//   a   every structural effect of A, B and AB (lambda 2), dyad mode 0, n = 500
//   s   model b at mean degree ~10, n = 500 and n = 4000 (the cost per proposal should
//       grow with the degree, not with n)
//
// Each chain starts from a random network of the target density, is burnt in once, and
// then runs one proposal per benchmark iteration. Counters: acceptance rate and the mean
// degree and density of A (and B) at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "changestats/graph_stats.h"
#include "model/catalogue.h"
#include "model/model.h"
#include "network/attributes.h"
#include "core/console.h"
#include "network/graph.h"
#include "core/rng.h"
#include "sampler/graph_sampler.h"

namespace {

struct EffectValue {
    UEff effect;
    double value;
};

struct ChainSpec {
    int n;
    double density;              // of the random starting networks
    bool randomB;                // B starts random too (else empty)
    int dyadMode;
    std::vector<EffectValue> effects;
    long long burnIn;            // proposals before the measurement
};

// A run's state for one chain: model, vectors and the two networks. Stays in place, since
// the statistic context refers to its members.
struct Chain {
    AttributeData data;
    Model model = model_reset(NetworkKind::Undirected);
    ParamVector params;
    Graph A;
    Graph B;
    std::vector<double> cross;
    StatVector change;
    StatVector change2;
    Rng rng{std::uint32_t{20240611}};
    std::unique_ptr<StatContext> stats;
    int dyadMode = 0;

    explicit Chain(const ChainSpec& spec) : dyadMode(spec.dyadMode) {
        const Catalogue& cat = catalogue(NetworkKind::Undirected);
        for (const EffectValue& e : spec.effects) {
            StructuralEffect& eff = model[e.effect];
            eff.slot = model.counts.block(cat.structural[idx(e.effect)].block).s++;
            eff.value = e.value;
            eff.lambda = 2.0f;
        }
        params.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
        const int n = spec.n;
        const int edges = static_cast<int>(static_cast<double>(n) * (n - 1) * 0.5 * spec.density);
        A = graph_random(rng, n, edges, model.counts.nA());
        B = spec.randomB ? graph_random(rng, n, edges, model.counts.nB()) : graph_create(n, model.counts.nB());
        cross.assign(static_cast<std::size_t>(model.counts.nAB()), 0.0);
        change.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        change2 = change;
        stats = std::make_unique<StatContext>(StatContext{model, data, params});
        std::FILE* sink = std::fopen("/dev/null", "w");
        Console quiet(sink);
        graph_stats_all(*stats, A, B, cross, quiet);
        std::fclose(sink);
        const SamplerContext<Graph> s = context();
        graph_sampler_check(s, SamplerVariant::Toggle);
        for (long long k = 0; k < spec.burnIn; ++k) graph_toggle_step(s);
    }

    SamplerContext<Graph> context() {
        return SamplerContext<Graph>{A, B, nullptr, nullptr, cross, *stats, change, change2, dyadMode, rng};
    }
};

Chain& chain_for(const std::string& key, const ChainSpec& spec) {
    static std::map<std::string, std::unique_ptr<Chain>> chains;
    std::unique_ptr<Chain>& chain = chains[key];
    if (!chain) chain = std::make_unique<Chain>(spec);
    return *chain;
}

void run_chain(benchmark::State& state, const std::string& key, const ChainSpec& spec) {
    Chain& chain = chain_for(key, spec);
    const SamplerContext<Graph> s = chain.context();
    long long accepted = 0;
    for (auto _ : state) {
        accepted += graph_toggle_step(s);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["acceptance"] = static_cast<double>(accepted) / static_cast<double>(state.iterations());
    state.counters["degreeA"] = 2.0 * chain.A.edgeCount / chain.A.n;
    state.counters["densityA"] = graph_density(chain.A);
    if (spec.randomB) state.counters["densityB"] = graph_density(chain.B);
}

ChainSpec model_b(int n, double edge, double density, long long burnIn) {
    return ChainSpec{n, density, false, 2,
                     {{UEff::EdgeA, edge}, {UEff::Star2A, -0.02}, {UEff::TriangleA, 0.1}, {UEff::ATA, 0.2}}, burnIn};
}

// Every structural effect of A, B and AB with small values around a density of 0.05.
ChainSpec model_a(int n, long long burnIn) {
    std::vector<EffectValue> effects;
    for (UEff base : {UEff::EdgeA, UEff::EdgeB}) {
        const int b = idx(base);
        effects.push_back({static_cast<UEff>(b + 0), -2.2});    // Edge
        effects.push_back({static_cast<UEff>(b + 1), -0.02});   // 2-Star
        effects.push_back({static_cast<UEff>(b + 2), 0.0002});  // 3-Star
        effects.push_back({static_cast<UEff>(b + 3), 0.1});     // Triangle
        effects.push_back({static_cast<UEff>(b + 4), 0.1});     // Isolate
        effects.push_back({static_cast<UEff>(b + 5), -0.05});   // AS
        effects.push_back({static_cast<UEff>(b + 6), 0.1});     // AT
        effects.push_back({static_cast<UEff>(b + 7), -0.01});   // A2P
    }
    effects.push_back({UEff::EdgeAB, 0.5});
    effects.push_back({UEff::Star2AB, -0.005});
    effects.push_back({UEff::Star3AAB, 0.0001});
    effects.push_back({UEff::Star3ABB, 0.0001});
    effects.push_back({UEff::TriangleAAB, 0.02});
    effects.push_back({UEff::TriangleABB, 0.02});
    effects.push_back({UEff::IsolatesAB, 0.1});
    effects.push_back({UEff::ATABA, 0.05});
    effects.push_back({UEff::ATBAB, 0.05});
    return ChainSpec{n, 0.05, true, 0, effects, burnIn};
}

void BM_ToggleB_n100(benchmark::State& state) { run_chain(state, "b100", model_b(100, -2.9313, 0.05, 2'000'000)); }
void BM_ToggleB_n500(benchmark::State& state) { run_chain(state, "b500", model_b(500, -2.5601, 0.05, 20'000'000)); }
void BM_ToggleA_n500(benchmark::State& state) { run_chain(state, "a500", model_a(500, 20'000'000)); }
// Mean degree about 10: density 10 / (n - 1).
void BM_ToggleScaling_n500(benchmark::State& state) {
    run_chain(state, "s500", model_b(500, -3.64, 10.0 / 499, 20'000'000));
}
void BM_ToggleScaling_n4000(benchmark::State& state) {
    run_chain(state, "s4000", model_b(4000, -5.64, 10.0 / 3999, 100'000'000));
}

BENCHMARK(BM_ToggleB_n100)->MinTime(2.0);
BENCHMARK(BM_ToggleB_n500)->MinTime(2.0);
BENCHMARK(BM_ToggleA_n500)->MinTime(2.0);
BENCHMARK(BM_ToggleScaling_n500)->MinTime(2.0);
BENCHMARK(BM_ToggleScaling_n4000)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
