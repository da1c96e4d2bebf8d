// Proposals per second of the directed toggle step, one proposal per iteration, on chains
// brought to their stationary state by a burn-in first.
//
//   Common/n:      ArcA, ReciprocityA 1.0, AT-T-A 0.2, AinS-A -0.1, AoutS-A -0.1 (λ = 2), dyad
//                  mode 2, B empty, A started at density 0.05 (ArcA -2.8092 for n = 100,
//                  -3.0842 otherwise), which keeps the density near 0.05.
//   Full/n:        every structural effect of A, B and AB (λ = 2), values +-0.01 (0 for the
//                  star counts, which grow with the degrees), dyad mode 0; ArcA and ArcB
//                  tuned during the burn-in so that both densities settle near 0.05.
//   MeanDegree10/n: the common model started at density 10 / (n - 1), ArcA tuned during the
//                  burn-in so that the mean degree settles near 10.
// Counters: proposals_per_s, acceptance (share of accepted proposals), the densities and
// A's mean out-degree at the end of the measured run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "changestats/digraph_stats.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "core/rng.h"
#include "sampler/digraph_sampler.h"

namespace {

struct Chain {
    Model model;
    AttributeData data;
    ParamVector params;
    Digraph A, B;
    std::vector<double> cross;
    StatVector change, change2;
    Rng rng{42u};
    std::optional<StatContext> ctx;
    std::optional<SamplerContext<Digraph>> sampler;

