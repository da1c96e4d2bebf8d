// The census of pair states of a pair-local model: its statistics against the engine's
// whole-network recount over random models and networks (which pins the list of pair-local
// effects from both sides), the cases that may use it, and the moments of its draws
// against the exact ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "core/rng.h"
#include "estimation/pair_census.h"
#include "model/catalogue.h"
#include "network_builders.h"

namespace {

using namespace testsupport;

// A model of the given structural effects (ids of the kind's catalogue), in reading
// order, with their slots; alternating effects with lambda 2 and their weights.
Model model_with(NetworkKind kind, const std::vector<int>& effects) {
    Model model = model_reset(kind);
    const Catalogue& cat = catalogue(kind);
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        if (std::find(effects.begin(), effects.end(), e) == effects.end()) continue;
        StructuralEffect& eff = model.structural[static_cast<std::size_t>(e)];
        eff.slot = model.counts.block(cat.structural[static_cast<std::size_t>(e)].block).s++;
        if (cat.structural[static_cast<std::size_t>(e)].alternating) {
            eff.lambda = 2.0f;
            eff.weights = alt_weights_create(2.0f, model.maxAltOrder);
        }
    }
    return model;
}

std::vector<int> directed_pair_local() {
    return {idx(DEff::ArcA),          idx(DEff::ReciprocityA),   idx(DEff::ArcB),
            idx(DEff::ReciprocityB),  idx(DEff::ArcAB),          idx(DEff::ReciprocityAB),
            idx(DEff::ReciprocityAAB), idx(DEff::ReciprocityABB), idx(DEff::ReciprocityAABB)};
}
std::vector<int> undirected_pair_local() { return {idx(UEff::EdgeA), idx(UEff::EdgeB), idx(UEff::EdgeAB)}; }

// The whole-network statistics of a pair of networks and their census sum, both in
// parameter order.
struct TwoWays {
    std::vector<double> recount, census;
};

TwoWays two_ways(const Model& model, Rng& rng, int n, double densityA, double densityB) {
    const AttributeData data;
    const ParamVector params(static_cast<std::size_t>(model.counts.total()), 0.0);
    const StatContext ctx{model, data, params};
    const ModelCounts& counts = model.counts;
    const PairCensus census = pair_census_make(ctx, n);
    std::vector<double> cross(static_cast<std::size_t>(counts.nAB()), 0.0);
    std::vector<long long> c(static_cast<std::size_t>(census.states), 0);
    TwoWays out;
    if (model.kind == NetworkKind::Directed) {
        Digraph A = digraph_create(n, counts.nA());
        Digraph B = digraph_create(n, counts.nB());
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (i == j) continue;
                if (rng_uniform(rng) < densityA) add_tie(A, i, j);
                if (rng_uniform(rng) < densityB) add_tie(B, i, j);
            }
        }
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) ++c[static_cast<std::size_t>(pair_census_state(A.has(i, j), A.has(j, i), B.has(i, j), B.has(j, i)))];
        digraph_structural_stats(ctx, A, B);
        digraph_cross_structural_stats(ctx, A, B, cross);
        out.recount = A.stats;
        out.recount.insert(out.recount.end(), B.stats.begin(), B.stats.end());
    } else {
        Graph A = graph_create(n, counts.nA());
        Graph B = graph_create(n, counts.nB());
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (rng_uniform(rng) < densityA) add_tie(A, i, j);
                if (rng_uniform(rng) < densityB) add_tie(B, i, j);
            }
        }
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) ++c[static_cast<std::size_t>(pair_census_state(A.has(i, j), B.has(i, j)))];
        graph_structural_stats(ctx, A, B);
        graph_cross_structural_stats(ctx, A, B, cross);
        out.recount = A.stats;
        out.recount.insert(out.recount.end(), B.stats.begin(), B.stats.end());
    }
    out.recount.insert(out.recount.end(), cross.begin(), cross.end());
    out.census.assign(static_cast<std::size_t>(census.p), 0.0);
    for (int s = 0; s < census.states; ++s)
        for (int k = 0; k < census.p; ++k) out.census[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(s)] * census.z[static_cast<std::size_t>(s * census.p + k)];
    return out;
}

// Random subsets of the pair-local effects over random networks of 2 to 8 actors: the
// census sum is the recount, statistic by statistic.
TEST(PairCensus, StatisticsOfTheCensusAreTheWholeNetworkRecount) {
    Rng rng;
    rng.seed(17);
    for (NetworkKind kind : {NetworkKind::Directed, NetworkKind::Undirected}) {
        const std::vector<int> local = kind == NetworkKind::Directed ? directed_pair_local() : undirected_pair_local();
        for (int trial = 0; trial < 150; ++trial) {
            std::vector<int> effects;
            for (int e : local)
                if (rng_uniform(rng) < 0.6) effects.push_back(e);
            if (effects.empty()) effects.push_back(local[static_cast<std::size_t>(trial) % local.size()]);
            const Model model = model_with(kind, effects);
            ASSERT_TRUE(pair_census_model(model));
            const int n = 2 + trial % 7;
            const TwoWays t = two_ways(model, rng, n, rng_uniform(rng), rng_uniform(rng));
            ASSERT_EQ(t.census.size(), t.recount.size());
            for (std::size_t k = 0; k < t.census.size(); ++k) ASSERT_EQ(t.census[k], t.recount[k]) << trial << " " << k;
        }
    }
}

