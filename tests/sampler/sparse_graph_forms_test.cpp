// The sparse undirected form against the dense one, over many random models (every
// structural, cross-network and attribute effect, partial models, every λ) and networks:
// - the change statistics of every dyad of both networks, adding and removing, equal the
//   dense ones bit for bit on both count strategies, and the differences of whole-network
//   recounts (counted on a dense copy built from the sparse ties);
// - sampler chains on the two forms under one seed accept the same proposals and keep the
//   same statistic vectors bit for bit, step by step, in every variant and dyad mode, and
//   the statistics they keep equal a recount after long chains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "changestats/graph_change_stats.h"
#include "changestats/graph_test_support.h"
#include "network/network_access.h"
#include "network/sparse_network.h"
#include "sampler/graph_sampler.h"

using namespace graph_test;

namespace {

// Marks positions of a change vector that a call left alone. The value is exact in binary, so a
// plain == finds it again.
constexpr double kUnwritten = -123456.75;

// The pairs come out with i < j and in ascending order, as the sorted-edge constructor wants them:
// ties 0-2, 1-2 and 0-1 are passed as (0,1), (0,2), (1,2). The edges carry no statistics, so the
// kept vector is copied separately.
SparseGraph sparse_copy(const Graph& g, SparseCounts counts) {
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j)
            if (g.has(i, j)) edges.emplace_back(i, j);
    SparseGraph s = sparse_graph_from_sorted_edges(g.n, counts, edges);
    s.stats = g.stats;
    return s;
}

// The dense network of the sparse one's ties, built from empty in row order.
Graph dense_copy(const SparseGraph& g) {
    Graph d = graph_create(g.n, 0);
    // A tie appears among the neighbours of both its ends, so only the pass from the lower end
    // adds it.
    for (int i = 0; i < g.n; ++i)
        for (int j : sparse_graph_neighbours(g, i))
            if (i < j) add_tie(d, i, j);
    return d;
}