    void start(int n, float densityA, float densityB, int dyadMode) {
        params.assign(model.counts.total(), 0.0);
        param_vector_fill(model, params);
        A = digraph_random(rng, n, densityA, model.counts.nA());
        B = densityB > 0.0f ? digraph_random(rng, n, densityB, model.counts.nB()) : digraph_create(n, model.counts.nB());
        cross.assign(model.counts.nAB(), 0.0);
        change.assign(model.counts.total(), 0.0);
        change2.assign(model.counts.total(), 0.0);
        ctx.emplace(StatContext{model, data, params});
        digraph_stats_all(*ctx, A, B, cross);
        sampler.emplace(SamplerContext<Digraph>{A, B, nullptr, nullptr, cross, *ctx, change, change2, dyadMode, rng});
        digraph_sampler_check(*sampler, SamplerVariant::Toggle);
    }
    // Enough proposals for every arc to be refreshed many times over.
    void burn_in(long proposals) {
        for (long k = 0; k < proposals; ++k) digraph_toggle_step(*sampler);
    }
    // Moves the arc parameter at `position` by the log-odds gap between the target density
    // and the density reached, round after round, so that the chain settles at the target.
    void tune_arc(int position, const Digraph& g, double target, long proposals, int rounds);
};

double log_odds(double d) { return std::log(d / (1.0 - d)); }

void Chain::tune_arc(int position, const Digraph& g, double target, long proposals, int rounds) {
    for (int r = 0; r < rounds; ++r) {
        burn_in(proposals);
        const double d = std::max(digraph_density(g), 1e-6);
        params[position] += 0.8 * (log_odds(target) - log_odds(d));
    }
}

void include(Model& model, DEff e, double value, float lambda = 2.0f) {
    const Block b = e < DEff::ArcB ? Block::A : e < DEff::ArcAB ? Block::B : Block::AB;
    StructuralEffect& eff = model[e];
    eff.slot = model.counts.block(b).s++;
    eff.value = value;
    eff.lambda = lambda;
}

// Effects must be included in reading order so that slots follow the catalogue.
Model common_model(double arc) {
    Model model = model_reset(NetworkKind::Directed);
    include(model, DEff::ArcA, arc);
    include(model, DEff::ReciprocityA, 1.0);
    include(model, DEff::AinSA, -0.1);
    include(model, DEff::AoutSA, -0.1);
    include(model, DEff::ATTA, 0.2);
    return model;
}

std::unique_ptr<Chain> make_common(int n) {
    auto chain = std::make_unique<Chain>();
    chain->model = common_model(n == 100 ? -2.8092 : -3.0842);
    chain->start(n, 0.05f, 0.0f, 2);
    chain->burn_in(400L * n * n / 10);
    return chain;
}

std::unique_ptr<Chain> make_mean_degree_10(int n) {
    auto chain = std::make_unique<Chain>();
    const double density = 10.0 / (n - 1);
    chain->model = common_model(-3.0842 + log_odds(density) - log_odds(0.05));
    chain->start(n, static_cast<float>(density), 0.0f, 2);
    // At this density about one proposal in 200 is accepted: each round refreshes every arc
    // several times over.
    chain->tune_arc(0, chain->A, density, 2500L * n, 6);
    chain->burn_in(2500L * n);
    return chain;
}

std::unique_ptr<Chain> make_full(int n) {
    auto chain = std::make_unique<Chain>();
    Model model = model_reset(NetworkKind::Directed);
    for (int e = 0; e < idx(DEff::Count); ++e) {
        const DEff d = static_cast<DEff>(e);
        // Small values around a Bernoulli model of density 0.05 in each network; the star
        // counts grow with the degrees and stay out of the linear predictor.
        double value = (e % 2 == 0 ? 0.01 : -0.01);
        switch (d) {
            case DEff::ArcA: case DEff::ArcB: value = log_odds(0.05); break;
            case DEff::InStar2A: case DEff::OutStar2A: case DEff::InStar3A: case DEff::OutStar3A:
            case DEff::MixedStar2A: case DEff::InStar2B: case DEff::OutStar2B: case DEff::InStar3B:
            case DEff::OutStar3B: case DEff::MixedStar2B: case DEff::InStar2AB: case DEff::OutStar2AB:
            case DEff::InStar3AAB: case DEff::OutStar3AAB: case DEff::InStar3ABB: case DEff::OutStar3ABB:
            case DEff::MixedStar2AB: case DEff::MixedStar2BA: value = 0.0; break;
            default: break;
        }
        include(model, d, value);
    }
    chain->model = std::move(model);
    chain->start(n, 0.05f, 0.05f, 0);
    const int arcB = chain->model.counts.nA() + chain->model[DEff::ArcB].slot;
    for (int r = 0; r < 6; ++r) {
        chain->tune_arc(0, chain->A, 0.05, 100L * n * n / 10, 1);
        chain->tune_arc(arcB, chain->B, 0.05, 0, 1);
    }
    chain->burn_in(400L * n * n / 10);
    return chain;
}

Chain& cached(const std::string& key, std::unique_ptr<Chain> (*make)(int), int n) {
    static std::map<std::string, std::unique_ptr<Chain>> chains;
    auto& slot = chains[key + std::to_string(n)];
    if (!slot) slot = make(n);
    return *slot;
}

void run(benchmark::State& state, Chain& chain) {
    long accepted = 0;
    for (auto _ : state) accepted += digraph_toggle_step(*chain.sampler);
    const double proposals = static_cast<double>(state.iterations());
    state.counters["proposals_per_s"] = benchmark::Counter(proposals, benchmark::Counter::kIsRate);
    state.counters["acceptance"] = proposals > 0 ? accepted / proposals : 0.0;
    state.counters["densityA"] = digraph_density(chain.A);
    state.counters["densityB"] = digraph_density(chain.B);
    state.counters["meanDegreeA"] = static_cast<double>(chain.A.arcCount) / chain.A.n;
}

void BM_Common(benchmark::State& state) { run(state, cached("common", make_common, static_cast<int>(state.range(0)))); }
void BM_Full(benchmark::State& state) { run(state, cached("full", make_full, static_cast<int>(state.range(0)))); }
void BM_MeanDegree10(benchmark::State& state) {
    run(state, cached("degree10", make_mean_degree_10, static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_Common)->Arg(100)->Arg(500)->MinTime(1.0);
BENCHMARK(BM_Full)->Arg(500)->MinTime(1.0);
BENCHMARK(BM_MeanDegree10)->Arg(500)->Arg(4000)->MinTime(1.0);

BENCHMARK_MAIN();
