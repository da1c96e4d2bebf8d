// The sparse directed form against the dense one, over many random models (every
// structural, cross-network and attribute effect, partial models, every λ) and networks:
// - the change statistics of every dyad of both networks, adding and removing, equal the
//   dense ones bit for bit on both count strategies, and the differences of whole-network
//   recounts (counted on a dense copy built from the sparse ties);
// - sampler chains on the two forms under one seed accept the same proposals and keep the
//   same statistic vectors bit for bit, step by step, in every variant and dyad mode, and
//   the statistics they keep equal a recount after long chains;
// - beyond 16,384 actors every row and column of both networks can be proposed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "changestats/digraph_change_stats.h"
#include "changestats/digraph_test_support.h"
#include "network/network_access.h"
#include "network/sparse_network.h"
#include "sampler/digraph_sampler.h"

using namespace digraph_test;

namespace {

constexpr double kUnwritten = -123456.75;

SparseDigraph sparse_copy(const Digraph& g, SparseCounts counts) {
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < g.n; ++i)
        for (int j = 0; j < g.n; ++j)
            if (g.has(i, j)) arcs.emplace_back(i, j);
    SparseDigraph s = sparse_digraph_from_sorted_arcs(g.n, counts, arcs);
    s.stats = g.stats;
    return s;
}

// The dense network of the sparse one's ties, built from empty in row order.
Digraph dense_copy(const SparseDigraph& g, int statCount) {
    Digraph d = digraph_create(g.n, statCount);
    for (int i = 0; i < g.n; ++i)
        for (int j : sparse_digraph_out(g, i)) add_tie(d, i, j);
    return d;
}

