// Proposals per second of the toggle step on model (b) with its B and cross-network
// effects, both networks at mean degree 10, in the form a run takes at each size (dense up
// to 2,000 actors directed and 3,000 undirected, sparse beyond; the sparse form also at
// 2,000), one proposal per iteration:
//
//   Directed<form>/n:        ArcA, ReciprocityA 1.0, AinS-A -0.1, AoutS-A -0.1, AT-T-A 0.2
//                            (λ = 2), ArcB, ArcAB 1.0; dyad mode 0 (A and B both toggled).
//   DirectedSingle<form>/n:  the same model without ArcB and ArcAB, dyad mode 2, B empty.
//   Undirected<form>/n:      EdgeA, 2-StarA -0.02, TriangleA 0.1, AT-A 0.2 (λ = 2), EdgeB,
//                            EdgeAB 1.0; dyad mode 0.
//   UndirectedSingle<form>/n: without EdgeB and EdgeAB, dyad mode 2, B empty.
//
// The networks start as Bernoulli networks of density 10 / (n - 1) and the tie parameters
// of A and B are moved by the log-odds gap between that density and the one reached, round
// after round (four rounds of 100 n proposals per network, one from 10,000 actors on), so
// that both mean degrees settle near 10. The statistic vectors start at 0: the proposals read only the change
// statistics, so their values do not change what is accepted.
//
//   Parts<kind><form>/n/part: the directed (or undirected) model (b) with its cross
//                            effects, cut after each part of a proposal, every part with
//                            the look-ahead of the step: 0 the dyad draw and the acceptance
//                            draw, 1 and the tie look-up, 2 and the change statistics, 3 and
//                            the acceptance test (the whole step without its update), 4 the
//                            whole step. The differences are the cost of each part.
//
// Counters: proposals_per_s, acceptance, the mean degrees of A and B at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "core/rng.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/network_form.h"
#include "network/sparse_network.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/look_ahead.h"
#include "sampler/tie_steps.h"

namespace {

double log_odds(double d) { return std::log(d / (1.0 - d)); }

template <typename Net>
constexpr bool kDirected = kDirectedNet<Net>;

// ---- The four network types -----------------------------------------------------------

long long ties_of(const Digraph& g) { return g.arcCount; }
long long ties_of(const SparseDigraph& g) { return g.arcCount; }
long long ties_of(const Graph& g) { return 2LL * g.edgeCount; }
long long ties_of(const SparseGraph& g) { return 2LL * g.edgeCount; }

template <typename Net>
double density_of(const Net& g) {
    return static_cast<double>(ties_of(g)) / (static_cast<double>(g.n) * (g.n - 1));
}

template <typename Net>
Net random_network(Rng& rng, int n, double density, int stats) {
    Net g;
    if constexpr (std::is_same_v<Net, Digraph>) {
        g = digraph_random(rng, n, static_cast<float>(density), stats);
    } else if constexpr (std::is_same_v<Net, Graph>) {
        g = graph_random(rng, n, static_cast<int>(static_cast<double>(n) * (n - 1) * 0.5 * density), stats);
    } else if constexpr (std::is_same_v<Net, SparseDigraph>) {
        g = sparse_digraph_random(rng, n, density, SparseCounts::OnDemand);
    } else {
        g = sparse_graph_random(rng, n, density, SparseCounts::OnDemand);
    }
    g.stats.assign(static_cast<std::size_t>(stats), 0.0);
    return g;
}

template <typename Net>
Net empty_network(int n, int stats) {
    Net g;
    if constexpr (std::is_same_v<Net, Digraph>) {
        g = digraph_create(n, stats);
    } else if constexpr (std::is_same_v<Net, Graph>) {
        g = graph_create(n, stats);
    } else if constexpr (std::is_same_v<Net, SparseDigraph>) {
        g = sparse_digraph_create(n, SparseCounts::OnDemand);
    } else {
        g = sparse_graph_create(n, SparseCounts::OnDemand);
    }
    g.stats.assign(static_cast<std::size_t>(stats), 0.0);
    return g;
}

template <typename Net>
int toggle(const SamplerContext<Net>& s) {
    if constexpr (kDirected<Net>) {
        return digraph_toggle_step(s);
    } else {
        return graph_toggle_step(s);
    }
}

// ---- Models -----------------------------------------------------------------------------

template <typename E>
void include(Model& model, E e, Block block, double value) {
    StructuralEffect& eff = model[e];
    eff.slot = model.counts.block(block).s++;
    eff.value = value;
    eff.lambda = 2.0f;
}

// Model (b) at density d, with (cross) or without ArcB and ArcAB (EdgeB, EdgeAB). The
// starting tie values are those that keep the density near d in the single-network
// benchmarks.
Model model_b(bool directed, double d, bool cross) {
    Model model = model_reset(directed ? NetworkKind::Directed : NetworkKind::Undirected);
    if (directed) {
        const double arc = -3.0842 + log_odds(d) - log_odds(0.05);
        include(model, DEff::ArcA, Block::A, arc);
        include(model, DEff::ReciprocityA, Block::A, 1.0);
        include(model, DEff::AinSA, Block::A, -0.1);
        include(model, DEff::AoutSA, Block::A, -0.1);
        include(model, DEff::ATTA, Block::A, 0.2);
        if (cross) {
            include(model, DEff::ArcB, Block::B, log_odds(d));
            include(model, DEff::ArcAB, Block::AB, 1.0);
        }
    } else {
        const double edge = -3.64 + log_odds(d) - log_odds(10.0 / 499);
        include(model, UEff::EdgeA, Block::A, edge);
        include(model, UEff::Star2A, Block::A, -0.02);
        include(model, UEff::TriangleA, Block::A, 0.1);
        include(model, UEff::ATA, Block::A, 0.2);
        if (cross) {
            include(model, UEff::EdgeB, Block::B, log_odds(d));
            include(model, UEff::EdgeAB, Block::AB, 1.0);
        }
    }
    return model;
}

// ---- Chains -----------------------------------------------------------------------------

template <typename Net>
struct Chain {
    Model model;
    AttributeData data;
    ParamVector params;
    Net A, B;
    std::vector<double> cross;
    StatVector change, change2;
    Rng rng{42u};
    bool both = false;
    std::optional<StatContext> ctx;
    std::optional<SamplerContext<Net>> sampler;

