// Property: for random pairs of networks, attributes and models, the change of every
// statistic for every dyad equals the difference of the whole-network statistics with and
// without the edge, through the adding path and through the removal path (shared partners
// still counting the removed edge), in both orders of the two actors.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "changestats/graph_change_stats.h"
#include "changestats/graph_test_support.h"

namespace {

using namespace graph_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct World {
    int n;
    AttributeData data;
    Model model;
    ParamVector params;
    Graph A;
    Graph B;
    StatContext ctx() const { return StatContext{model, data, params}; }
};

World random_world(Rng& rng, int n, const ModelOptions& options) {
    const AttributeShape shape;
    World w{n, random_attributes(rng, n, shape), random_model(rng, shape, options), {}, {}, {}};
    w.params = model_params(w.model);
    const double densities[] = {0.0, 1.0, uniform(rng), uniform(rng), uniform(rng, 0.0, 0.2)};
    w.A = random_graph(rng, n, densities[rng_mod(rng, 5)], w.model.counts.nA());
    w.B = random_graph(rng, n, densities[rng_mod(rng, 5)], w.model.counts.nB());
    return w;
}

// Checks one change vector against the whole-network difference on the toggled block
// and the AB block, the other block untouched, and the returned sum.
void expect_change(const World& w, bool inA, const std::vector<double>& change, double sum,
                   const std::vector<double>& without, const std::vector<double>& with,
                   const std::vector<bool>& loose, const std::string& where) {
    const ModelCounts& c = w.model.counts;
    const int total = c.total();
    const int ownStart = inA ? 0 : c.nA();
    const int ownEnd = inA ? c.nA() : c.nA() + c.nB();
    const int otherStart = inA ? c.nA() : 0;
    const int otherEnd = inA ? c.nA() + c.nB() : c.nA();
    const std::vector<ParamEntry> layout = param_layout(w.model);
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    double dot = 0.0;
    for (int p = 0; p < total; ++p) {
        const bool written = (p >= ownStart && p < ownEnd) || p >= c.nA() + c.nB();
        const std::string label = std::string(layout[p].structural ? cat.structural[layout[p].effect].label
                                                                   : cat.families[layout[p].effect].label) +
                                  (layout[p].structural ? "" : " #" + std::to_string(layout[p].attribute));
        if (p >= otherStart && p < otherEnd) {
            EXPECT_TRUE(std::isnan(change[p])) << where << ": the other block was written at " << p << " " << label;
            continue;
        }
        ASSERT_TRUE(written);
        const double diff = with[p] - without[p];
        const double tolerance =
            loose[p] ? 1e-6 * std::max(1.0, std::fabs(diff))
                     : 1e-9 * std::max({1.0, std::fabs(with[p]), std::fabs(without[p])});
        EXPECT_NEAR(change[p], diff, tolerance) << where << ": position " << p << " " << label;
        dot += w.params[p] * change[p];
    }
    // Positions are written in increasing order, so the same products added in position
    // order give the routine's sum exactly.
    EXPECT_EQ(sum, dot) << where << ": weighted sum";
}

// All dyads of one network of the world, each through both paths and both orders.
void check_network(World& w, bool inA, const std::vector<double>& current, const std::vector<bool>& loose) {
    Graph& g = inA ? w.A : w.B;
    const StatContext ctx = w.ctx();
    std::vector<double> change(static_cast<std::size_t>(w.model.counts.total()));
    auto compute = [&](int i, int j, bool adding) {
        std::fill(change.begin(), change.end(), kNaN);
        return graph_change_stats(ctx, w.A, w.B, change, GraphToggle{i, j, inA, adding});
    };
    for (int u = 0; u < w.n; ++u) {
        for (int v = u + 1; v < w.n; ++v) {
            const bool present = g.has(u, v);
            // The other state of the dyad, counted from scratch.
            if (present) remove_tie(g, u, v); else add_tie(g, u, v);
            const std::vector<double> toggled = whole_stats(ctx, w.A, w.B);
            if (present) add_tie(g, u, v); else remove_tie(g, u, v);
            const std::vector<double>& without = present ? toggled : current;
            const std::vector<double>& with = present ? current : toggled;

            for (auto [i, j] : {std::pair{u, v}, std::pair{v, u}}) {
                const std::string where = std::string(inA ? "A" : "B") + " n=" + std::to_string(w.n) +
                                          " dyad (" + std::to_string(i) + "," + std::to_string(j) + ")";
                // Adding path: the network without the edge, shared partners current.
                if (present) remove_tie(g, u, v);
                double sum = compute(i, j, true);
                expect_change(w, inA, change, sum, without, with, loose, where + " adding");
                // Removal path: the edge just removed, shared partners still counting it.
                add_tie(g, u, v);
                graph_remove_edge(g, u, v);
                sum = compute(i, j, false);
                expect_change(w, inA, change, sum, without, with, loose, where + " removal");
                graph_add_edge(g, u, v);
                if (!present) remove_tie(g, u, v);
            }
            if (::testing::Test::HasFailure()) return;
        }
    }
}

void check_world(World& w) {
    const std::vector<bool> loose = loose_positions(w.model);
    const std::vector<double> current = whole_stats(w.ctx(), w.A, w.B);
    check_network(w, true, current, loose);
    check_network(w, false, current, loose);
}

TEST(GraphChangeStatsProperty, EveryEffectOnRandomNetworksEqualsWholeNetworkDifference) {
    Rng rng;
    rng.seed(20240611);
    for (int trial = 0; trial < 40; ++trial) {
        World w = random_world(rng, 2 + rng_mod(rng, 39), ModelOptions{});
        SCOPED_TRACE("trial " + std::to_string(trial));
        check_world(w);
        if (HasFailure()) return;
    }
}

// Random subsets of effects and of (family, attribute) pairs move every later position;
// the change must land at the same positions as the whole-network statistics.
TEST(GraphChangeStatsProperty, RandomSubsetsOfEffectsKeepTheLayout) {
    Rng rng;
    rng.seed(77);
    for (int trial = 0; trial < 30; ++trial) {
        World w = random_world(rng, 2 + rng_mod(rng, 25), ModelOptions{uniform(rng, 0.1, 0.9), 2.0});
        SCOPED_TRACE("trial " + std::to_string(trial));
        check_world(w);
        if (HasFailure()) return;
    }
}

// No attributes, no covariates, and the block sizes that leave B (or AB) empty.
TEST(GraphChangeStatsProperty, ModelsWithoutAttributesOrWithEmptyBlocks) {
    Rng rng;
    rng.seed(5);
    for (int trial = 0; trial < 20; ++trial) {
        const int n = 2 + rng_mod(rng, 20);
        const AttributeShape none{0, 0, 0, 0};
        World w{n, random_attributes(rng, n, none), random_model(rng, none, ModelOptions{0.6, 1.0}), {}, {}, {}};
        w.params = model_params(w.model);
        w.A = random_graph(rng, n, uniform(rng), w.model.counts.nA());
        w.B = random_graph(rng, n, uniform(rng), w.model.counts.nB());
        SCOPED_TRACE("trial " + std::to_string(trial));
        check_world(w);
        if (HasFailure()) return;
    }
}

}  // namespace