// Every other structural effect, alone, is not a sum over pairs: on some random network
// the census sum differs from its recount, and the model is not taken for pair-local.
TEST(PairCensus, NoOtherEffectIsASumOverPairs) {
    for (NetworkKind kind : {NetworkKind::Directed, NetworkKind::Undirected}) {
        const std::vector<int> local = kind == NetworkKind::Directed ? directed_pair_local() : undirected_pair_local();
        const int effects = static_cast<int>(catalogue(kind).structural.size());
        for (int e = 0; e < effects; ++e) {
            const Model model = model_with(kind, {e});
            const bool listed = std::find(local.begin(), local.end(), e) != local.end();
            EXPECT_EQ(pair_census_model(model), listed) << e;
            if (listed) continue;
            Rng rng;
            rng.seed(static_cast<std::uint32_t>(100 + e));
            bool differs = false;
            for (int trial = 0; trial < 40 && !differs; ++trial) {
                const TwoWays t = two_ways(model, rng, 3 + trial % 6, 0.2 + 0.6 * rng_uniform(rng), 0.2 + 0.6 * rng_uniform(rng));
                differs = t.census != t.recount;
            }
            EXPECT_TRUE(differs) << catalogue(kind).structural[static_cast<std::size_t>(e)].label;
        }
    }
}

TEST(PairCensus, AppliesToFreeToggledPairLocalModelsOnly) {
    const Model directed = model_with(NetworkKind::Directed, {idx(DEff::ArcA), idx(DEff::ReciprocityA), idx(DEff::ArcAB)});
    const Model undirected = model_with(NetworkKind::Undirected, {idx(UEff::EdgeA), idx(UEff::EdgeAB)});
    struct Case {
        const Model* model;
        int dyadMode, selector;
        bool applies;
    };
    const std::vector<Case> cases = {
        {&directed, 0, 0, true},    {&directed, 0, 3, true},    {&directed, 0, 1, false}, {&directed, 0, 2, false},
        {&directed, 1, 0, false},   {&directed, 2, 0, false},   {&directed, 3, 0, false}, {&undirected, 0, 0, true},
        {&undirected, 0, 2, true},  {&undirected, 0, 1, false}, {&undirected, 3, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pair_census_applies(*c.model, c.dyadMode, c.selector), c.applies) << c.dyadMode << " " << c.selector;
    }
    // One non-pair-local effect, an attribute family or no effect at all: not pair-local.
    EXPECT_FALSE(pair_census_model(model_with(NetworkKind::Directed, {idx(DEff::ArcA), idx(DEff::ATTA)})));
    Model family = directed;
    family.counts.A.b = 1;
    EXPECT_FALSE(pair_census_model(family));
    EXPECT_FALSE(pair_census_model(model_with(NetworkKind::Directed, {})));
}

// The draws' statistics have the exact mean N sum_s pi_s z_s and variance N (sum_s pi_s
// z_s^2 - (sum_s pi_s z_s)^2), within five standard errors, on a few actors and on 20,000.
TEST(PairCensus, DrawsHaveTheExactMoments) {
    const Model model = model_with(NetworkKind::Directed, {idx(DEff::ArcA), idx(DEff::ReciprocityA), idx(DEff::ArcB),
                                                           idx(DEff::ArcAB), idx(DEff::ReciprocityAABB)});
    const AttributeData data;
    const ParamVector theta = {-3.0, 2.0, -2.5, 1.5, 0.7};
    const StatContext ctx{model, data, theta};
    Rng rng;
    rng.seed(4);
    for (int n : {2, 9, 20000}) {
        const PairCensus c = pair_census_make(ctx, n);
        ASSERT_EQ(c.pairs, static_cast<std::int64_t>(n) * (n - 1) / 2);
        const std::vector<double> pi = pair_census_probabilities(c, theta);
        std::vector<double> A(2), B(1), cross(2);
        const int draws = 4000;
        std::vector<double> sum(5, 0.0), sum2(5, 0.0);
        for (int d = 0; d < draws; ++d) {
            pair_census_draw(c, theta, rng, A, B, cross);
            const double z[5] = {A[0], A[1], B[0], cross[0], cross[1]};
            for (int k = 0; k < 5; ++k) {
                sum[k] += z[k];
                sum2[k] += z[k] * z[k];
            }
        }
        for (int k = 0; k < 5; ++k) {
            double m1 = 0.0, m2 = 0.0, m4 = 0.0;
            for (int s = 0; s < c.states; ++s) {
                m1 += pi[s] * c.z[s * c.p + k];
                m2 += pi[s] * c.z[s * c.p + k] * c.z[s * c.p + k];
            }
            for (int s = 0; s < c.states; ++s) m4 += pi[s] * std::pow(c.z[s * c.p + k] - m1, 4);
            const double N = static_cast<double>(c.pairs);
            const double v1 = m2 - m1 * m1;
            const double variance = N * v1;
            // The fourth central moment of a sum of N independent pairs.
            const double fourth = N * m4 + 3.0 * N * (N - 1.0) * v1 * v1;
            const double mean = sum[k] / draws;
            EXPECT_NEAR(mean, N * m1, 5.0 * std::sqrt(variance / draws) + 1e-12) << n << " " << k;
            const double sampleVariance = (sum2[k] - draws * mean * mean) / (draws - 1);
            EXPECT_NEAR(sampleVariance, variance, 5.0 * std::sqrt((fourth - variance * variance) / draws) + 1e-9)
                << n << " " << k;
        }
    }
}

}  // namespace
