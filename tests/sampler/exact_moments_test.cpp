// Sampled means against exact moments: in a dyad-independent model every dyad is a tie
// with probability expit(t), t its change statistic times the parameters, so the mean tie
// count of the stationary chain is the sum of expit(t) over the dyads. Checked for the
// toggle step of both kinds and both forms, with tie probabilities down to 1e-5 (where an
// acceptance test in steps of 1/32768 accepts additions up to three times too often).
//
// The chain starts at its stationary law (each dyad a tie with its own probability), then
// the tie count is taken every D proposals (D dyads, each proposed once in D proposals on
// average), K times. A dyad's state after k visits keeps a share (-odds)^k of what it was,
// so between snapshots its correlation is at most rho = e^-1 and the variance of the mean
// of K snapshots is at most sum p(1 - p) (1 + rho) / (1 - rho) / K. The mean must lie
// within 4 of those standard errors of the exact value.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "changestats/digraph_change_stats.h"
#include "changestats/graph_change_stats.h"
#include "core/rng.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/tie_steps.h"

namespace {

double logit(double p) { return std::log(p / (1.0 - p)); }
double expit(double t) { return 1.0 / (1.0 + std::exp(-t)); }

struct MomentCase {
    const char* name;
    bool directed;
    bool sparse;
    int n;
    double tieProbability;  // of the tie effect alone
    double senderValue;     // of Sender-A (directed) on a binary attribute held by every
                            // third actor; 0 leaves the family out
    int dyadMode;           // 2: A only; 0: both networks, B with the same tie effect
};

void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.name; }

// The model: the tie effect of A (and of B in dyad mode 0) at logit(tieProbability), and
// Sender-A when asked for, with the attribute data it reads.
struct World {
    Model model;
    AttributeData data;
    ParamVector params;

    explicit World(const MomentCase& c) : model(model_reset(c.directed ? NetworkKind::Directed : NetworkKind::Undirected)) {
        const double value = logit(c.tieProbability);
        auto include = [&](StructuralEffect& eff, Block block) {
            eff.slot = model.counts.block(block).s++;
            eff.value = value;
        };
        if (c.directed) {
            include(model[DEff::ArcA], Block::A);
            if (c.dyadMode == 0) include(model[DEff::ArcB], Block::B);
        } else {
            include(model[UEff::EdgeA], Block::A);
            if (c.dyadMode == 0) include(model[UEff::EdgeB], Block::B);
        }
        if (c.senderValue != 0.0) {
            data.table = attribute_table_create(c.n, 1, 0, 0);
            data.table.binaryNames = {"b"};
            for (int v = 0; v < c.n; ++v) data.table.actors[v].binary[0] = v % 3 == 0 ? 1 : 0;
            model.counts.binaryAttributes = 1;
            const Catalogue& cat = catalogue(NetworkKind::Directed);
            for (int f = 0; f < idx(DFam::Count); ++f) {
                const int count = cat.families[f].kind == AttrKind::Binary ? 1 : 0;
                model.families[f].include.assign(count, 0);
                model.families[f].value.assign(count, 0.0);
            }
            model[DFam::SenderA].include[0] = 1;
            model[DFam::SenderA].value[0] = c.senderValue;
            ++model.counts.A.b;
        }
        params.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
    }
};

Digraph empty(const Digraph*, int n, int stats) { return digraph_create(n, stats); }
Graph empty(const Graph*, int n, int stats) { return graph_create(n, stats); }
SparseDigraph empty(const SparseDigraph*, int n, int stats) {
    SparseDigraph g = sparse_digraph_create(n, SparseCounts::OnDemand);
    g.stats.assign(static_cast<std::size_t>(stats), 0.0);
    return g;
}
SparseGraph empty(const SparseGraph*, int n, int stats) {
    SparseGraph g = sparse_graph_create(n, SparseCounts::OnDemand);
    g.stats.assign(static_cast<std::size_t>(stats), 0.0);
    return g;
}
long ties_of(const Digraph& g) { return g.arcCount; }
long ties_of(const SparseDigraph& g) { return g.arcCount; }
long ties_of(const Graph& g) { return g.edgeCount; }
long ties_of(const SparseGraph& g) { return g.edgeCount; }

// The change sum of the dyad i-j of A, which does not depend on the network here.
double dyad_sum(const StatContext& ctx, const Digraph& A, const Digraph& B, StatVector& change, int i, int j) {
    return digraph_change_stats(ctx, A, B, change, DigraphToggle{i, j, true, true});
}
double dyad_sum(const StatContext& ctx, const Graph& A, const Graph& B, StatVector& change, int i, int j) {
    return graph_change_stats(ctx, A, B, change, GraphToggle{i, j, true, true});
}

struct Exact {
    std::vector<double> p;  // per dyad of A: ordered pairs (directed) or pairs i < j, row by row
    double mean = 0.0;      // sum of p
    double variance = 0.0;  // sum of p (1 - p)
};

