// The directed sampler: after many steps of every variant in every dyad mode the maintained
// statistics equal a recount and the maintained counts equal a rebuilt network; the modes
// and variants keep what they promise; a rejection changes nothing; the dead-draw check.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <string>

#include "changestats/digraph_test_support.h"
#include "core/console.h"
#include "sampler/digraph_sampler.h"

using namespace digraph_test;

namespace {

// Steps the directed sampler on small random, large sparse and hand-filled network pairs and
// compares the state it updates incrementally with one computed afresh. A test builds a World,
// takes its StatContext, and wraps both with a dyad mode and a generator in a SamplerContext,
// through which the steps change the World's networks. Since modes or fills can leave nothing to
// draw, digraph_sampler_check belongs before the first step wherever that is possible. Kept
// statistics must be read before recount() replaces them. This helper compares the networks'
// counts field by field, without the statistics, and names the case in each failure.
void expect_same_network(const Digraph& a, const Digraph& b, const std::string& where) {
    EXPECT_EQ(a.arcCount, b.arcCount) << where;
    EXPECT_EQ(a.mutualCount, b.mutualCount) << where;
    EXPECT_EQ(a.adj, b.adj) << where;
    EXPECT_EQ(a.adjIn, b.adjIn) << where;
    EXPECT_EQ(a.inDegree, b.inDegree) << where;
    EXPECT_EQ(a.outDegree, b.outDegree) << where;
    EXPECT_EQ(a.mutualDegree, b.mutualDegree) << where;
    EXPECT_EQ(a.inDegreeDist, b.inDegreeDist) << where;
    EXPECT_EQ(a.outDegreeDist, b.outDegreeDist) << where;
    EXPECT_TRUE(a.twoPaths == b.twoPaths) << where << ": twoPaths";
    EXPECT_TRUE(a.sharedSenders == b.sharedSenders) << where << ": sharedSenders";
    EXPECT_TRUE(a.sharedReceivers == b.sharedReceivers) << where << ": sharedReceivers";
}

const char* variant_label(SamplerVariant v) {
    switch (v) {
        case SamplerVariant::Toggle: return "toggle";
        case SamplerVariant::Swap: return "swap";
        case SamplerVariant::SenderSwap: return "sender swap";
    }
    // Reached only by a value outside the three enumerators, which the switch lets through.
    return "?";
}

// Owns all that a run of steps works on. The sampler context receives pointers to the permitted
// networks stored here, so the chain must outlive the context and must not be moved while one is
// in use.
struct Chain {
    World world;
    Digraph permittedA, permittedB;
    Rng rng;

