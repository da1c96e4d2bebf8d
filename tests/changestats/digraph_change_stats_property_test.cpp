// Property: for every ordered pair and both networks, the change statistics of a proposed arc
// equal the difference of the whole-network statistics with and without it, through the
// adding path and through the removal path (stale 2-path counts), and the returned sum is
// the parameter-weighted sum of the change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "changestats/digraph_change_stats.h"
#include "changestats/digraph_test_support.h"

using namespace digraph_test;

namespace {

// Checks the arc change statistics of directed network pairs against statistics counted from
// scratch. Each generated case seeds one random world; the property test then toggles its ordered
// pairs one at a time, compares the change vector and returned sum with a recount, and puts the
// arc back so that the next pair starts from the same networks. The accumulation test instead
// keeps its toggles and follows a running total. Both rely on the change being computed while the
// arc is absent. The constant marks positions before a call, so that a write into the wrong block
// shows.
constexpr double kUnwritten = -123456.75;

// A density below 0 gives an empty network and 1 a full one. lambdaMode is -1 for a random λ per
// alternating effect, or 0 to 4 as an index into kLambdas.
struct PropertyCase {
    int n;
    double densityA;
    double densityB;
    double includeProbability;
    int lambdaMode;
    unsigned seed;
    bool crossArcsOnly = false;  // ArcAB and ReciprocityAB alone among the cross structural effects
};

// Doubles as the test name, where googletest wants letters, digits and underscores and no
// duplicates. Percentages are truncated to whole numbers, so the seed is what keeps names
// distinct: the first case is n2_dAm100_dB20_inc100_lam1_s11.
std::string case_name(const PropertyCase& c) {
    std::string name = "n";
    name += std::to_string(c.n);
    name += "_dA";
    name += std::to_string(static_cast<int>(c.densityA * 100));
    name += "_dB";
    name += std::to_string(static_cast<int>(c.densityB * 100));
    name += "_inc";
    name += std::to_string(static_cast<int>(c.includeProbability * 100));
    name += "_lam";
    // Shifted by one so that the random mode -1 prints as lam0 and needs no minus sign.
    name += std::to_string(c.lambdaMode + 1);
    name += "_s";
    name += std::to_string(c.seed);
    if (c.crossArcsOnly) name += "_arcsAB";
    for (char& ch : name)
        if (ch == '-') ch = 'm';
    return name;
}

std::vector<PropertyCase> property_cases() {
    std::vector<PropertyCase> cases;
    const double densities[] = {-1.0, 0.05, 0.2, 0.5, 0.85, 1.0};
    // Seeds are handed out in list order, so a case inserted in the middle changes the name and
    // the random world of every case after it.
    unsigned seed = 11;
    int lambdaMode = -1;
    auto next_lambda = [&] {
        // Cycles through 0, 1, 2, 3, 4, -1. The period of six matches the six densities below, so
        // each n meets every mode once.
        lambdaMode = lambdaMode == 4 ? -1 : lambdaMode + 1;
        return lambdaMode;
    };
    for (int n : {2, 3, 5, 9, 16}) {
        for (int a = 0; a < 6; ++a) {
            const double dA = densities[a];
            // Since 5 and 6 share no factor, B also runs through all six densities for each n, in
            // another order than A: n = 2 gives the indices 2, 1, 0, 5, 4, 3.
            const double dB = densities[(a * 5 + n) % 6];
            cases.push_back({n, dA, dB, 1.0, next_lambda(), seed++});
        }
    }
    // Partial models: slots and family positions with gaps.
    for (int n : {6, 12}) {
        cases.push_back({n, 0.3, 0.4, 0.5, -1, seed++});
        cases.push_back({n, 0.6, 0.1, 0.3, -1, seed++});
    }
    cases.push_back({25, 0.1, 0.3, 1.0, -1, seed++});
    cases.push_back({25, 0.6, 0.15, 1.0, 2, seed++});
    cases.push_back({40, 0.08, 0.2, 1.0, -1, seed++});
    cases.push_back({40, 0.3, 0.05, 1.0, 3, seed++});
    // The short way of the cross block: the other network's arc and its reverse only, both
    // or one of them (with attribute effects of either network and of the cross block).
    cases.push_back({9, 0.3, 0.5, 1.0, -1, seed++, true});
    cases.push_back({12, 0.6, 0.2, 0.5, -1, seed++, true});
    cases.push_back({12, 0.2, 0.7, 0.5, -1, seed++, true});
    cases.push_back({16, 0.1, 0.1, 0.6, -1, seed++, true});
    return cases;
}

void PrintTo(const PropertyCase& c, std::ostream* os) { *os << case_name(c); }

class DigraphChangeProperty : public testing::TestWithParam<PropertyCase> {};

// Compares the change of every written position with the recount difference.
void expect_change_matches(const World& w, const StatVector& change, const StatVector& with,
                           const StatVector& without, bool inA, const std::vector<bool>& alternating,
                           const std::string& where) {
    const ModelCounts& counts = w.model.counts;
    const int nA = counts.nA(), nB = counts.nB();
    const auto layout = param_layout(w.model);
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    for (int p = 0; p < counts.total(); ++p) {
        // Positions run through A's block, then B's, then the cross block. A toggle in either
        // network may change the cross block, so only the other network's own block must stay
        // untouched.
        const bool own = inA ? p < nA : (p >= nA && p < nA + nB);
        const bool ab = p >= nA + nB;
        if (!own && !ab) {
            EXPECT_EQ(change[p], kUnwritten) << where << ": wrote the other network's block at " << p;
            continue;
        }
        // The change is stated as the effect of having the arc, on the removal path too, so the
        // sign does not depend on the direction of the toggle.
        const double expected = with[p] - without[p];
        // Alternating statistics get a wider margin relative to the change, the others one
        // relative to the totals. With 500 against 490 that is about 1.1e-5 for an alternating
        // position and 1e-6 for any other.
        const double tol = alternating[p] ? 1e-6 * (1.0 + std::fabs(expected)) + 1e-12 * (std::fabs(with[p]) + std::fabs(without[p]))
                                          : 1e-9 * (1.0 + std::fabs(with[p]) + std::fabs(without[p]));
        const ParamEntry& e = layout[p];
        const std::string label(e.structural ? cat.structural[e.effect].label : cat.families[e.effect].label);
        EXPECT_NEAR(change[p], expected, tol) << where << ": " << label << " attribute " << e.attribute
                                              << " at position " << p;
    }
}

// Adds in position order, which can round differently from the routine's own order, so callers
// compare the result with a tolerance.
double weighted_sum(const World& w, const StatVector& change, bool inA) {
    const ModelCounts& counts = w.model.counts;
    const int nA = counts.nA(), nB = counts.nB();
    double s = 0.0;
    for (int p = 0; p < counts.total(); ++p) {
        const bool own = inA ? p < nA : (p >= nA && p < nA + nB);
        if (own || p >= nA + nB) s += w.params[p] * change[p];
    }
    return s;
}

// Positions in the order the change statistics are computed and summed: the toggled
// block's structural effects in catalogue order, its attribute groups, the cross-network
// structural effects in the order of their change table (the catalogue order but for the
// four 3-stars: both in-stars, then both out-stars), the cross-network attribute groups.
std::vector<int> computation_order(const Model& model, bool inA) {
    const auto layout = param_layout(model);
    const Block own = inA ? Block::A : Block::B;
    std::vector<int> order;
    auto structural_of = [&](int effect) {
        // An effect without a slot in the model matches no layout entry and adds nothing, which
        // lets partial models use the same loops.
        for (int p = 0; p < static_cast<int>(layout.size()); ++p)
            if (layout[p].structural && layout[p].effect == effect) order.push_back(p);
    };
    const int first = inA ? idx(DEff::ArcA) : idx(DEff::ArcB);
    for (int e = first; e < first + 24; ++e) structural_of(e);
    for (int p = 0; p < static_cast<int>(layout.size()); ++p)
        if (!layout[p].structural && layout[p].block == own) order.push_back(p);
    for (int e = idx(DEff::ArcAB); e < idx(DEff::Count); ++e) {
        // The two effects trade places: each one's turn emits the other, so neither is lost or
        // counted twice.
        if (e == idx(DEff::OutStar3AAB)) {
            structural_of(idx(DEff::InStar3ABB));
        } else if (e == idx(DEff::InStar3ABB)) {
            structural_of(idx(DEff::OutStar3AAB));
        } else {
            structural_of(e);
        }
    }
    for (int p = 0; p < static_cast<int>(layout.size()); ++p)
        if (!layout[p].structural && layout[p].block == Block::AB) order.push_back(p);
    return order;
}

// Floating-point addition depends on order, so only the routine's own order lets callers demand
// exact equality. Reordering the computation there means changing computation_order as well.
double ordered_sum(const ParamVector& params, const StatVector& change, const std::vector<int>& order) {
    double s = 0.0;
    for (int p : order) s += params[p] * change[p];
    return s;
}

TEST_P(DigraphChangeProperty, ChangeEqualsRecountDifference) {
    const PropertyCase& pc = GetParam();
    Rng rng;
    rng.seed(pc.seed);
    ModelOptions o;
    o.includeProbability = pc.includeProbability;
    o.lambdaMode = pc.lambdaMode;
    o.crossArcsOnly = pc.crossArcsOnly;
    World w = random_world(rng, pc.n, pc.densityA, pc.densityB, o);
    const std::vector<bool> alternating = alternating_positions(w.model);
    // A copy, because every later recount overwrites the statistics stored in the world.
    const StatVector before = w.all_stats();
    StatVector change(w.model.counts.total());
    StatVector change1(w.model.counts.total());

    int failures = 0;
    for (bool inA : {true, false}) {
        Digraph& g = inA ? w.A : w.B;
        const std::vector<int> order = computation_order(w.model, inA);
        // The failure count is shared by both networks, so a failure in A also skips the pairs of
        // B and keeps the output short.
        for (int i = 0; i < pc.n && failures == 0; ++i) {
            for (int j = 0; j < pc.n; ++j) {
                if (i == j) continue;
                const std::string where = std::string(inA ? "A " : "B ") + std::to_string(i) + "->" + std::to_string(j);
                std::fill(change.begin(), change.end(), kUnwritten);
                if (!g.has(i, j)) {
                    // Must run before the tie is added: the routine expects the network without
                    // the proposed arc.
                    const double t = digraph_change_stats(w.ctx(), w.A, w.B, change, {i, j, inA, true});
                    add_tie(g, i, j);
                    // all_stats only copies stored vectors, so without this recount it would
                    // return the old numbers.
                    w.recount();
                    const StatVector with = w.all_stats();
                    expect_change_matches(w, change, with, before, inA, alternating, where + " adding");
                    EXPECT_NEAR(t, weighted_sum(w, change, inA), 1e-9 * (1.0 + std::fabs(t))) << where;
                    EXPECT_EQ(t, ordered_sum(w.params, change, order)) << where << ": order of the sum";
                    remove_tie(g, i, j);
                } else {
                    digraph_remove_arc(g, i, j);  // 2-path counts still include the arc
                    // Has to come before the 2-path update below, since the false flag tells the
                    // routine that the counts still include the removed arc.
                    const double t = digraph_change_stats(w.ctx(), w.A, w.B, change, {i, j, inA, false});
                    digraph_update_two_paths(g, i, j, 0);
                    // Refilled so that the exact comparison of the two vectors also covers the
                    // positions neither call should write.
                    std::fill(change1.begin(), change1.end(), kUnwritten);
                    const double t1 = digraph_change_stats(w.ctx(), w.A, w.B, change1, {i, j, inA, true});
                    EXPECT_EQ(t, t1) << where << ": removal path differs from a fresh add";
                    EXPECT_EQ(change, change1) << where << ": removal path differs from a fresh add";
                    w.recount();
                    const StatVector without = w.all_stats();
                    // Here the starting network holds the arc, so its statistics take the "with"
                    // side and the recount the "without" side.
                    expect_change_matches(w, change, before, without, inA, alternating, where + " removing");
                    EXPECT_NEAR(t, weighted_sum(w, change, inA), 1e-9 * (1.0 + std::fabs(t))) << where;
                    EXPECT_EQ(t, ordered_sum(w.params, change, order)) << where << ": order of the sum";
                    add_tie(g, i, j);
                }
                // Checked after the arc is back in place, so the recount below sees the original
                // networks even when the loops stop early.
                if (testing::Test::HasFailure()) {
                    ++failures;
                    break;
                }
            }
        }
        w.recount();
        EXPECT_EQ(w.all_stats(), before) << "restoring the arcs restores the statistics";
    }
}

INSTANTIATE_TEST_SUITE_P(RandomNetworks, DigraphChangeProperty, testing::ValuesIn(property_cases()),
                         [](const testing::TestParamInfo<PropertyCase>& info) { return case_name(info.param); });

// Building a network arc by arc from empty and adding up the changes reproduces every
// statistic; so does taking it apart again in a random order.
TEST(DigraphChangeAccumulation, BuildingAndDismantlingSumsToTheStatistics) {
    for (unsigned seed : {3u, 4u, 5u}) {
        Rng rng;
        rng.seed(seed);
        ModelOptions o;
        const int n = 14;
        World target = random_world(rng, n, 0.25, 0.35, o);
        Model model = target.model;
        World w(std::move(model), target.data, digraph_create(n, 0), digraph_create(n, 0));
        // Starts from the statistics of the empty networks instead of zeros, so a statistic that
        // is not 0 without arcs is still followed correctly.
        StatVector sum = w.all_stats();
        StatVector change(w.model.counts.total());
        const ModelCounts& counts = w.model.counts;
        // Skips the other network's block: change is not cleared between calls, so that block can
        // still hold values from an earlier toggle.
        auto accumulate = [&](bool inA, double sign) {
            const int lo = inA ? 0 : counts.nA();
            const int hi = inA ? counts.nA() : counts.nA() + counts.nB();
            for (int p = lo; p < hi; ++p) sum[p] += sign * change[p];
            for (int p = counts.nA() + counts.nB(); p < counts.total(); ++p) sum[p] += sign * change[p];
        };
        // A is built while B is empty, then B against the finished A, so the cross statistics are
        // reached through a sequence of one-sided states.
        for (bool inA : {true, false}) {
            const Digraph& src = inA ? target.A : target.B;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    if (!src.has(i, j)) continue;
                    digraph_change_stats(w.ctx(), w.A, w.B, change, {i, j, inA, true});
                    accumulate(inA, 1.0);
                    add_tie(inA ? w.A : w.B, i, j);
                }
        }
        const StatVector expected = target.all_stats();
        // Stops here on a mismatch, because the loop below indexes both vectors by the same
        // position.
        ASSERT_EQ(sum.size(), expected.size());
        for (std::size_t p = 0; p < sum.size(); ++p)
            EXPECT_NEAR(sum[p], expected[p], 1e-5 * (1.0 + std::fabs(expected[p]))) << "seed " << seed << " position " << p;

        // Take every arc out again in a scrambled order through the removal path.
        for (int round = 0; round < 4 * n * n; ++round) {
            // 784 rounds over 392 cells draw each cell twice on average, so some arcs may remain.
            // The total is therefore compared with a recount of what is left, not with the empty
            // networks.
            const bool inA = rng_mod(rng, 2) == 0;
            Digraph& g = inA ? w.A : w.B;
            const int i = rng_mod(rng, n), j = rng_mod(rng, n);
            if (i == j || !g.has(i, j)) continue;
            digraph_remove_arc(g, i, j);
            digraph_change_stats(w.ctx(), w.A, w.B, change, {i, j, inA, false});
            digraph_update_two_paths(g, i, j, 0);
            // Subtracted because the removal path also reports the change as if the arc were being
            // added.
            accumulate(inA, -1.0);
        }
        w.recount();
        const StatVector now = w.all_stats();
        for (std::size_t p = 0; p < sum.size(); ++p)
            EXPECT_NEAR(sum[p], now[p], 1e-5 * (1.0 + std::fabs(now[p]))) << "seed " << seed << " position " << p;
    }
}

}  // namespace
