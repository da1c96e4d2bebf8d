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

// Fills both change vectors before each evaluation. Because it is compared with ==, it needs a
// value that a double holds exactly, as this one does, and that a real change will not take.
constexpr double kUnwritten = -123456.75;

// Scanning row by row yields the arcs already sorted, which the builder requires. The builder is
// given no statistics, so they are copied afterwards; chains on the two forms then start from
// equal vectors.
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
    // Stops before the loops index both forms by d.n. An ASSERT in a helper leaves only the
    // helper, so callers that must stop as well ask HasFailure() themselves.
    ASSERT_EQ(s.n, d.n) << where;
    EXPECT_EQ(s.arcCount, d.arcCount) << where;
    EXPECT_EQ(s.mutualCount, d.mutualCount) << where;
    EXPECT_EQ(s.mutualDegree, d.mutualDegree) << where;
    EXPECT_EQ(s.inDegreeDist, d.inDegreeDist) << where;
    EXPECT_EQ(s.outDegreeDist, d.outDegreeDist) << where;
    // Mismatches are counted and reported once, so a broken form gives one message instead of up
    // to several for each of the n * n pairs.
    int differing = 0;
    for (int i = 0; i < d.n; ++i) {
        if (out_degree(s, i) != d.outDegree[i] || in_degree(s, i) != d.inDegree[i]) ++differing;
        for (int j = 0; j < d.n; ++j) {
            if (s.has(i, j) != d.has(i, j)) ++differing;
            // On the diagonal the sparse form must answer 0, and the dense form is not asked. The
            // shared sender and receiver counts below are compared for distinct actors only.
            if (two_paths(s, i, j) != (i == j ? 0 : two_paths(d, i, j))) ++differing;
            if (i != j && shared_senders(s, i, j) != shared_senders(d, i, j)) ++differing;
            if (i != j && shared_receivers(s, i, j) != shared_receivers(d, i, j)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << where << ": ties, degrees or counts differ from the dense form";
}

// One random world for the change test. lambdaMode runs from -1 to 4 in the cases below, and the
// seed also keeps the test names distinct.
struct FormCase {
    int n;
    double densityA;
    double densityB;
    double includeProbability;
    int lambdaMode;
    unsigned seed;
    bool crossArcsOnly = false;  // ArcAB and ReciprocityAB alone among the cross structural effects
};

// Gives 37 cases: 30 full models over five sizes and six densities, four partial models, one
// larger network and two with the reduced cross block.
std::vector<FormCase> form_cases() {
    std::vector<FormCase> cases;
    const double densities[] = {-1.0, 0.05, 0.2, 0.5, 0.85, 1.0};
    unsigned seed = 501;
    int lambdaMode = -1;
    for (int n : {2, 3, 6, 11, 17}) {
        for (int a = 0; a < 6; ++a) {
            // Cycles 0, 1, 2, 3, 4, -1 in step with the six densities: for every n, a = 0 gets
            // mode 0, a = 4 gets mode 4 and a = 5 gets mode -1.
            lambdaMode = lambdaMode == 4 ? -1 : lambdaMode + 1;
            // Since 5 and 6 share no factor, the index for B visits all six densities once per n,
            // and n shifts where it starts. For n = 2, a = 0 gives index 2 (0.2) and a = 1 gives 7
            // % 6 = 1 (0.05).
            cases.push_back({n, densities[a], densities[(a * 5 + n) % 6], 1.0, lambdaMode, seed++});
        }
    }
    for (int n : {8, 15}) {
        cases.push_back({n, 0.3, 0.4, 0.5, -1, seed++});
        cases.push_back({n, 0.6, 0.1, 0.3, -1, seed++});
    }
    cases.push_back({40, 0.08, 0.2, 1.0, -1, seed++});
    // The other network's arc and its reverse alone in the cross block.
    cases.push_back({11, 0.3, 0.5, 1.0, -1, seed++, true});
    cases.push_back({17, 0.2, 0.6, 0.5, -1, seed++, true});
    return cases;
}

// Builds a name from the case's numbers; the first case becomes n2_dAm100_dB20_inc100_lam1_s501.
// Densities are cut to whole percents, so two cases could share them, but the seed still differs.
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
    if (c.crossArcsOnly) name += "_arcsAB";
    // GoogleTest accepts only letters, digits and underscores in parameter names, so the minus of
    // a density of -1.0 has to go.
    std::replace(name.begin(), name.end(), '-', 'm');
    return name;
}

class SparseDigraphChange : public testing::TestWithParam<FormCase> {};

// Walks every ordered dyad of A and then B, evaluating the change on both forms with the arc
// absent. Each pass must leave both forms as it found them, since the next dyad and the second
// count strategy start from the same dense world.
TEST_P(SparseDigraphChange, EqualsTheDenseChangeBitForBitAndTheRecountDifference) {
    const FormCase& fc = GetParam();
    Rng rng;
    rng.seed(fc.seed);
    ModelOptions o;
    o.includeProbability = fc.includeProbability;
    o.crossArcsOnly = fc.crossArcsOnly;
    o.lambdaMode = fc.lambdaMode;
    World w = random_world(rng, fc.n, fc.densityA, fc.densityB, o);
    const ModelCounts& counts = w.model.counts;
    const std::vector<bool> alternating = alternating_positions(w.model);
    // The recount of the untouched world; every later recount of the restored state must reproduce
    // it exactly.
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
                    // Refilled for each dyad, as a value left from the previous one would hide a
                    // position that only one form writes.
                    std::fill(dense.begin(), dense.end(), kUnwritten);
                    std::fill(sparse.begin(), sparse.end(), kUnwritten);
                    const bool present = g.has(i, j);
                    double td = 0.0, ts = 0.0;
                    if (!present) {
                        td = digraph_change_stats(w.ctx(), w.A, w.B, dense, {i, j, inA, true});
                        ts = digraph_change_stats(w.ctx(), sA, sB, sparse, {i, j, inA, true});
                    } else {
                        // Change statistics are taken with the arc out of the network, whether it
                        // is being added or removed, so a present arc is lifted out first on both
                        // forms.
                        digraph_remove_arc(g, i, j);  // the 2-path counts still hold the arc
                        td = digraph_change_stats(w.ctx(), w.A, w.B, dense, {i, j, inA, false});
                        digraph_add_arc(g, i, j);  // the counts never left
                        // The removal reports whether it found the arc; a false here means the
                        // sparse ties have already drifted from the dense ones.
                        ASSERT_TRUE(sparse_digraph_remove_arc(sg, i, j)) << where;
                        ts = digraph_change_stats(w.ctx(), sA, sB, sparse, {i, j, inA, false});
                    }
                    // Sum and vector are compared without a tolerance, so even a difference in
                    // rounding between the forms fails.
                    EXPECT_EQ(ts, td) << where << ": weighted sum";
                    EXPECT_EQ(sparse, dense) << where << ": change vector";

                    // The recount difference for a third of the dyads, counted on dense
                    // copies of the sparse ties without and with the arc.
                    if ((i + j) % 3 == 0) {
                        // Here the sparse network lacks the arc in either case: it was absent from
                        // the start or has just been removed. Adding it once therefore gives the
                        // second of the two states to recount.
                        const World without(w.model, w.data, dense_copy(sA, 0), dense_copy(sB, 0));
                        sparse_digraph_add_arc(sg, i, j);
                        const World with(w.model, w.data, dense_copy(sA, 0), dense_copy(sB, 0));
                        const StatVector more = with.all_stats(), less = without.all_stats();
                        // One of the two recounts is of the original state: the one with the arc
                        // if it was present, otherwise the one without. It must equal the starting
                        // statistics, or the difference below would rest on wrong copies.
                        EXPECT_EQ(present ? more : less, before) << where << ": the copies";
                        for (int p = 0; p < counts.total(); ++p) {
                            // A position the sparse form left alone holds no change to compare.
                            if (sparse[p] == kUnwritten) continue;
                            // With minus without, for removals too: the change vector describes
                            // the arc's presence and does not flip its sign when the arc is taken
                            // out.
                            const double expected = more[p] - less[p];
                            const double size = std::fabs(more[p]) + std::fabs(less[p]);
                            // Subtracting two large totals loses digits, so their size enters the
                            // bound. For totals 600 and 597 the plain bound is 1e-9 * 1198, about
                            // 1.2e-6; the alternating one is 1e-6 * 4 plus a negligible size term,
                            // about 4e-6.
                            const double tol = alternating[p] ? 1e-6 * (1.0 + std::fabs(expected)) + 1e-12 * size
                                                              : 1e-9 * (1.0 + size);
                            EXPECT_NEAR(sparse[p], expected, tol) << where << " position " << p;
                        }
                        // The recount left the arc in, so only a dyad that began empty needs
                        // undoing. The branch below puts back a present arc when no recount did
                        // so.
                        if (!present) sparse_digraph_remove_arc(sg, i, j);
                    } else if (present) {
                        sparse_digraph_add_arc(sg, i, j);
                    }
                    // Stops at the first bad dyad; the later ones would mostly repeat the same
                    // failure.
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
        // By now every present arc has been taken out and put back, so a list or maintained count
        // that an add does not fully restore after a remove shows up here.
        expect_same_ties(sA, w.A, form + " A after every dyad");
        expect_same_ties(sB, w.B, form + " B after every dyad");
    }
}