    Chain(World w, Digraph pa, Digraph pb, unsigned seed)
        : world(std::move(w)), permittedA(std::move(pa)), permittedB(std::move(pb)) {
        rng.seed(seed);
    }
    SamplerContext<Digraph> context(int mode, const StatContext& ctx) {
        // The permitted networks are passed in mode 3 alone; the other modes get null pointers
        // even though the chain holds both networks.
        return SamplerContext<Digraph>{world.A,     world.B,      mode == 3 ? &permittedA : nullptr,
                                       mode == 3 ? &permittedB : nullptr, world.cross, ctx,
                                       world.change, world.change2, mode, rng};
    }
};

// One generator makes the world and then the two permitted networks, so the order of these calls
// fixes what a seed yields. The steps draw from a second generator seeded with seed * 7 + 1, for
// example 701 for seed 100. A paramScale of 0 gives a model whose parameters are all 0.
Chain make_chain(unsigned seed, int n, double densityA, double densityB, double paramScale) {
    Rng rng;
    rng.seed(seed);
    ModelOptions o;
    o.paramScale = paramScale;
    World w = random_world(rng, n, densityA, densityB, o);
    Digraph pa = random_digraph(rng, n, 0.5, 0);
    Digraph pb = random_digraph(rng, n, 0.5, 0);
    return Chain(std::move(w), std::move(pa), std::move(pb), seed * 7 + 1);
}

struct ChainCase {
    SamplerVariant variant;
    int mode;
};

class DigraphSamplerChain : public testing::TestWithParam<ChainCase> {};

// Runs 30000 steps for one pair of variant and mode, then checks in turn the statistics, the
// network counts, the limits set by the mode and the quantity that the variant preserves.
TEST_P(DigraphSamplerChain, MaintainedStateEqualsRecount) {
    const ChainCase& cc = GetParam();
    const std::string where = std::string(variant_label(cc.variant)) + " mode " + std::to_string(cc.mode);
    const int n = 14;
    // The seed depends on the mode and the variant; within one variant the modes lie 3 apart and
    // so start from different seeds.
    Chain chain = make_chain(100 + cc.mode * 3 + static_cast<unsigned>(cc.variant), n, 0.25, 0.3, 0.3);
    World& w = chain.world;
    const StatContext ctx = w.ctx();
    SamplerContext<Digraph> s = chain.context(cc.mode, ctx);
    digraph_sampler_check(s, cc.variant);

    // Full copies from before the first step, against which the checks on modes and variants
    // compare the final networks.
    const Digraph startA = w.A, startB = w.B;
    const std::vector<double> startCross = w.cross;
    int accepted = 0;
    const int steps = 30000;
    for (int step = 0; step < steps; ++step) {
        // Copying both networks before a step is costly, so the first 400 of the 30000 steps are
        // checked this way and the rest only count acceptances.
        if (step < 400) {
            // A rejected proposal leaves everything exactly as it was.
            const Digraph A0 = w.A, B0 = w.B;
            const std::vector<double> cross0 = w.cross;
            const int r = digraph_sampler_step(s, cc.variant);
            accepted += r;
            if (r == 0) {
                expect_same_network(w.A, A0, where + " rejected step A");
                expect_same_network(w.B, B0, where + " rejected step B");
                EXPECT_EQ(w.A.stats, A0.stats) << where;
                EXPECT_EQ(w.B.stats, B0.stats) << where;
                EXPECT_EQ(w.cross, cross0) << where;
            }
            // EXPECT does not stop a test, so without this return one broken rejection would
            // repeat its failures over many later steps.
            if (testing::Test::HasFailure()) return;
        } else {
            accepted += digraph_sampler_step(s, cc.variant);
        }
    }
    // Both bounds keep the test meaningful: a chain that hardly moves would pass the recount
    // trivially, and one that accepts everything would not exercise a rejection.
    EXPECT_GT(accepted, 50) << where;
    EXPECT_LT(accepted, steps) << where;

    // Statistics kept by the steps against a recount from scratch.
    const StatVector kept = w.all_stats();
    // Overwrites the statistics in the world, so the kept values have to be copied out first.
    w.recount();
    const StatVector fresh = w.all_stats();
    ASSERT_EQ(kept.size(), fresh.size());
    // Counts and the dyadic attribute sums stay exact; the alternating statistics add
    // single-precision weights at every accepted step, so their rounding accumulates.
    const std::vector<bool> alternating = alternating_positions(w.model);
    for (std::size_t p = 0; p < kept.size(); ++p) {
        // The tolerance grows with the value: for a recount of 99 it is 1e-9 * 100 = 1e-7 for an
        // exact statistic and 1e-2 for an alternating one. The added 1 keeps it above zero when
        // the recount is 0.
        const double tol = (alternating[p] ? 1e-4 : 1e-9) * (1.0 + std::fabs(fresh[p]));
        EXPECT_NEAR(kept[p], fresh[p], tol) << where << " position " << p;
    }

    // Maintained counts against the same networks rebuilt arc by arc.
    expect_same_network(w.A, rebuilt(w.A, 0), where + " A");
    expect_same_network(w.B, rebuilt(w.B, 0), where + " B");

    // Mode 1 moves B alone and mode 2 moves A alone; modes 0 and 3 move both, so the four
    // conditions below cover each network as either fixed or changed.
    if (cc.mode == 1) {
        expect_same_network(w.A, startA, where + ": mode 1 left A");
        // The recount above has already replaced the kept statistics, so this compares two
        // computations on equal networks; the kept values were compared with the recount before.
        EXPECT_EQ(w.A.stats, startA.stats) << where;
    }
    if (cc.mode == 2) {
        expect_same_network(w.B, startB, where + ": mode 2 left B");
        EXPECT_EQ(w.B.stats, startB.stats) << where;
    }
    if (cc.mode != 1) {
        EXPECT_NE(w.A.adj, startA.adj) << where << ": A never moved";
    }
    if (cc.mode != 2) {
        EXPECT_NE(w.B.adj, startB.adj) << where << ": B never moved";
    }
    if (cc.mode == 3) {
        // Dyads outside the permitted ones keep their state.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                // A permitted network only says where a change may happen. An arc already present
                // outside it must stay, just as a missing one must not appear.
                if (!chain.permittedA.has(i, j)) {
                    EXPECT_EQ(w.A.has(i, j), startA.has(i, j)) << where;
                }
                if (!chain.permittedB.has(i, j)) {
                    EXPECT_EQ(w.B.has(i, j), startB.has(i, j)) << where;
                }
            }
    }
    // A swap moves an arc within one network, so the arc count holds for A and B separately and
    // not just in total.
    if (cc.variant == SamplerVariant::Swap) {
        EXPECT_EQ(w.A.arcCount, startA.arcCount) << where;
        EXPECT_EQ(w.B.arcCount, startB.arcCount) << where;
    }
    // The moved arc keeps its sender, so each actor's out-degree is unchanged. This is stronger
    // than an equal arc count; in-degrees may still change.
    if (cc.variant == SamplerVariant::SenderSwap) {
        EXPECT_EQ(w.A.outDegree, startA.outDegree) << where;
        EXPECT_EQ(w.B.outDegree, startB.outDegree) << where;
    }
}