// Differences are added up and reported once, so a broken form gives one message instead of one
// for each pair. The size check comes first because the loops index both networks by d.n. A failed
// assertion leaves only this helper, so callers that must stop have to ask HasFailure themselves.
void expect_same_ties(const SparseGraph& s, const Graph& d, const std::string& where) {
    ASSERT_EQ(s.n, d.n) << where;
    EXPECT_EQ(s.edgeCount, d.edgeCount) << where;
    EXPECT_EQ(s.degreeDist, d.degreeDist) << where;
    int differing = 0;
    for (int i = 0; i < d.n; ++i) {
        if (degree(s, i) != d.degree[i]) ++differing;
        // Ordered pairs are visited, so a tie stored at only one of its ends is noticed too. The
        // diagonal is compared for ties but has no shared partners to compare.
        for (int j = 0; j < d.n; ++j) {
            if (s.has(i, j) != d.has(i, j)) ++differing;
            if (i != j && shared_partners(s, i, j) != shared_partners(d, i, j)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << where << ": ties, degrees or counts differ from the dense form";
}

// The whole model counted on dense copies of the sparse networks, in parameter layout.
std::vector<double> recount(const StatContext& ctx, const SparseGraph& A, const SparseGraph& B) {
    Graph a = dense_copy(A), b = dense_copy(B);
    return whole_stats(ctx, a, b);
}

struct FormCase {
    int n;
    double densityA;
    double densityB;
    double inclusion;
    unsigned seed;
};

std::vector<FormCase> form_cases() {
    std::vector<FormCase> cases;
    const double densities[] = {0.0, 0.05, 0.2, 0.5, 0.85, 1.0};
    unsigned seed = 701;
    // Since 5 is -1 modulo 6, the density index of B runs backwards from n % 6 while that of A
    // runs forwards: for n = 3 it takes 3, 2, 1, 0, 5, 4. Each size thus meets all six densities
    // in both networks, empty and complete ones included.
    for (int n : {2, 3, 6, 11, 17})
        for (int a = 0; a < 6; ++a) cases.push_back({n, densities[a], densities[(a * 5 + n) % 6], 1.0, seed++});
    // The grid above includes effects at rate 1.0; these cases lower it so that some effects are
    // left out of the model.
    for (int n : {8, 15}) {
        cases.push_back({n, 0.3, 0.4, 0.5, seed++});
        cases.push_back({n, 0.6, 0.1, 0.3, seed++});
    }
    cases.push_back({40, 0.08, 0.2, 1.0, seed++});
    return cases;
}

// The first label is empty because the name already begins with n; the first case becomes
// n2_dA0_dB20_inc100_s701. Test names must be unique, which the seed ensures as it grows with each
// case.
std::string form_case_name(const testing::TestParamInfo<FormCase>& info) {
    const FormCase& c = info.param;
    std::string name = "n";
    for (const auto& [label, value] : {std::pair<const char*, int>{"", c.n},
                                       {"_dA", static_cast<int>(c.densityA * 100)},
                                       {"_dB", static_cast<int>(c.densityB * 100)},
                                       {"_inc", static_cast<int>(c.inclusion * 100)},
                                       {"_s", static_cast<int>(c.seed)}}) {
        name += label;
        name += std::to_string(value);
    }
    return name;
}

class SparseGraphChange : public testing::TestWithParam<FormCase> {};

// Each dyad is evaluated with its edge absent from the ties and then put back as it was, so every
// pass of the loops begins from the original four networks. A step that changes a network without
// undoing it would spoil the later dyads and the comparison with the first recount.
TEST_P(SparseGraphChange, EqualsTheDenseChangeBitForBitAndTheRecountDifference) {
    const FormCase& fc = GetParam();
    Rng rng;
    // Attributes, model, A and B are drawn from this one generator in that order, so a draw added
    // or moved changes every case that follows from the seed.
    rng.seed(fc.seed);
    const AttributeShape shape;
    const AttributeData data = random_attributes(rng, fc.n, shape);
    Model model = random_model(rng, shape, ModelOptions{fc.inclusion, 1.0});
    const ParamVector params = model_params(model);
    const StatContext ctx{model, data, params};
    const ModelCounts& counts = model.counts;
    Graph A = random_graph(rng, fc.n, fc.densityA, counts.nA());
    Graph B = random_graph(rng, fc.n, fc.densityB, counts.nB());
    const std::vector<bool> loose = loose_positions(model);
    StatVector dense(counts.total()), sparse(counts.total());

    for (SparseCounts strategy : {SparseCounts::OnDemand, SparseCounts::Kept}) {
        const std::string form = strategy == SparseCounts::Kept ? "kept" : "on demand";
        SparseGraph sA = sparse_copy(A, strategy), sB = sparse_copy(B, strategy);
        // Taken before any dyad is touched, as the reference for the check that the sparse
        // networks return to their starting ties.
        const std::vector<double> before = recount(ctx, sA, sB);
        for (bool inA : {true, false}) {
            Graph& g = inA ? A : B;
            SparseGraph& sg = inA ? sA : sB;
            for (int i = 0; i < fc.n; ++i) {
                for (int j = 0; j < fc.n; ++j) {
                    if (i == j) continue;
                    std::string where = form;
                    where += inA ? " A " : " B ";
                    where += std::to_string(i);
                    where += "-";
                    where += std::to_string(j);
                    // Refilling both vectors keeps values of the previous dyad from passing as
                    // results, and makes the vector comparison also demand that both forms write
                    // the same positions.
                    std::fill(dense.begin(), dense.end(), kUnwritten);
                    std::fill(sparse.begin(), sparse.end(), kUnwritten);
                    const bool present = g.has(i, j);
                    double td = 0.0, ts = 0.0;
                    if (!present) {
                        td = graph_change_stats(ctx, A, B, dense, {i, j, inA, true});
                        ts = graph_change_stats(ctx, sA, sB, sparse, {i, j, inA, true});
                    } else {
                        graph_remove_edge(g, i, j);  // the shared partners still hold the edge
                        td = graph_change_stats(ctx, A, B, dense, {i, j, inA, false});
                        graph_add_edge(g, i, j);     // they never left
                        // The sparse edge stays out beyond the statistics call, so that the
                        // recount below can start without it; the dense edge is already back. A
                        // false return would mean that the sparse form had lost a tie the dense
                        // one holds.
                        ASSERT_TRUE(sparse_graph_remove_edge(sg, i, j)) << where;
                        ts = graph_change_stats(ctx, sA, sB, sparse, {i, j, inA, false});
                    }
                    // Exact equality is intended here and for the vector: a tolerance would hide
                    // terms added in a different order.
                    EXPECT_EQ(ts, td) << where << ": weighted sum";
                    EXPECT_EQ(sparse, dense) << where << ": change vector";

                    // The recount difference for a third of the dyads, counted on dense
                    // copies of the sparse ties without and with the edge.
                    if ((i + j) % 3 == 0) {
                        // The edge is absent here whether it was present at first or not, so less
                        // and more mean without and with in both cases. The expected value is
                        // therefore with minus without for removals as well as additions.
                        const std::vector<double> less = recount(ctx, sA, sB);
                        sparse_graph_add_edge(sg, i, j);
                        const std::vector<double> more = recount(ctx, sA, sB);
                        // One of the two recounts describes the starting networks: the one with
                        // the edge if it was present, the other if not.
                        EXPECT_EQ(present ? more : less, before) << where << ": the copies";
                        for (int p = 0; p < counts.total(); ++p) {
                            // A position left unwritten makes no claim about the change, so there
                            // is nothing to hold against the recount.
                            if (sparse[p] == kUnwritten) continue;
                            const double expected = more[p] - less[p];
                            // Subtracting two large totals leaves rounding in proportion to the
                            // totals, not to their difference. With more = 1000 and less = 990 the
                            // size is 1990, which allows about 2e-6 at an ordinary position and
                            // about 1.1e-5 at a loose one.
                            const double size = std::fabs(more[p]) + std::fabs(less[p]);
                            const double tol = loose[p] ? 1e-6 * (1.0 + std::fabs(expected)) + 1e-12 * size
                                                        : 1e-9 * (1.0 + size);
                            EXPECT_NEAR(sparse[p], expected, tol) << where << " position " << p;
                        }
                        // The recount has just added the edge, so only a dyad that began without
                        // it needs undoing.
                        if (!present) sparse_graph_remove_edge(sg, i, j);
                    } else if (present) {
                        // Without a recount nothing has put the removed edge back yet.
                        sparse_graph_add_edge(sg, i, j);
                    }
                    // Stops at the first bad dyad, since later ones could fail merely as a
                    // consequence.
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
        expect_same_ties(sA, A, form + " A after every dyad");
        expect_same_ties(sB, B, form + " B after every dyad");
    }
}

INSTANTIATE_TEST_SUITE_P(RandomModelsAndNetworks, SparseGraphChange, testing::ValuesIn(form_cases()), form_case_name);

// ---- Sampler chains on both forms under one seed ---------------------------------------

struct ChainCase {
    SamplerVariant variant;
    // Mode 3 is the one that hands the sampler the permitted networks; the others pass null
    // pointers.
    int mode;
    SparseCounts counts;
    int n;
    unsigned seed;
};

std::vector<ChainCase> chain_cases() {
    std::vector<ChainCase> cases;
    unsigned seed = 1100;
    // Two variants, four modes and two count strategies make 16 cases with seeds 1100 to 1115.
    for (SamplerVariant v : {SamplerVariant::Toggle, SamplerVariant::Swap})
        for (int mode = 0; mode < 4; ++mode)
            for (SparseCounts c : {SparseCounts::OnDemand, SparseCounts::Kept})
                cases.push_back({v, mode, c, mode == 0 ? 9 : 14, seed++});
    // Seventy actors take a dense adjacency row past one 64-actor word.
    cases.push_back({SamplerVariant::Toggle, 0, SparseCounts::OnDemand, 70, seed++});
    cases.push_back({SamplerVariant::Swap, 0, SparseCounts::OnDemand, 50, seed++});
    return cases;
}

std::string chain_case_name(const testing::TestParamInfo<ChainCase>& info) {
    const ChainCase& c = info.param;
    std::string name = c.variant == SamplerVariant::Swap ? "swap" : "toggle";
    name += "_mode";
    name += std::to_string(c.mode);
    name += c.counts == SparseCounts::Kept ? "_kept" : "_demand";
    name += "_n";
    name += std::to_string(c.n);
    name += "_s";
    name += std::to_string(c.seed);
    return name;
}

class SparseGraphChain : public testing::TestWithParam<ChainCase> {};

// Both chains start from the same networks and advance in turn, one step each. Whatever a step
// changes exists twice, once per form; the model context is shared.
TEST_P(SparseGraphChain, AgreesWithTheDenseChainStepByStepAndWithRecounts) {
    const ChainCase& cc = GetParam();
    Rng rng;
    rng.seed(cc.seed);
    const AttributeShape shape;
    const AttributeData data = random_attributes(rng, cc.n, shape);
    Model model = random_model(rng, shape, ModelOptions{1.0, 0.3});
    const ParamVector params = model_params(model);
    const StatContext ctx{model, data, params};
    const ModelCounts& counts = model.counts;
    // Scales the drawn densities of the two large cases from 0.05-0.6 down to 0.005-0.06.
    const double sparseness = cc.n > 20 ? 0.1 : 1.0;
    Graph A = random_graph(rng, cc.n, sparseness * uniform(rng, 0.05, 0.6), counts.nA());
    Graph B = random_graph(rng, cc.n, sparseness * uniform(rng, 0.05, 0.6), counts.nB());
    // Drawn in every mode, although only mode 3 uses them.
    const Graph permittedA = random_graph(rng, cc.n, 0.5, 0), permittedB = random_graph(rng, cc.n, 0.5, 0);
    const std::vector<double> start = whole_stats(ctx, A, B);
    // The whole-model vector holds the positions of A, then those of B, then the cross-network
    // ones, so the last group begins at nA + nB.
    std::vector<double> cross(start.begin() + counts.nA() + counts.nB(), start.end());
    StatVector change(counts.total()), change2(counts.total());

    const SparseGraph sparsePermittedA = sparse_copy(permittedA, cc.counts);
    const SparseGraph sparsePermittedB = sparse_copy(permittedB, cc.counts);
    SparseGraph sA = sparse_copy(A, cc.counts), sB = sparse_copy(B, cc.counts);
    // A vector of its own: if both chains shared one, each accepted step would be counted in it
    // twice.
    std::vector<double> sparseCross = cross;
    StatVector sparseChange(counts.total()), sparseChange2(counts.total());
    // Equal seeds make the streams identical, so the chains stay together only as long as both
    // forms take the same number of draws at each step.
    Rng denseRng, sparseRng;
    denseRng.seed(cc.seed * 7 + 3);
    sparseRng.seed(cc.seed * 7 + 3);

    const bool permitted = cc.mode == 3;
    // The context is const, yet steps change the networks, statistics and generator through it.
    // The checks below read those changes from the local variables, which must therefore outlive
    // the context.
    const SamplerContext<Graph> dense{A, B, permitted ? &permittedA : nullptr, permitted ? &permittedB : nullptr,
                                      cross, ctx, change, change2, cc.mode, denseRng};
    const SamplerContext<SparseGraph> sparse{sA, sB, permitted ? &sparsePermittedA : nullptr,
                                             permitted ? &sparsePermittedB : nullptr, sparseCross, ctx,
                                             sparseChange, sparseChange2, cc.mode, sparseRng};
    graph_sampler_check(dense, cc.variant);
    graph_sampler_check(sparse, cc.variant);

    const int steps = 12000;
    int accepted = 0;
    for (int step = 0; step < steps; ++step) {
        const int d = graph_sampler_step(dense, cc.variant);
        const int s = graph_sampler_step(sparse, cc.variant);
        accepted += d;
        ASSERT_EQ(s, d) << "step " << step << ": accepted on one form only";
        // Drawing from copies compares the generator states without advancing the real ones. It
        // catches a form that reached the same decision with a different number of draws.
        Rng nextDense = denseRng, nextSparse = sparseRng;
        ASSERT_EQ(nextSparse.next(), nextDense.next()) << "step " << step << ": the forms drew differently";
        ASSERT_EQ(sA.stats, A.stats) << "step " << step;
        ASSERT_EQ(sB.stats, B.stats) << "step " << step;
        ASSERT_EQ(sparseCross, cross) << "step " << step;
        // Comparing every pair is too slow for each step, so it is done at steps 0, 1000 and so on
        // to 11000, and once more after the loop.
        if (step % 1000 == 0) {
            expect_same_ties(sA, A, "A at step " + std::to_string(step));
            expect_same_ties(sB, B, "B at step " + std::to_string(step));
            if (testing::Test::HasFailure()) return;
        }
    }
    // A chain that hardly moved would make the agreement trivial, and one that accepted everything
    // would leave rejection untested.
    EXPECT_GT(accepted, 20);
    EXPECT_LT(accepted, steps);
    expect_same_ties(sA, A, "A at the end");
    expect_same_ties(sB, B, "B at the end");

    // The statistics the sparse chain kept against a recount of its networks.
    std::vector<double> kept(sA.stats.begin(), sA.stats.begin() + counts.nA());
    // Joined in the order A, B, cross-network, to match the layout of the recount.
    kept.insert(kept.end(), sB.stats.begin(), sB.stats.begin() + counts.nB());
    kept.insert(kept.end(), sparseCross.begin(), sparseCross.end());
    const std::vector<double> fresh = recount(ctx, sA, sB);
    ASSERT_EQ(kept.size(), fresh.size());
    const std::vector<bool> loose = loose_positions(model);
    for (std::size_t p = 0; p < kept.size(); ++p) {
        // The kept values gather rounding over thousands of updates, so they are compared with a
        // tolerance relative to the recount: at 100 it is about 1e-7, or about 0.01 for a loose
        // position.
        const double tol = (loose[p] ? 1e-4 : 1e-9) * (1.0 + std::fabs(fresh[p]));
        EXPECT_NEAR(kept[p], fresh[p], tol) << "position " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(VariantsModesAndCounts, SparseGraphChain, testing::ValuesIn(chain_cases()), chain_case_name);

}  // namespace