INSTANTIATE_TEST_SUITE_P(RandomModelsAndNetworks, SparseDigraphChange, testing::ValuesIn(form_cases()), form_case_name);

// ---- Sampler chains on both forms under one seed ---------------------------------------

const char* variant_label(SamplerVariant v) {
    switch (v) {
        case SamplerVariant::Toggle: return "toggle";
        case SamplerVariant::Swap: return "swap";
        case SamplerVariant::SenderSwap: return "sender swap";
    }
    // Reached only by a value other than the three above. The question mark would not be valid in
    // a test name built from this label.
    return "?";
}

// One pair of chains. Mode is the dyad mode, and 3 is the one that hands permitted networks to the
// sampler.
struct ChainCase {
    SamplerVariant variant;
    int mode;
    SparseCounts counts;
    int n;
    double densityA;
    double densityB;
    unsigned seed;
};

// Crosses three variants, four modes and two count strategies into 24 cases, then adds three of
// other sizes and densities.
std::vector<ChainCase> chain_cases() {
    std::vector<ChainCase> cases;
    unsigned seed = 900;
    for (SamplerVariant v : {SamplerVariant::Toggle, SamplerVariant::Swap, SamplerVariant::SenderSwap})
        for (int mode = 0; mode < 4; ++mode)
            for (SparseCounts c : {SparseCounts::OnDemand, SparseCounts::Kept})
                cases.push_back({v, mode, c, mode == 0 ? 9 : 14, 0.25, 0.3, seed++});
    // Larger and sparser, and near full.
    cases.push_back({SamplerVariant::Toggle, 0, SparseCounts::OnDemand, 70, 0.04, 0.06, seed++});
    cases.push_back({SamplerVariant::Swap, 0, SparseCounts::OnDemand, 50, 0.05, 0.03, seed++});
    cases.push_back({SamplerVariant::Toggle, 0, SparseCounts::Kept, 12, 0.9, 0.8, seed++});
    return cases;
}