template <typename Dense>
Exact exact_moments(const MomentCase& c, const World& w) {
    const StatContext ctx{w.model, w.data, w.params};
    const Dense A = empty(static_cast<const Dense*>(nullptr), c.n, w.model.counts.nA());
    const Dense B = empty(static_cast<const Dense*>(nullptr), c.n, w.model.counts.nB());
    StatVector change(static_cast<std::size_t>(w.model.counts.total()), 0.0);
    Exact e;
    for (int i = 0; i < c.n; ++i) {
        for (int j = c.directed ? 0 : i + 1; j < c.n; ++j) {
            if (i == j) continue;
            const double p = expit(dyad_sum(ctx, A, B, change, i, j));
            e.p.push_back(p);
            e.mean += p;
            e.variance += p * (1.0 - p);
        }
    }
    return e;
}

// Each dyad a tie with its probability; the tie statistic (position 0) set to the count.
template <typename Net>
void draw_stationary(Net& g, const MomentCase& c, const Exact& exact, Rng& rng) {
    std::size_t d = 0;
    for (int i = 0; i < c.n; ++i) {
        for (int j = c.directed ? 0 : i + 1; j < c.n; ++j) {
            if (i == j) continue;
            if (rng_accept(rng, exact.p[d++])) sampler_add_tie(g, i, j);
        }
    }
    g.stats[0] = static_cast<double>(ties_of(g));
}

template <typename Net>
void check_moments(const MomentCase& c, const Exact& exact) {
    World w(c);
    const StatContext ctx{w.model, w.data, w.params};
    Net A = empty(static_cast<const Net*>(nullptr), c.n, w.model.counts.nA());
    Net B = empty(static_cast<const Net*>(nullptr), c.n, w.model.counts.nB());
    std::vector<double> cross(static_cast<std::size_t>(w.model.counts.nAB()), 0.0);
    StatVector change(static_cast<std::size_t>(w.model.counts.total()), 0.0), change2 = change;
    Rng rng(20270101u);
    rng.reseed();
    draw_stationary(A, c, exact, rng);
    if (c.dyadMode == 0) draw_stationary(B, c, exact, rng);
    const SamplerContext<Net> s{A, B, nullptr, nullptr, cross, ctx, change, change2, c.dyadMode, rng};
    const SamplerStep<Net> step = sampler_step_of<Net>(0);

    const double dyads = static_cast<double>(exact.p.size());
    // Proposals in which each dyad of A is proposed once on average.
    const long sweep = static_cast<long>(dyads) * (c.dyadMode == 0 ? 2 : 1);
    constexpr int kSnapshots = 12;
    double sumA = 0.0, sumB = 0.0;
    for (int k = 0; k < kSnapshots; ++k) {
        for (long t = 0; t < sweep; ++t) step(s);
        sumA += static_cast<double>(ties_of(A));
        sumB += static_cast<double>(ties_of(B));
        ASSERT_EQ(A.stats[0], static_cast<double>(ties_of(A)));
    }
    const double rho = std::exp(-1.0);
    const double se = std::sqrt(exact.variance * (1.0 + rho) / (1.0 - rho) / kSnapshots);
    const double meanA = sumA / kSnapshots;
    EXPECT_NEAR(meanA, exact.mean, 4.0 * se) << "A: exact mean " << exact.mean << ", standard error " << se;
    if (c.dyadMode == 0) {
        EXPECT_NEAR(sumB / kSnapshots, exact.mean, 4.0 * se) << "B, the same tie effect";
    } else {
        EXPECT_EQ(sumB, 0.0);
    }
}

class SamplerExactMoments : public testing::TestWithParam<MomentCase> {};

TEST_P(SamplerExactMoments, MeanTieCountOfADyadIndependentModel) {
    const MomentCase& c = GetParam();
    const World w(c);
    if (c.directed) {
        const Exact exact = exact_moments<Digraph>(c, w);
        if (c.sparse) {
            check_moments<SparseDigraph>(c, exact);
        } else {
            check_moments<Digraph>(c, exact);
        }
    } else {
        const Exact exact = exact_moments<Graph>(c, w);
        if (c.sparse) {
            check_moments<SparseGraph>(c, exact);
        } else {
            check_moments<Graph>(c, exact);
        }
    }
}

// Expected tie counts: 995 and 1990 at 0.05, about 100 at 1e-4, 5 and 10 at 1e-5 and 70
// with the sender attribute (1e-4, and 1e-5 for a third of the senders); the old
// test gave 3.05e-5 for 1e-5 and 1.22e-4 for 1e-4.
INSTANTIATE_TEST_SUITE_P(
    KindsFormsAndSizes, SamplerExactMoments,
    testing::Values(MomentCase{"UndirectedDense200", false, false, 200, 0.05, 0.0, 2},
                    MomentCase{"UndirectedDense1415At1e4", false, false, 1415, 1e-4, 0.0, 2},
                    MomentCase{"UndirectedSparse1000At1e5BothNetworks", false, true, 1000, 1e-5, 0.0, 0},
                    MomentCase{"DirectedDense200BothNetworks", true, false, 200, 0.05, 0.0, 0},
                    MomentCase{"DirectedDense1000At1e4", true, false, 1000, 1e-4, 0.0, 2},
                    MomentCase{"DirectedSparse1000At1e5", true, true, 1000, 1e-5, 0.0, 2},
                    MomentCase{"DirectedDense1000SenderAttribute", true, false, 1000, 1e-4, -2.3, 2}),
    [](const testing::TestParamInfo<MomentCase>& info) { return std::string(info.param.name); });

}  // namespace
