// A run on 40,000 actors proposes every actor: the real toggle step of the sparse form,
// with a model whose only effects are the tie effects of A and B at value 0 (so that every
// proposal is accepted and each proposal leaves its mark as a tie), run from empty
// networks for many steps. Every actor must end with at least one out-tie and one in-tie
// (directed) or one tie (undirected) in each network the dyad mode draws from, and none in
// the other. With one draw of the generator (32,768 values) the actors from 32,768 on and,
// in dyad mode 0, all of network B (rows n to 2n - 1) could never be proposed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "model/model.h"
#include "network/attributes.h"
#include "network/network_access.h"
#include "core/rng.h"
#include "network/sparse_network.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"

namespace {

constexpr int kActors = 40000;

template <typename E>
void include_tie_effect(Model& model, E e, Block block) {
    StructuralEffect& eff = model[e];
    eff.slot = model.counts.block(block).s++;
    eff.value = 0.0;
}

struct ReachCase {
    bool directed;
    int dyadMode;
    long steps;
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << (c.directed ? "directed" : "undirected") << ", dyad mode " << c.dyadMode << ", " << c.steps << " steps";
}

std::string case_name(const testing::TestParamInfo<ReachCase>& info) {
    return std::string(info.param.directed ? "Directed" : "Undirected") + "Mode" + std::to_string(info.param.dyadMode);
}

// Steps: mode 0 proposes 2n rows, modes 1 and 2 n rows; at these counts each actor of a
// network the mode draws from expects about 37 proposals as sender and as receiver
// (directed) or 75 as an end of an edge (undirected), so a miss by chance has a
// probability near e^-37 per actor.
std::vector<ReachCase> reach_cases() {
    std::vector<ReachCase> cases;
    for (bool directed : {true, false}) {
        cases.push_back({directed, 0, 3000000});
        cases.push_back({directed, 1, 1500000});
        cases.push_back({directed, 2, 1500000});
    }
    return cases;
}

struct ReachCounts {
    int withoutOut = 0;  // directed: actors without out-tie; undirected: without tie
    int withoutIn = 0;   // directed only
    int withAny = 0;     // actors with a tie of either direction
};

ReachCounts reach_of(const SparseDigraph& g) {
    ReachCounts r;
    for (int i = 0; i < g.n; ++i) {
        if (out_degree(g, i) == 0) ++r.withoutOut;
        if (in_degree(g, i) == 0) ++r.withoutIn;
        if (out_degree(g, i) + in_degree(g, i) > 0) ++r.withAny;
    }
    return r;
}

ReachCounts reach_of(const SparseGraph& g) {
    ReachCounts r;
    for (int i = 0; i < g.n; ++i) {
        if (degree(g, i) == 0) ++r.withoutOut;
        if (degree(g, i) > 0) ++r.withAny;
    }
    return r;
}

long ties_of(const SparseDigraph& g) { return g.arcCount; }
long ties_of(const SparseGraph& g) { return g.edgeCount; }

template <typename Net, typename Tie>
void run_case(const ReachCase& c, Net A, Net B, Tie tieA, Tie tieB) {
    Model model = model_reset(c.directed ? NetworkKind::Directed : NetworkKind::Undirected);
    include_tie_effect(model, tieA, Block::A);
    include_tie_effect(model, tieB, Block::B);
    const AttributeData data;
    ParamVector params(static_cast<std::size_t>(model.counts.total()), 1.0);
    param_vector_fill(model, params);
    ASSERT_EQ(params, ParamVector(2, 0.0));
    const StatContext ctx{model, data, params};
    std::vector<double> cross;
    StatVector change(2, 0.0), change2(2, 0.0);
    A.stats.assign(1, 0.0);
    B.stats.assign(1, 0.0);
    Rng rng;
    rng.seed(20261223u);
    const SamplerContext<Net> s{A, B, nullptr, nullptr, cross, ctx, change, change2, c.dyadMode, rng};
    const SamplerStep<Net> step = sampler_step_of<Net>(0);
    long accepted = 0;
    for (long t = 0; t < c.steps; ++t) accepted += step(s);
    EXPECT_EQ(accepted, c.steps) << "a tie effect at 0 accepts every proposal";

    const bool drawsA = c.dyadMode != 1;
    const bool drawsB = c.dyadMode != 2;
    for (const auto& [net, draws, label] : {std::tuple<const Net&, bool, const char*>{A, drawsA, "A"},
                                            std::tuple<const Net&, bool, const char*>{B, drawsB, "B"}}) {
        const ReachCounts r = reach_of(net);
        EXPECT_EQ(net.stats[0], static_cast<double>(ties_of(net))) << label << ": kept tie statistic";
        if (draws) {
            EXPECT_EQ(r.withoutOut, 0) << label << ": actors never proposed as sender (or as an end)";
            EXPECT_EQ(r.withoutIn, 0) << label << ": actors never proposed as receiver";
            EXPECT_EQ(r.withAny, kActors) << label;
        } else {
            EXPECT_EQ(ties_of(net), 0) << label << ": a network the dyad mode leaves alone";
        }
    }
}

class SparseRunReach : public testing::TestWithParam<ReachCase> {};

TEST_P(SparseRunReach, ProposesEveryActorOfEveryNetworkDrawnFrom) {
    const ReachCase& c = GetParam();
    if (c.directed) {
        run_case(c, sparse_digraph_create(kActors, SparseCounts::OnDemand),
                 sparse_digraph_create(kActors, SparseCounts::OnDemand), DEff::ArcA, DEff::ArcB);
    } else {
        run_case(c, sparse_graph_create(kActors, SparseCounts::OnDemand),
                 sparse_graph_create(kActors, SparseCounts::OnDemand), UEff::EdgeA, UEff::EdgeB);
    }
}

INSTANTIATE_TEST_SUITE_P(KindsAndDyadModes, SparseRunReach, testing::ValuesIn(reach_cases()), case_name);

}  // namespace