std::string chain_case_name(const testing::TestParamInfo<ChainCase>& info) {
    const ChainCase& c = info.param;
    std::string name = variant_label(c.variant);
    // Turns "sender swap" into sender_swap, as spaces are not allowed in test names. The first
    // case is named toggle_mode0_demand_n9_s900.
    std::replace(name.begin(), name.end(), ' ', '_');
    name += "_mode";
    name += std::to_string(c.mode);
    name += c.counts == SparseCounts::Kept ? "_kept" : "_demand";
    name += "_n";
    name += std::to_string(c.n);
    name += "_s";
    name += std::to_string(c.seed);
    return name;
}

class SparseDigraphChain : public testing::TestWithParam<ChainCase> {};

// Runs a dense and a sparse chain side by side, each with its own networks, statistics, buffers
// and generator, sharing only the model, data and parameters. Comparing after every step pins a
// divergence to the step where it began.
TEST_P(SparseDigraphChain, AgreesWithTheDenseChainStepByStepAndWithRecounts) {
    const ChainCase& cc = GetParam();
    Rng rng;
    rng.seed(cc.seed);
    ModelOptions o;
    o.paramScale = 0.3;
    World w = random_world(rng, cc.n, cc.densityA, cc.densityB, o);
    // Drawn in every mode but handed to the sampler only in mode 3. The sparse copies hold the
    // same arcs, so both chains face the same restriction.
    const Digraph permittedA = random_digraph(rng, cc.n, 0.5, 0), permittedB = random_digraph(rng, cc.n, 0.5, 0);
    const SparseDigraph sparsePermittedA = sparse_copy(permittedA, cc.counts);
    const SparseDigraph sparsePermittedB = sparse_copy(permittedB, cc.counts);
    SparseDigraph sA = sparse_copy(w.A, cc.counts), sB = sparse_copy(w.B, cc.counts);
    // Steps update the cross statistics in place, so the sparse chain needs its own copy; sharing
    // w.cross would apply each accepted change twice.
    std::vector<double> sparseCross = w.cross;
    StatVector sparseChange(w.change.size()), sparseChange2(w.change.size());
    Rng denseRng, sparseRng;
    // Both generators must start from the same seed, or the first proposals would already differ.
    denseRng.seed(cc.seed * 7 + 3);
    sparseRng.seed(cc.seed * 7 + 3);

    const StatContext ctx = w.ctx();
    const bool permitted = cc.mode == 3;
    const SamplerContext<Digraph> dense{w.A, w.B, permitted ? &permittedA : nullptr, permitted ? &permittedB : nullptr,
                                        w.cross, ctx, w.change, w.change2, cc.mode, denseRng};
    const SamplerContext<SparseDigraph> sparse{sA, sB, permitted ? &sparsePermittedA : nullptr,
                                               permitted ? &sparsePermittedB : nullptr, sparseCross, ctx,
                                               sparseChange, sparseChange2, cc.mode, sparseRng};
    digraph_sampler_check(dense, cc.variant);
    digraph_sampler_check(sparse, cc.variant);

    const int steps = 12000;
    int accepted = 0;
    for (int step = 0; step < steps; ++step) {
        const int d = digraph_sampler_step(dense, cc.variant);
        const int s = digraph_sampler_step(sparse, cc.variant);
        accepted += d;
        ASSERT_EQ(s, d) << "step " << step << ": accepted on one form only";
        // Draws from copies, so that the check does not advance the chains. Equal next values show
        // that both forms used up the generator alike, even on a step that both rejected.
        Rng nextDense = denseRng, nextSparse = sparseRng;
        ASSERT_EQ(nextSparse.next(), nextDense.next()) << "step " << step << ": the forms drew differently";
        ASSERT_EQ(sA.stats, w.A.stats) << "step " << step;
        ASSERT_EQ(sB.stats, w.B.stats) << "step " << step;
        ASSERT_EQ(sparseCross, w.cross) << "step " << step;
        // The full comparison visits every pair of actors, so it runs at 12 of the 12,000 steps,
        // while the statistics are compared at each one.
        if (step % 1000 == 0) {
            expect_same_ties(sA, w.A, "A at step " + std::to_string(step));
            expect_same_ties(sB, w.B, "B at step " + std::to_string(step));
            if (testing::Test::HasFailure()) return;
        }
    }
    // Guards against an empty test: a chain that accepts almost nothing, or everything, would
    // agree without exercising both outcomes.
    EXPECT_GT(accepted, 20);
    EXPECT_LT(accepted, steps);
    expect_same_ties(sA, w.A, "A at the end");
    expect_same_ties(sB, w.B, "B at the end");

    // The statistics the sparse chain kept against a recount of its networks.
    World fresh(w.model, w.data, dense_copy(sA, 0), dense_copy(sB, 0));
    StatVector kept;
    // The order A, B, cross must match that of all_stats(), since the vectors are compared by
    // position. Only the counted prefix of each vector is taken.
    kept.insert(kept.end(), sA.stats.begin(), sA.stats.begin() + w.model.counts.nA());
    kept.insert(kept.end(), sB.stats.begin(), sB.stats.begin() + w.model.counts.nB());
    kept.insert(kept.end(), sparseCross.begin(), sparseCross.begin() + w.model.counts.nAB());
    const StatVector recount = fresh.all_stats();
    ASSERT_EQ(kept.size(), recount.size());
    const std::vector<bool> alternating = alternating_positions(w.model);
    for (std::size_t p = 0; p < kept.size(); ++p) {
        // Wider for alternating statistics than in the change test, because the kept values gather
        // rounding from every accepted step. For a recount of 500 the bounds are about 0.05 for
        // alternating positions and 5e-7 for the others.
        const double tol = (alternating[p] ? 1e-4 : 1e-9) * (1.0 + std::fabs(recount[p]));
        EXPECT_NEAR(kept[p], recount[p], tol) << "position " << p;
    }
}

