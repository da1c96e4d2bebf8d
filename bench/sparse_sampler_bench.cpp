// Proposals per second of the toggle step on sparse networks (counts on demand), one
// proposal per iteration, for model (b) of the dense sampler benchmarks at mean degree 10:
//
//   Directed/n:    ArcA, ReciprocityA 1.0, AT-T-A 0.2, AinS-A -0.1, AoutS-A -0.1 (λ = 2),
//                  dyad mode 2, B empty (as MeanDegree10 of digraph_sampler_bench).
//   Undirected/n:  EdgeA, 2-StarA -0.02, TriangleA 0.1, AT-A 0.2 (λ = 2), dyad mode 2, B
//                  empty (as ToggleScaling of graph_sampler_bench).
//
// A starts as a Bernoulli network of density 10 / (n - 1); the tie parameter is moved by
// the log-odds gap between that density and the one reached, round after round, so that
// the mean degree settles near 10. The statistic vectors start at 0: the proposals read
// only the change statistics, so their values do not change what is accepted.
// Counters: proposals_per_s, acceptance, A's mean degree at the end of the measured run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "model/model.h"
#include "network/attributes.h"
#include "core/rng.h"
#include "network/sparse_network.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"

namespace {

double log_odds(double d) { return std::log(d / (1.0 - d)); }

double density_of(const SparseDigraph& g) { return static_cast<double>(g.arcCount) / (static_cast<double>(g.n) * (g.n - 1)); }
double density_of(const SparseGraph& g) {
    return static_cast<double>(g.edgeCount) / (static_cast<double>(g.n) * (g.n - 1) / 2.0);
}
int ties_of(const SparseDigraph& g) { return g.arcCount; }
int ties_of(const SparseGraph& g) { return 2 * g.edgeCount; }

SparseDigraph random_network(Rng& rng, int n, double density, const SparseDigraph*) {
    return sparse_digraph_random(rng, n, density, SparseCounts::OnDemand);
}
SparseGraph random_network(Rng& rng, int n, double density, const SparseGraph*) {
    return sparse_graph_random(rng, n, density, SparseCounts::OnDemand);
}
SparseDigraph empty_network(int n, const SparseDigraph*) { return sparse_digraph_create(n, SparseCounts::OnDemand); }
SparseGraph empty_network(int n, const SparseGraph*) { return sparse_graph_create(n, SparseCounts::OnDemand); }
int toggle(const SamplerContext<SparseDigraph>& s) { return digraph_toggle_step(s); }
int toggle(const SamplerContext<SparseGraph>& s) { return graph_toggle_step(s); }

template <typename Net>
struct Chain {
    Model model;
    AttributeData data;
    ParamVector params;
    Net A, B;
    std::vector<double> cross;
    StatVector change, change2;
    Rng rng{42u};
    std::optional<StatContext> ctx;
    std::optional<SamplerContext<Net>> sampler;

    void start(int n, double density) {
        params.assign(model.counts.total(), 0.0);
        param_vector_fill(model, params);
        A = random_network(rng, n, density, static_cast<const Net*>(nullptr));
        B = empty_network(n, static_cast<const Net*>(nullptr));
        A.stats.assign(model.counts.nA(), 0.0);
        B.stats.assign(model.counts.nB(), 0.0);
        cross.assign(model.counts.nAB(), 0.0);
        change.assign(model.counts.total(), 0.0);
        change2.assign(model.counts.total(), 0.0);
        ctx.emplace(StatContext{model, data, params});
        sampler.emplace(SamplerContext<Net>{A, B, nullptr, nullptr, cross, *ctx, change, change2, 2, rng});
    }
    void burn_in(long proposals) {
        for (long k = 0; k < proposals; ++k) toggle(*sampler);
    }
    void tune(double target, long proposals, int rounds) {
        for (int r = 0; r < rounds; ++r) {
            burn_in(proposals);
            const double d = std::max(density_of(A), 1e-9);
            params[0] += 0.8 * (log_odds(target) - log_odds(d));
        }
        burn_in(proposals);
    }
};

template <typename E>
void include(Model& model, E e, double value) {
    StructuralEffect& eff = model[e];
    eff.slot = model.counts.block(Block::A).s++;
    eff.value = value;
    eff.lambda = 2.0f;
}

// Rounds of 300 n proposals: at an acceptance near 0.5% every tie is refreshed about once
// a round.
constexpr long kRound = 300;

std::unique_ptr<Chain<SparseDigraph>> make_directed(int n) {
    auto chain = std::make_unique<Chain<SparseDigraph>>();
    const double density = 10.0 / (n - 1);
    Model model = model_reset(NetworkKind::Directed);
    include(model, DEff::ArcA, -3.0842 + log_odds(density) - log_odds(0.05));
    include(model, DEff::ReciprocityA, 1.0);
    include(model, DEff::AinSA, -0.1);
    include(model, DEff::AoutSA, -0.1);
    include(model, DEff::ATTA, 0.2);
    chain->model = std::move(model);
    chain->start(n, density);
    chain->tune(density, kRound * n, 4);
    return chain;
}

std::unique_ptr<Chain<SparseGraph>> make_undirected(int n) {
    auto chain = std::make_unique<Chain<SparseGraph>>();
    const double density = 10.0 / (n - 1);
    Model model = model_reset(NetworkKind::Undirected);
    include(model, UEff::EdgeA, -3.64 + log_odds(density) - log_odds(10.0 / 499));
    include(model, UEff::Star2A, -0.02);
    include(model, UEff::TriangleA, 0.1);
    include(model, UEff::ATA, 0.2);
    chain->model = std::move(model);
    chain->start(n, density);
    chain->tune(density, kRound * n, 4);
    return chain;
}

template <typename Net>
void run(benchmark::State& state, Chain<Net>& chain) {
    long accepted = 0;
    for (auto _ : state) accepted += toggle(*chain.sampler);
    const double proposals = static_cast<double>(state.iterations());
    state.counters["proposals_per_s"] = benchmark::Counter(proposals, benchmark::Counter::kIsRate);
    state.counters["acceptance"] = proposals > 0 ? accepted / proposals : 0.0;
    state.counters["meanDegreeA"] = static_cast<double>(ties_of(chain.A)) / chain.A.n;
}

void BM_Directed(benchmark::State& state) {
    static std::map<int, std::unique_ptr<Chain<SparseDigraph>>> chains;
    auto& chain = chains[static_cast<int>(state.range(0))];
    if (!chain) chain = make_directed(static_cast<int>(state.range(0)));
    run(state, *chain);
}

void BM_Undirected(benchmark::State& state) {
    static std::map<int, std::unique_ptr<Chain<SparseGraph>>> chains;
    auto& chain = chains[static_cast<int>(state.range(0))];
    if (!chain) chain = make_undirected(static_cast<int>(state.range(0)));
    run(state, *chain);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int n : {500, 4000, 10000, 50000, 100000}) b->Arg(n);
}

}  // namespace

BENCHMARK(BM_Directed)->Apply(sizes)->MinTime(1.0);
BENCHMARK(BM_Undirected)->Apply(sizes)->MinTime(1.0);

BENCHMARK_MAIN();