    Chain(int n, bool withCross) : both(withCross) {
        const double d = 10.0 / (n - 1);
        model = model_b(kDirected<Net>, d, withCross);
        params.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
        A = random_network<Net>(rng, n, d, model.counts.nA());
        B = withCross ? random_network<Net>(rng, n, d, model.counts.nB()) : empty_network<Net>(n, model.counts.nB());
        cross.assign(static_cast<std::size_t>(model.counts.nAB()), 0.0);
        change.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        change2 = change;
        ctx.emplace(StatContext{model, data, params});
        sampler.emplace(SamplerContext<Net>{A, B, nullptr, nullptr, cross, *ctx, change, change2, withCross ? 0 : 2, rng});
        // Rounds of 100 n proposals per network toggled.
        const long round = 100L * n * (withCross ? 2 : 1);
        const int arcB = model.counts.nA();  // the tie effect of B is B's first
        // From 10,000 actors on a round changes only a few per cent of the ties (the
        // acceptance is near 2 x the density), so the rounds could not move the networks far
        // from their Bernoulli start anyway: one round only.
        const int rounds = n >= 10000 ? 1 : 4;
        for (int r = 0; r < rounds; ++r) {
            for (long k = 0; k < round; ++k) toggle(*sampler);
            params[0] += 0.8 * (log_odds(d) - log_odds(std::max(density_of(A), 1e-9)));
            if (withCross) params[arcB] += 0.8 * (log_odds(d) - log_odds(std::max(density_of(B), 1e-9)));
        }
        for (long k = 0; k < round; ++k) toggle(*sampler);
    }
};

template <typename Net>
Chain<Net>& chain_for(int n, bool withCross) {
    static std::map<std::pair<int, bool>, std::unique_ptr<Chain<Net>>> chains;
    auto& slot = chains[{n, withCross}];
    if (!slot) slot = std::make_unique<Chain<Net>>(n, withCross);
    return *slot;
}

template <typename Net>
void counters(benchmark::State& state, const Chain<Net>& chain, long accepted) {
    const double proposals = static_cast<double>(state.iterations());
    state.counters["proposals_per_s"] = benchmark::Counter(proposals, benchmark::Counter::kIsRate);
    state.counters["acceptance"] = proposals > 0 ? accepted / proposals : 0.0;
    state.counters["meanDegreeA"] = static_cast<double>(ties_of(chain.A)) / chain.A.n;
    state.counters["meanDegreeB"] = static_cast<double>(ties_of(chain.B)) / chain.B.n;
}

template <typename Net, bool kCross>
void BM_Toggle(benchmark::State& state) {
    Chain<Net>& chain = chain_for<Net>(static_cast<int>(state.range(0)), kCross);
    const SamplerContext<Net>& s = *chain.sampler;
    long accepted = 0;
    for (auto _ : state) accepted += toggle(s);
    counters(state, chain, accepted);
}

// The step cut after a part (see the header); parts 0 to 3 change no network.
template <typename Net>
void BM_Parts(benchmark::State& state) {
    Chain<Net>& chain = chain_for<Net>(static_cast<int>(state.range(0)), true);
    const SamplerContext<Net>& s = *chain.sampler;
    const int part = static_cast<int>(state.range(1));
    long accepted = 0;
    long sink = 0;
    for (auto _ : state) {
        if (part == 4) {
            accepted += toggle(s);
            continue;
        }
        const SamplerDyad d = sampler_draw_looking_ahead(s);
        if (part == 0) {
            sink += d.i ^ d.j;
            s.rng.next();
            continue;
        }
        const Net& g = sampler_network(s, d.inA);
        const bool present = g.has(d.i, d.j);
        if (part == 1 || present) {
            sink += present;
            s.rng.next();
            continue;
        }
        const double t = sampler_tie_change(s, s.change, d.i, d.j, d.inA, true);
        if (part == 2) {
            sink += t > 0.0;
            s.rng.next();
            continue;
        }
        accepted += rng_accept_exp(s.rng, t);
    }
    benchmark::DoNotOptimize(sink);
    counters(state, chain, accepted);
}

void dense_sizes(benchmark::internal::Benchmark* b) {
    for (int n : {100, 500, 2000}) b->Arg(n);
}
void sparse_sizes(benchmark::internal::Benchmark* b) {
    for (int n : {2000, 10000, 100000}) b->Arg(n);
}
void part_sizes(benchmark::internal::Benchmark* b) {
    for (int n : {10000, 100000})
        for (int part = 0; part <= 4; ++part) b->Args({n, part});
}

}  // namespace