INSTANTIATE_TEST_SUITE_P(VariantsModesAndCounts, SparseDigraphChain, testing::ValuesIn(chain_cases()), chain_case_name);

// ---- Draws over many actors ---------------------------------------------------------------

// Beyond 16,384 actors the row draw of dyad mode 0 (2n values) and beyond 32,768 the column
// draw (n values) take two draws: every actor of both networks comes up as sender and as
// receiver. Below, the draws are the one-draw remainders they always were.
TEST(SparseDigraphDraws, ReachEveryActorOfBothNetworks) {
    const StatVector none;
    // A model without effects and empty vectors are enough, because the test only draws dyads and
    // never evaluates or applies one.
    const Model model = model_reset(NetworkKind::Directed);
    const AttributeData data;
    const ParamVector params;
    const StatContext ctx{model, data, params};
    std::vector<double> cross;
    StatVector change, change2;
    // One size lies below both limits and one above both: 2n is 2,000 and 80,000.
    for (int n : {1000, 40000}) {
        SparseDigraph A = sparse_digraph_create(n, SparseCounts::OnDemand);
        SparseDigraph B = sparse_digraph_create(n, SparseCounts::OnDemand);
        // The second generator replays the draws of the first from the same seed, to predict each
        // dyad for the small size.
        Rng rng, check;
        rng.seed(77);
        check.seed(77);
        const SamplerContext<SparseDigraph> s{A, B, nullptr, nullptr, cross, ctx, change, change2, 0, rng};
        std::vector<char> senderA(n), senderB(n), receiver(n);
        // A given sender in one network comes up about once in 2n draws, so about 10 times for
        // 1,000 actors and 20 times for 40,000. The fixed seeds make the outcome repeatable; fewer
        // draws or another seed could leave an actor out.
        const int draws = n == 1000 ? 20000 : 1600000;
        for (int k = 0; k < draws; ++k) {
            const SamplerDyad d = sampler_draw_toggle(s);
            (d.inA ? senderA : senderB)[d.i] = 1;
            receiver[d.j] = 1;
            if (n == 1000) {
                int x = 0, y = 0;
                // One value picks both network and sender: with n = 1000, x = 1250 means B and
                // sender 250. When sender and receiver coincide, both values are drawn again, and
                // in this order, or the two generators would fall out of step for all later draws.
                do {
                    x = rng_mod(check, 2 * n);
                    y = rng_mod(check, n);
                } while (x % n == y);
                ASSERT_EQ(d.inA, x < n) << "draw " << k;
                ASSERT_EQ(d.i, x % n) << "draw " << k;
                ASSERT_EQ(d.j, y) << "draw " << k;
            }
        }
        // The flags are 0 or 1, so a count of n means that no actor was missed. Senders are
        // tracked per network, receivers over both together.
        EXPECT_EQ(std::count(senderA.begin(), senderA.end(), 1), n) << n << " actors: senders in A";
        EXPECT_EQ(std::count(senderB.begin(), senderB.end(), 1), n) << n << " actors: senders in B";
        EXPECT_EQ(std::count(receiver.begin(), receiver.end(), 1), n) << n << " actors: receivers";
    }
}

}  // namespace