std::vector<ChainCase> chain_cases() {
    std::vector<ChainCase> cases;
    for (SamplerVariant v : {SamplerVariant::Toggle, SamplerVariant::Swap, SamplerVariant::SenderSwap})
        for (int mode = 0; mode <= 3; ++mode) cases.push_back({v, mode});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(VariantsAndModes, DigraphSamplerChain, testing::ValuesIn(chain_cases()),
                         [](const testing::TestParamInfo<ChainCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so variant_label with its blank in "sender swap" cannot
                             // serve here. A result is SenderSwapMode3.
                             std::string name = info.param.variant == SamplerVariant::Toggle ? "Toggle"
                                                : info.param.variant == SamplerVariant::Swap ? "Swap"
                                                                                             : "SenderSwap";
                             name += "Mode";
                             name += std::to_string(info.param.mode);
                             return name;
                         });

// With every parameter 0 the acceptance probability is 1 and u never exceeds it.
TEST(DigraphSamplerZeroModel, EveryProposalIsAccepted) {
    for (SamplerVariant v : {SamplerVariant::Toggle, SamplerVariant::Swap, SamplerVariant::SenderSwap}) {
        for (int mode : {0, 3}) {
            // The last argument scales all parameters to 0, so the proposal's change statistics
            // have no influence on acceptance.
            Chain chain = make_chain(7, 10, 0.3, 0.4, 0.0);
            World& w = chain.world;
            const StatContext ctx = w.ctx();
            SamplerContext<Digraph> s = chain.context(mode, ctx);
            for (int step = 0; step < 2000; ++step) {
                const int arcsA = w.A.arcCount, arcsB = w.B.arcCount;
                // Copies of the adjacency words from before the step, needed to see which dyads it
                // changed.
                const std::vector<std::uint64_t> adjA = w.A.adj, adjB = w.B.adj;
                // ASSERT ends the test at the first rejection, since the following comparisons
                // presume that a change was made.
                ASSERT_EQ(digraph_sampler_step(s, v), 1) << variant_label(v) << " mode " << mode << " step " << step;
                if (v == SamplerVariant::Toggle) {
                    // One arc appears or disappears in one of the networks. The sum of both
                    // differences would be 2 if each had been toggled and 0 if neither had.
                    EXPECT_EQ(std::abs(w.A.arcCount - arcsA) + std::abs(w.B.arcCount - arcsB), 1);
                } else {
                    // One arc moved: exactly two dyads of one network changed state.
                    int changed = 0;
                    // XOR leaves a 1 for each dyad whose state differs, and popcount adds them up
                    // over both networks. Moving an arc clears one bit and sets another, hence 2;
                    // the unchanged arc counts below rule out two additions or an arc that crossed
                    // between networks.
                    for (std::size_t k = 0; k < adjA.size(); ++k)
                        changed += std::popcount(adjA[k] ^ w.A.adj[k]) + std::popcount(adjB[k] ^ w.B.adj[k]);
                    EXPECT_EQ(changed, 2);
                    EXPECT_EQ(w.A.arcCount, arcsA);
                    EXPECT_EQ(w.B.arcCount, arcsB);
                }
            }
        }
    }
}

// A very negative arc parameter empties A and keeps it nearly empty.
TEST(DigraphSamplerArcParameter, VeryNegativeArcEmptiesA) {
    Rng rng;
    rng.seed(3);
    ModelOptions o;
    o.paramScale = 0.0;
    // Switches off the attribute effects, which lets the world be built with empty attribute data.
    o.binary = o.continuous = o.categorical = o.covariates = 0;
    Model model = random_model(rng, o);
    // Set after random_model, whose scale of 0 left the other parameters at 0. Removing an arc is
    // then favoured by exp(30), while adding one has a ratio of exp(-30), about 1e-13.
    model[DEff::ArcA].value = -30.0;
    const int n = 20;
    World w(std::move(model), AttributeData{}, random_digraph(rng, n, 0.5, 0), random_digraph(rng, n, 0.5, 0));
    const StatContext ctx = w.ctx();
    Rng stepRng;
    stepRng.seed(99);
    // Mode 2 confines the steps to A, so all proposals go to the network under test, and the
    // permitted networks can be null.
    SamplerContext<Digraph> s{w.A, w.B, nullptr, nullptr, w.cross, ctx, w.change, w.change2, 2, stepRng};
    // A has 20 * 19 = 380 dyads, so 40000 steps propose each about 105 times, enough to remove the
    // initial half. At 1 in 32768, little more than one addition is expected in the whole run,
    // which leaves room below the bound of 5.
    for (int step = 0; step < 40000; ++step) digraph_toggle_step(s);
    // An addition passes only on the draw u = 0 (1 in 32768 proposals).
    EXPECT_LE(w.A.arcCount, 5);
    // The statistic of the arc effect is the arc count itself, so the kept value must equal it
    // exactly.
    EXPECT_EQ(w.A.stats[w.model[DEff::ArcA].slot], w.A.arcCount);
}

// On large networks the toggle step also looks one proposal ahead; the chain must stay
// consistent in every dyad mode there too.
TEST(DigraphSamplerLargeNetwork, ToggleStaysConsistentInEveryMode) {
    const int n = 1600;
    for (int mode = 0; mode <= 3; ++mode) {
        Model model = model_reset(NetworkKind::Directed);
        // Each block numbers its statistics from 0. The post-increment hands out the next slot, so
        // the five effects of A get slots 0 to 4 and slotsA ends as 5.
        int slotsA = 0, slotsB = 0, slotsAB = 0;
        for (DEff e : {DEff::ArcA, DEff::ReciprocityA, DEff::AinSA, DEff::ATTA, DEff::ATCA})
            model[e] = StructuralEffect{slotsA++, e == DEff::ArcA ? -3.0 : 0.2, 2.0f, {}};
        for (DEff e : {DEff::ArcB, DEff::AoutSB, DEff::ATDB})
            model[e] = StructuralEffect{slotsB++, e == DEff::ArcB ? -3.0 : 0.2, 2.0f, {}};
        for (DEff e : {DEff::ArcAB, DEff::TABA, DEff::ATTABA})
            model[e] = StructuralEffect{slotsAB++, 0.5, 2.0f, {}};
        // The counts must equal the numbers of slots handed out above and be set before the model
        // is moved into the world.
        model.counts.A.s = slotsA;
        model.counts.B.s = slotsB;
        model.counts.AB.s = slotsAB;
        Rng rng;
        rng.seed(40 + mode);
        // A density of 0.004 gives about 1600 * 1599 * 0.004, or 10200, arcs per network, some 6
        // per sender.
        World w(std::move(model), AttributeData{}, random_digraph(rng, n, 0.004, 0), random_digraph(rng, n, 0.004, 0));
        // Permitted-dyad networks are only read arc by arc: no 2-path counts needed.
        Digraph pa = digraph_create(n, 0), pb = digraph_create(n, 0);
        // Marks about a third of the dyads as permitted. The diagonal is excluded before the draw,
        // so no self-loop is added and no random number is spent on one.
        for (Digraph* p : {&pa, &pb})
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (i != j && rng_mod(rng, 3) == 0) digraph_add_arc(*p, i, j);
        const StatContext ctx = w.ctx();
        Rng stepRng;
        stepRng.seed(9);
        SamplerContext<Digraph> s{w.A, w.B, mode == 3 ? &pa : nullptr, mode == 3 ? &pb : nullptr,
                                  w.cross, ctx, w.change, w.change2, mode, stepRng};
        digraph_sampler_check(s, SamplerVariant::Toggle);
        int accepted = 0;
        for (int step = 0; step < 20000; ++step) accepted += digraph_toggle_step(s);
        EXPECT_GT(accepted, 0) << "mode " << mode;
        const StatVector kept = w.all_stats();
        w.recount();
        const StatVector fresh = w.all_stats();
        // A single relative tolerance serves counts and alternating statistics alike here, over
        // 20000 steps.
        for (std::size_t p = 0; p < kept.size(); ++p)
            EXPECT_NEAR(kept[p], fresh[p], 1e-6 * (1.0 + std::fabs(fresh[p]))) << "mode " << mode << " position " << p;
    }
}

TEST(DigraphSamplerVariant, SelectorMapsToVariant) {
    EXPECT_EQ(digraph_sampler_variant(1), SamplerVariant::Swap);
    EXPECT_EQ(digraph_sampler_variant(2), SamplerVariant::SenderSwap);
    EXPECT_EQ(digraph_sampler_variant(0), SamplerVariant::Toggle);
    // A selector other than 1 or 2, such as 7, falls back to the toggle instead of raising an
    // error.
    EXPECT_EQ(digraph_sampler_variant(7), SamplerVariant::Toggle);
}

enum class Fill { Empty, Complete, OneArc, Half };

Digraph filled(int n, Fill f) {
    Digraph g = digraph_create(n, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            // Half puts an arc on each dyad with i < j, so no tie is mutual and out-degrees fall
            // from n - 1 to 0: with five actors, 4, 3, 2, 1 and 0. OneArc holds just the arc from
            // 0 to 1.
            const bool on = f == Fill::Complete || (f == Fill::OneArc && i == 0 && j == 1) || (f == Fill::Half && i < j);
            if (on) add_tie(g, i, j);
        }
    return g;
}

struct CheckCase {
    const char* name;
    int n;
    SamplerVariant variant;
    int mode;
    Fill a, b;
    // An unset value and Fill::Empty are different cases: the first passes null pointers, the
    // second passes networks that mark no dyad.
    std::optional<Fill> permitted;  // both permitted-dyad networks (mode 3); none: absent
    const char* error;               // expected part of the message, or null when valid
};

TEST(DigraphSamplerCheck, DetectsDrawsThatCanNeverSucceed) {
    using V = SamplerVariant;
    // A swap needs an arc and a gap in the same network, so a complete A beside an empty B fails.
    // In mode 3 both must also be permitted: where permitted and network are both Half, all
    // permitted dyads are taken and no gap is left. A sender swap needs both for one sender, hence
    // an out-degree from 1 to n - 2, a range that is empty for two actors.
    const std::vector<CheckCase> cases = {
        {"one actor", 1, V::Toggle, 0, Fill::Empty, Fill::Empty, {}, "actorCount 1"},
        {"no actors", 0, V::Swap, 0, Fill::Empty, Fill::Empty, {}, "actorCount 0"},
        {"unknown dyad mode", 5, V::Toggle, 4, Fill::Empty, Fill::Empty, {}, "dyadMode 4"},
        {"negative dyad mode", 5, V::Toggle, -1, Fill::Empty, Fill::Empty, {}, "dyadMode -1"},
        {"toggle, two actors", 2, V::Toggle, 0, Fill::Empty, Fill::Empty, {}, nullptr},
        {"toggle mode 3 without permitted networks", 5, V::Toggle, 3, Fill::Half, Fill::Half, {}, "missing"},
        {"toggle mode 3 nothing permitted", 5, V::Toggle, 3, Fill::Half, Fill::Half, Fill::Empty, "mark no dyad"},
        {"toggle mode 3 one permitted dyad", 5, V::Toggle, 3, Fill::Half, Fill::Half, Fill::OneArc, nullptr},
        {"swap, both empty", 5, V::Swap, 0, Fill::Empty, Fill::Empty, {}, "samplerVariant 1"},
        {"swap, A complete and B empty", 5, V::Swap, 0, Fill::Complete, Fill::Empty, {}, "are both empty or complete"},
        {"swap, B has arcs", 5, V::Swap, 0, Fill::Empty, Fill::OneArc, {}, nullptr},
        {"swap mode 2, A empty", 5, V::Swap, 2, Fill::Empty, Fill::Half, {}, "network A is empty or complete"},
        {"swap mode 1, B complete", 5, V::Swap, 1, Fill::Half, Fill::Complete, {}, "network B is empty or complete"},
        {"swap mode 1, B has one arc", 5, V::Swap, 1, Fill::Empty, Fill::OneArc, {}, nullptr},
        {"swap mode 3, permitted dyads all taken", 5, V::Swap, 3, Fill::Half, Fill::Half, Fill::Half,
         "within the permitted dyads"},
        {"swap mode 3, one permitted dyad", 5, V::Swap, 3, Fill::Half, Fill::Empty, Fill::OneArc,
         "within the permitted dyads"},
        {"swap mode 3, permitted everywhere", 5, V::Swap, 3, Fill::Half, Fill::Empty, Fill::Complete, nullptr},
        {"sender swap, complete and empty", 5, V::SenderSwap, 0, Fill::Complete, Fill::Empty, {}, "samplerVariant 2"},
        {"sender swap, one arc", 5, V::SenderSwap, 0, Fill::Empty, Fill::OneArc, {}, nullptr},
        {"sender swap mode 2, arcs only in B", 5, V::SenderSwap, 2, Fill::Empty, Fill::OneArc, {},
         "no sender of network A"},
        {"sender swap, two actors", 2, V::SenderSwap, 0, Fill::Complete, Fill::OneArc, {}, "out-degree from 1 to n - 2"},
        {"sender swap mode 3, one permitted dyad per sender", 5, V::SenderSwap, 3, Fill::Half, Fill::Half,
         Fill::OneArc, "within the permitted dyads"},
        {"sender swap mode 3, all permitted", 5, V::SenderSwap, 3, Fill::Half, Fill::Half, Fill::Complete, nullptr},
    };
    for (const CheckCase& c : cases) {
        Rng rng;
        rng.seed(1);
        ModelOptions o;
        o.binary = o.continuous = o.categorical = o.covariates = 0;
        World w(random_model(rng, o), AttributeData{}, filled(c.n, c.a), filled(c.n, c.b));
        // Built in all cases to keep the code simple, but passed on below only when the case sets
        // a fill; otherwise the context gets null.
        Digraph pa = filled(c.n, c.permitted.value_or(Fill::Empty));
        Digraph pb = filled(c.n, c.permitted.value_or(Fill::Empty));
        const StatContext ctx = w.ctx();
        Rng stepRng;
        stepRng.seed(5);
        SamplerContext<Digraph> s{w.A, w.B, c.permitted ? &pa : nullptr, c.permitted ? &pb : nullptr,
                                  w.cross, ctx, w.change, w.change2, c.mode, stepRng};
        if (c.error == nullptr) {
            EXPECT_NO_THROW(digraph_sampler_check(s, c.variant)) << c.name;
            // Passing the check promises that a draw can succeed, so the steps are run to confirm
            // that they return.
            for (int step = 0; step < 200; ++step) digraph_sampler_step(s, c.variant);  // must not hang
            continue;
        }
        try {
            digraph_sampler_check(s, c.variant);
            // Records the missing error without leaving the loop, so the remaining cases still
            // run. An exception of another type is not caught here and fails the whole test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RunError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.error), std::string::npos) << c.name << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << c.name << ": one line";
        }
    }
}

}  // namespace