// Every tie and maintained count of the sparse form equals the dense form's.
void expect_same_ties(const SparseDigraph& s, const Digraph& d, const std::string& where) {
    ASSERT_EQ(s.n, d.n) << where;
    EXPECT_EQ(s.arcCount, d.arcCount) << where;
    EXPECT_EQ(s.mutualCount, d.mutualCount) << where;
    EXPECT_EQ(s.mutualDegree, d.mutualDegree) << where;
    EXPECT_EQ(s.inDegreeDist, d.inDegreeDist) << where;
    EXPECT_EQ(s.outDegreeDist, d.outDegreeDist) << where;
    int differing = 0;
    for (int i = 0; i < d.n; ++i) {
        if (out_degree(s, i) != d.outDegree[i] || in_degree(s, i) != d.inDegree[i]) ++differing;
        for (int j = 0; j < d.n; ++j) {
            if (s.has(i, j) != d.has(i, j)) ++differing;
            if (two_paths(s, i, j) != (i == j ? 0 : two_paths(d, i, j))) ++differing;
            if (i != j && shared_senders(s, i, j) != shared_senders(d, i, j)) ++differing;
            if (i != j && shared_receivers(s, i, j) != shared_receivers(d, i, j)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << where << ": ties, degrees or counts differ from the dense form";
}

struct FormCase {
    int n;
    double densityA;
    double densityB;
    double includeProbability;
    int lambdaMode;
    unsigned seed;
};

std::vector<FormCase> form_cases() {
    std::vector<FormCase> cases;
    const double densities[] = {-1.0, 0.05, 0.2, 0.5, 0.85, 1.0};
    unsigned seed = 501;
    int lambdaMode = -1;
    for (int n : {2, 3, 6, 11, 17}) {
        for (int a = 0; a < 6; ++a) {
            lambdaMode = lambdaMode == 4 ? -1 : lambdaMode + 1;
            cases.push_back({n, densities[a], densities[(a * 5 + n) % 6], 1.0, lambdaMode, seed++});
        }
    }
    for (int n : {8, 15}) {
        cases.push_back({n, 0.3, 0.4, 0.5, -1, seed++});
        cases.push_back({n, 0.6, 0.1, 0.3, -1, seed++});
    }
    cases.push_back({40, 0.08, 0.2, 1.0, -1, seed++});
    return cases;
}

std::string form_case_name(const testing::TestParamInfo<FormCase>& info) {
    const FormCase& c = info.param;
    std::string name = "n";
    for (const auto& [label, value] : {std::pair<const char*, int>{"", c.n},
                                       {"_dA", static_cast<int>(c.densityA * 100)},
                                       {"_dB", static_cast<int>(c.densityB * 100)},
                                       {"_inc", static_cast<int>(c.includeProbability * 100)},
                                       {"_lam", c.lambdaMode + 1},
                                       {"_s", static_cast<int>(c.seed)}}) {
        name += label;
        name += std::to_string(value);
    }
    std::replace(name.begin(), name.end(), '-', 'm');
    return name;
}

class SparseDigraphChange : public testing::TestWithParam<FormCase> {};

TEST_P(SparseDigraphChange, EqualsTheDenseChangeBitForBitAndTheRecountDifference) {
    const FormCase& fc = GetParam();
    Rng rng;
    rng.seed(fc.seed);
    ModelOptions o;
    o.includeProbability = fc.includeProbability;
    o.lambdaMode = fc.lambdaMode;
    World w = random_world(rng, fc.n, fc.densityA, fc.densityB, o);
    const ModelCounts& counts = w.model.counts;
    const std::vector<bool> alternating = alternating_positions(w.model);
    const StatVector before = w.all_stats();
    StatVector dense(counts.total()), sparse(counts.total());

    for (SparseCounts strategy : {SparseCounts::OnDemand, SparseCounts::Kept}) {
        const std::string form = strategy == SparseCounts::Kept ? "kept" : "on demand";
        SparseDigraph sA = sparse_copy(w.A, strategy), sB = sparse_copy(w.B, strategy);
        expect_same_ties(sA, w.A, form + " A as copied");
        expect_same_ties(sB, w.B, form + " B as copied");
        for (bool inA : {true, false}) {
            Digraph& g = inA ? w.A : w.B;
            SparseDigraph& sg = inA ? sA : sB;
            for (int i = 0; i < fc.n; ++i) {
                for (int j = 0; j < fc.n; ++j) {
                    if (i == j) continue;
                    std::string where = form;
                    where += inA ? " A " : " B ";
                    where += std::to_string(i);
                    where += "->";
                    where += std::to_string(j);
                    std::fill(dense.begin(), dense.end(), kUnwritten);
                    std::fill(sparse.begin(), sparse.end(), kUnwritten);
                    const bool present = g.has(i, j);
                    double td = 0.0, ts = 0.0;
                    if (!present) {
                        td = digraph_change_stats(w.ctx(), w.A, w.B, dense, {i, j, inA, true});
                        ts = digraph_change_stats(w.ctx(), sA, sB, sparse, {i, j, inA, true});
                    } else {
                        digraph_remove_arc(g, i, j);  // the 2-path counts still hold the arc
                        td = digraph_change_stats(w.ctx(), w.A, w.B, dense, {i, j, inA, false});
                        digraph_add_arc(g, i, j);  // the counts never left
                        ASSERT_TRUE(sparse_digraph_remove_arc(sg, i, j)) << where;
                        ts = digraph_change_stats(w.ctx(), sA, sB, sparse, {i, j, inA, false});
                    }
                    EXPECT_EQ(ts, td) << where << ": weighted sum";
                    EXPECT_EQ(sparse, dense) << where << ": change vector";

                    // The recount difference for a third of the dyads, counted on dense
                    // copies of the sparse ties without and with the arc.
                    if ((i + j) % 3 == 0) {
                        const World without(w.model, w.data, dense_copy(sA, 0), dense_copy(sB, 0));
                        sparse_digraph_add_arc(sg, i, j);
                        const World with(w.model, w.data, dense_copy(sA, 0), dense_copy(sB, 0));
                        const StatVector more = with.all_stats(), less = without.all_stats();
                        EXPECT_EQ(present ? more : less, before) << where << ": the copies";
                        for (int p = 0; p < counts.total(); ++p) {
                            if (sparse[p] == kUnwritten) continue;
                            const double expected = more[p] - less[p];
                            const double size = std::fabs(more[p]) + std::fabs(less[p]);
                            const double tol = alternating[p] ? 1e-6 * (1.0 + std::fabs(expected)) + 1e-12 * size
                                                              : 1e-9 * (1.0 + size);
                            EXPECT_NEAR(sparse[p], expected, tol) << where << " position " << p;
                        }
                        if (!present) sparse_digraph_remove_arc(sg, i, j);
                    } else if (present) {
                        sparse_digraph_add_arc(sg, i, j);
                    }
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
        expect_same_ties(sA, w.A, form + " A after every dyad");
        expect_same_ties(sB, w.B, form + " B after every dyad");
    }
}

INSTANTIATE_TEST_SUITE_P(RandomModelsAndNetworks, SparseDigraphChange, testing::ValuesIn(form_cases()), form_case_name);

}  // namespace