BENCHMARK(BM_Toggle<Digraph, true>)->Name("DirectedDense")->Apply(dense_sizes)->MinTime(1.0);
BENCHMARK(BM_Toggle<SparseDigraph, true>)->Name("DirectedSparse")->Apply(sparse_sizes)->MinTime(1.0);
BENCHMARK(BM_Toggle<Digraph, false>)->Name("DirectedSingleDense")->Apply(dense_sizes)->MinTime(1.0);
BENCHMARK(BM_Toggle<SparseDigraph, false>)->Name("DirectedSingleSparse")->Apply(sparse_sizes)->MinTime(1.0);
BENCHMARK(BM_Toggle<Graph, true>)->Name("UndirectedDense")->Apply(dense_sizes)->MinTime(1.0);
BENCHMARK(BM_Toggle<SparseGraph, true>)->Name("UndirectedSparse")->Apply(sparse_sizes)->MinTime(1.0);
BENCHMARK(BM_Toggle<Graph, false>)->Name("UndirectedSingleDense")->Apply(dense_sizes)->MinTime(1.0);
BENCHMARK(BM_Toggle<SparseGraph, false>)->Name("UndirectedSingleSparse")->Apply(sparse_sizes)->MinTime(1.0);
BENCHMARK(BM_Parts<SparseDigraph>)->Name("PartsDirectedSparse")->Apply(part_sizes)->MinTime(1.0);
BENCHMARK(BM_Parts<SparseGraph>)->Name("PartsUndirectedSparse")->Apply(part_sizes)->MinTime(1.0);

BENCHMARK_MAIN();
