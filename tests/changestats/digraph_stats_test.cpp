// Hand-checkable cases of the directed statistics and their changes, the parameter layout
// of the whole-network routines, and the two repaired statistics (missing values in the
// cross-network continuous families, the in-out star for λ just above 1).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "changestats/digraph_change_stats.h"
#include "changestats/digraph_test_support.h"

using namespace digraph_test;

namespace {

using Effect = std::variant<DEff, DFam>;
using Arcs = std::vector<std::pair<int, int>>;

// Every directed effect and family in the model (one attribute of each kind, one covariate
// network), all λ equal; attribute values given per actor.
struct Small {
    // The context passed to the statistics routines is made from these first three members. params
    // has to be refilled with param_vector_fill after a change to model, because it is filled
    // separately.
    Model model;
    AttributeData data;
    ParamVector params;
    Digraph A, B;
    // Statistics of the AB block, which belong to neither network alone. Those of the A and B
    // blocks sit in A.stats and B.stats.
    std::vector<double> cross;

    // The steps build on each other: attribute counts come first, then the effects are assigned,
    // and only then do counts.total(), nA(), nB() and nAB() give the sizes for the vectors and
    // networks. The statistics are counted last, once all arcs are in. z, x and cat may be shorter
    // than n; the remaining actors get 0.
    Small(int n, float lambda, const Arcs& arcsA, const Arcs& arcsB, std::vector<int> z = {},
          std::vector<float> x = {}, std::vector<int> cat = {}) {
        model = model_reset(NetworkKind::Directed);
        model.counts.binaryAttributes = 1;
        model.counts.continuousAttributes = 1;
        model.counts.categoricalAttributes = 1;
        model.counts.covariateNetworks = 1;
        model_assign_all(model);
        // λ is set on every structural entry, so a test need not know which effects use it.
        for (auto& e : model.structural) e.lambda = lambda;
        for (auto& e : model.structural) e.value = 0.25;
        params.assign(model.counts.total(), 0.0);
        param_vector_fill(model, params);
        data.table = attribute_table_create(n, 1, 1, 1);
        for (int v = 0; v < n; ++v) {
            data.table.actors[v].binary[0] = v < static_cast<int>(z.size()) ? z[v] : 0;
            data.table.actors[v].continuous[0] = v < static_cast<int>(x.size()) ? x[v] : 0.0f;
            data.table.actors[v].categorical[0] = v < static_cast<int>(cat.size()) ? cat[v] : 0;
        }
        // Every pair has covariate value 1.5, so a covariate statistic can be checked by counting
        // arcs: one arc in A gives CovariateArcA = 1.5.
        data.covariates.push_back({"cov", Matrix<float>(n, n, 1.5f)});
        A = digraph_create(n, model.counts.nA());
        B = digraph_create(n, model.counts.nB());
        for (auto [i, j] : arcsA) add_tie(A, i, j);
        for (auto [i, j] : arcsB) add_tie(B, i, j);
        cross.assign(model.counts.nAB(), 0.0);
        digraph_stats_all(ctx(), A, B, cross);
    }
    // Built anew on each call, so a test that edits model or params gets a context made from the
    // edited members on its next call.
    StatContext ctx() const { return StatContext{model, data, params}; }

    // Position of an effect (attribute 0 for a family) in the parameter layout.
    int position(Effect e) const {
        // DEff and DFam are numbered separately, so the structural flag has to be checked along
        // with the index; otherwise an effect could match a family with the same number. The
        // result is -1 when nothing matches, and callers use it as an index directly, so ask only
        // for effects that the model holds.
        const auto layout = param_layout(model);
        for (int p = 0; p < static_cast<int>(layout.size()); ++p) {
            const ParamEntry& entry = layout[p];
            if (std::holds_alternative<DEff>(e) && entry.structural && entry.effect == idx(std::get<DEff>(e))) return p;
            if (std::holds_alternative<DFam>(e) && !entry.structural && entry.effect == idx(std::get<DFam>(e)) &&
                entry.attribute == 0)
                return p;
        }
        return -1;
    }
    // Reads the value stored by the last digraph_stats_all; call that again after adding ties. The
    // layout runs through block A, block B, then the cross block, so the block start is
    // subtracted: with nA = 10 and nB = 8, position 12 is B.stats[2] and position 20 is cross[2].
    double stat(Effect e) const {
        const int p = position(e);
        const ModelCounts& c = model.counts;
        if (p < c.nA()) return A.stats[p];
        if (p < c.nA() + c.nB()) return B.stats[p - c.nA()];
        return cross[p - c.nA() - c.nB()];
    }
};

// Catalogue label of an effect or family, used in the failure messages.
std::string label_of(Effect e) {
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    if (std::holds_alternative<DEff>(e)) return std::string(cat.structural[idx(std::get<DEff>(e))].label);
    return std::string(cat.families[idx(std::get<DFam>(e))].label);
}

// One toggle with the changes it should give. The λ applies to the whole model, and actors without
// an entry in z or x have the value 0.
struct ChangeCase {
    const char* name;
    int n;
    float lambda;
    Arcs arcsA, arcsB;
    std::vector<int> z;
    std::vector<float> x;
    // The arc i->j to be added. It has to be absent from the toggled network, since the change is
    // computed for adding it.
    int i, j;
    bool inA;
    // Only the listed effects are checked. NaN as the expected value means that the routine must
    // leave that position alone.
    std::vector<std::pair<Effect, double>> expected;
};

TEST(DigraphChangeStatsCases, HandCheckedChanges) {
    // The values can be worked out by hand. With in-degree 3 and out-degree 4 already present, a
    // new arc forms 3 in-2-stars and 3 pairs of earlier in-arcs for in-3-stars, then 4 out-2-stars
    // and 4 x 3 / 2 = 6 out-3-stars. In the empty network both ends stop being isolates, hence
    // IsoA -2. With only 1->0 present, adding 0->1 makes the dyad mutual, so one sink and one
    // source disappear.
    const std::vector<ChangeCase> cases = {
        {"empty network", 5, 2.0f, {}, {}, {}, {}, 0, 1, true,
         {{DEff::ArcA, 1}, {DEff::ReciprocityA, 0}, {DEff::InStar2A, 0}, {DEff::OutStar2A, 0},
          {DEff::InStar3A, 0}, {DEff::OutStar3A, 0}, {DEff::MixedStar2A, 0}, {DEff::T030A, 0},
          {DEff::C030A, 0}, {DEff::SinkA, 1}, {DEff::SourceA, 1}, {DEff::IsoA, -2}, {DEff::AinSA, 0},
          {DEff::AoutSA, 0}, {DEff::ATTA, 0}, {DEff::ATCA, 0}, {DEff::ATDA, 0}, {DEff::ATUA, 0},
          {DEff::A2PTA, 0}, {DEff::A2PDA, 0}, {DEff::A2PUA, 0}, {DEff::IsoAB, -2}, {DEff::ArcAB, 0}}},
        {"reverse arc present", 4, 2.0f, {{1, 0}}, {}, {}, {}, 0, 1, true,
         {{DEff::ReciprocityA, 1}, {DEff::MixedStar2A, 0}, {DEff::SinkA, -1 + 0}, {DEff::SourceA, -1}}},
        {"in-degree 3 and out-degree 4", 7, 2.0f,
         {{2, 1}, {3, 1}, {4, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, {}, {}, {}, 0, 1, true,
         {{DEff::InStar2A, 3}, {DEff::InStar3A, 3}, {DEff::OutStar2A, 4}, {DEff::OutStar3A, 6}}},
        {"2-path i->k->j closes a transitive triad", 4, 2.0f, {{0, 2}, {2, 1}}, {}, {}, {}, 0, 1, true,
         {{DEff::T030A, 1}, {DEff::C030A, 0}, {DEff::ATTA, 1.0}}},
        {"2-path j->k->i closes a cycle", 4, 2.0f, {{1, 2}, {2, 0}}, {}, {}, {}, 0, 1, true,
         {{DEff::C030A, 1}, {DEff::T030A, 0}, {DEff::ATCA, 3.0}}},  // three arcs now close the cycle
        {"sender a sink, receiver isolated", 4, 2.0f, {{2, 0}}, {}, {}, {}, 0, 1, true,
         {{DEff::SinkA, 0}, {DEff::SourceA, 0}, {DEff::IsoA, -1}}},
        {"receiver a source", 4, 2.0f, {{1, 2}}, {}, {}, {}, 0, 1, true,
         {{DEff::SinkA, 0}, {DEff::SourceA, 0}, {DEff::IsoA, -1}}},
        {"isolated in both networks", 4, 2.0f, {{2, 3}}, {{3, 2}}, {}, {}, 0, 1, true, {{DEff::IsoAB, -2}}},
        {"isolated in A, tied in B", 4, 2.0f, {}, {{0, 2}, {3, 1}}, {}, {}, 0, 1, true,
         {{DEff::IsoAB, 0}, {DEff::IsoA, -2}}},
        {"B has both arcs", 4, 2.0f, {}, {{0, 1}, {1, 0}}, {}, {}, 0, 1, true,
         {{DEff::ArcAB, 1}, {DEff::ReciprocityAB, 1}, {DEff::ReciprocityAABB, 0}, {DEff::ReciprocityABB, 1}}},
        {"B and A have both arcs", 4, 2.0f, {{1, 0}}, {{0, 1}, {1, 0}}, {}, {}, 0, 1, true,
         {{DEff::ArcAB, 1}, {DEff::ReciprocityAB, 1}, {DEff::ReciprocityAABB, 1}, {DEff::ReciprocityAAB, 2}}},
        {"toggle in B, A has both arcs", 4, 2.0f, {{0, 1}, {1, 0}}, {}, {}, {}, 0, 1, false,
         {{DEff::ArcB, 1}, {DEff::ArcAB, 1}, {DEff::ReciprocityAB, 1}, {DEff::ReciprocityAAB, 1},
          {DEff::ReciprocityABB, 0}, {DEff::ArcA, std::nan("")}}},
        {"both ends with the attribute, no reverse arc", 4, 2.0f, {}, {}, {1, 1}, {}, 0, 1, true,
         {{DFam::InteractionA, 1}, {DFam::SenderA, 1}, {DFam::ReceiverA, 1}, {DFam::T2u11A, 0}, {DFam::T1u11A, 0}}},
        {"both ends with the attribute, reverse arc", 4, 2.0f, {{1, 0}}, {}, {1, 1}, {}, 0, 1, true,
         {{DFam::InteractionA, 1}, {DFam::T2u11A, 1}, {DFam::T1u11A, 1}}},
        {"receiver with the attribute and three in-arcs", 5, 2.0f, {{2, 1}, {3, 1}, {4, 1}}, {}, {0, 1}, {}, 0, 1, true,
         {{DFam::T1au14A, 3}, {DFam::T1au12A, 0}}},
        {"binary value 2 is not the attribute", 5, 2.0f, {{2, 1}, {3, 1}, {0, 4}}, {}, {2, 2}, {}, 0, 1, true,
         {{DFam::T1au14A, 0}, {DFam::T1au12A, 0}, {DFam::ReceiverA, 0}, {DFam::InteractionA, 0}}},
        {"missing sender value", 4, 2.0f, {}, {{0, 1}, {1, 0}}, {}, {9999.0f, 2.5f}, 0, 1, true,
         {{DFam::SenderContA, 0}, {DFam::ReceiverContA, 2.5}, {DFam::SingleSumA, 0}, {DFam::MsenderAB, 0},
          {DFam::MreceiverAB, 2.5}, {DFam::MExchangeAB, 0}, {DFam::MExchangeBA, 2.5}, {DFam::MsumAB, 0}}},
        {"missing value, toggle in B", 4, 2.0f, {{0, 1}, {1, 0}}, {}, {}, {9999.0f, 2.5f}, 0, 1, false,
         {{DFam::MsenderAB, 0}, {DFam::MreceiverAB, 2.5}, {DFam::MExchangeAB, 2.5}, {DFam::MExchangeBA, 0}}},
        {"mutual sum needs the reverse arc", 4, 2.0f, {}, {}, {}, {1.0f, 2.5f}, 0, 1, true,
         {{DFam::MutualSumA, 0}, {DFam::SingleSumA, 3.5}, {DFam::SingleProductA, 2.5}}},
    };
    for (const ChangeCase& c : cases) {
        Small s(c.n, c.lambda, c.arcsA, c.arcsB, c.z, c.x);
        // Filled with NaN so that a position the routine does not write can be told from one it
        // sets to 0. The toggle in B relies on this to check that ArcA stays untouched.
        StatVector change(s.model.counts.total(), std::nan(""));
        digraph_change_stats(s.ctx(), s.A, s.B, change, {c.i, c.j, c.inA, true});
        for (const auto& [effect, value] : c.expected) {
            const double got = change[s.position(effect)];
            // NaN differs from every number, itself included, so the unwritten case needs its own
            // test instead of EXPECT_NEAR.
            if (std::isnan(value)) {
                EXPECT_TRUE(std::isnan(got)) << c.name << ": " << label_of(effect) << " should be left unwritten";
            } else {
                EXPECT_NEAR(got, value, 1e-7) << c.name << ": " << label_of(effect);
            }
        }
    }
}

// Counts above MaxAltOrder take the weight of MaxAltOrder; the in-out star has no cap.
TEST(DigraphChangeStatsCases, CountsAboveTheCapUseTheLastWeight) {
    // Receiver 1 has in-degree 4; 0->k->1 for k = 2..5 gives T[0][1] = 4.
    Small s(7, 2.0f, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 6}, {6, 1}}, {});
    // The constructor has already counted with the default cap. Parameters and statistics are
    // computed again so that the values before and after the toggle come from the same model
    // settings.
    s.model.maxAltOrder = 2;
    param_vector_fill(s.model, s.params);
    digraph_stats_all(s.ctx(), s.A, s.B, s.cross);
    StatVector change(s.model.counts.total());
    digraph_change_stats(s.ctx(), s.A, s.B, change, {0, 1, true, true});
    // λ (1 - w(2)) = 2 x (1 - 1/4) for counts 4 and 5.
    EXPECT_DOUBLE_EQ(change[s.position(DEff::AinSA)], 1.5);
    EXPECT_DOUBLE_EQ(change[s.position(DEff::ATTA)], 1.5);
    // Copied out now because the recount below overwrites the stored statistics. The uncapped star
    // is checked against this difference and not against a fixed number.
    const double before = s.stat(DEff::AinAoutSA);
    const double expected = change[s.position(DEff::AinAoutSA)];
    add_tie(s.A, 0, 1);
    digraph_stats_all(s.ctx(), s.A, s.B, s.cross);
    EXPECT_NEAR(expected, s.stat(DEff::AinAoutSA) - before, 1e-12);
}

TEST(DigraphChangeStatsCases, SumIsZeroWithZeroParameters) {
    Rng rng;
    rng.seed(8);
    ModelOptions o;
    // Parameters are drawn from [-scale, scale], so scale 0 makes each of them zero while all
    // effects stay in the model.
    o.paramScale = 0.0;
    World w = random_world(rng, 8, 0.3, 0.3, o);
    StatVector change(w.model.counts.total());
    // Both blocks are covered, and arcs already present are skipped because the toggle describes
    // an addition.
    for (bool inA : {true, false})
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j)
                if (i != j && !(inA ? w.A : w.B).has(i, j)) {
                    // The return value is the sum of parameter times change. Exact equality holds
                    // because zero times a finite change is zero; an infinite or NaN change would
                    // turn the sum into NaN and fail here.
                    EXPECT_EQ(digraph_change_stats(w.ctx(), w.A, w.B, change, {i, j, inA, true}), 0.0);
                }
}

// Statistics expected for network A alone; the test leaves B empty and uses λ = 2.
struct StatCase {
    const char* name;
    int n;
    Arcs arcsA;
    std::vector<std::pair<Effect, double>> expected;
};

TEST(DigraphStatsCases, HandCheckedStatistics) {
    // In the 3-cycle each actor has one arc in and one out to different actors, giving 3 mixed
    // 2-stars; in the mutual dyad both arcs join the same two actors, so there are none. For two
    // arcs into one actor, the first adds 0 to AinSA and the second 2 x (1 - 1/2) = 1.
    const std::vector<StatCase> cases = {
        {"empty network", 6, {},
         {{DEff::ArcA, 0}, {DEff::IsoA, 6}, {DEff::SinkA, 0}, {DEff::SourceA, 0}, {DEff::AinSA, 0},
          {DEff::AoutSA, 0}, {DEff::AinAoutSA, 0}, {DEff::ATTA, 0}, {DEff::A2PTA, 0}, {DEff::A2PDA, 0},
          {DEff::IsoAB, 6}, {DFam::CovariateArcA, 0}, {DFam::SenderContA, 0}}},
        {"one arc", 6, {{0, 1}},
         {{DEff::SinkA, 1}, {DEff::SourceA, 1}, {DEff::IsoA, 4}, {DEff::AinSA, 0}, {DEff::IsoAB, 4},
          {DFam::CovariateArcA, 1.5}}},
        {"two arcs into one actor", 6, {{0, 2}, {1, 2}}, {{DEff::AinSA, 1.0}, {DEff::InStar2A, 1}, {DEff::A2PUA, 1.0}}},
        {"3-cycle", 5, {{0, 1}, {1, 2}, {2, 0}},
         {{DEff::C030A, 1}, {DEff::T030A, 0}, {DEff::MixedStar2A, 3}, {DEff::ATCA, 3.0}}},
        {"transitive triad", 5, {{0, 1}, {1, 2}, {0, 2}},
         {{DEff::T030A, 1}, {DEff::C030A, 0}, {DEff::MixedStar2A, 1}, {DEff::ATTA, 1.0}, {DEff::ATDA, 1.0},
          {DEff::ATUA, 1.0}}},
        {"mutual dyad", 4, {{0, 1}, {1, 0}}, {{DEff::ReciprocityA, 1}, {DEff::MixedStar2A, 0}}},
    };
    for (const StatCase& c : cases) {
        // B is empty here, so IsoAB equals IsoA: one arc among 6 actors leaves 4 isolates.
        Small s(c.n, 2.0f, c.arcsA, {});
        for (const auto& [effect, value] : c.expected)
            EXPECT_NEAR(s.stat(effect), value, 1e-9) << c.name << ": " << label_of(effect);
    }
}

// Every statistic of the full model sits where the parameter layout puts it: a model that
// holds only that one effect yields the same value at its own first position.
TEST(DigraphStatsLayout, EachEffectAloneGivesTheSameValue) {
    Rng rng;
    rng.seed(21);
    ModelOptions o;
    // The default options include every effect and two attributes of each kind, so second
    // attributes have positions to check too.
    World full = random_world(rng, 9, 0.35, 0.4, o);
    const StatVector all = full.all_stats();
    const auto layout = param_layout(full.model);
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    for (int p = 0; p < static_cast<int>(layout.size()); ++p) {
        const ParamEntry& e = layout[p];
        Model single = model_reset(NetworkKind::Directed);
        // The attribute counts stay as in the full model because the same data is used; only the
        // set of included effects shrinks.
        single.counts.binaryAttributes = full.model.counts.binaryAttributes;
        single.counts.continuousAttributes = full.model.counts.continuousAttributes;
        single.counts.categoricalAttributes = full.model.counts.categoricalAttributes;
        single.counts.covariateNetworks = full.model.counts.covariateNetworks;
        for (int f = 0; f < static_cast<int>(single.families.size()); ++f) {
            // The flag and value vectors keep their full length, so a family on the second
            // attribute can still be switched on by index below.
            single.families[f].include.assign(full.model.families[f].include.size(), 0);
            single.families[f].value.assign(full.model.families[f].value.size(), 0.0);
        }
        if (e.structural) {
            // Copying the whole entry carries over its λ, without which an alternating statistic
            // would differ.
            single.structural[e.effect] = full.model.structural[e.effect];
            // The slot is the effect's place among the structural effects of its block. The full
            // model's slot would lie outside a block that now holds one entry.
            single.structural[e.effect].slot = 0;
            single.counts.block(e.block).s = 1;
        } else {
            single.families[e.effect].include[e.attribute] = 1;
            // Setting the flag alone is not enough: the block sizes come from these counts, so the
            // one matching the family's kind has to be 1.
            BlockCounts& bc = single.counts.block(e.block);
            switch (e.kind) {
                case AttrKind::Binary: bc.b = 1; break;
                case AttrKind::Continuous: bc.c = 1; break;
                case AttrKind::Categorical: bc.k = 1; break;
                case AttrKind::Covariate: bc.v = 1; break;
            }
        }
        ParamVector params(single.counts.total(), 0.0);
        param_vector_fill(single, params);
        // Copies, because the count writes into the stats of the networks it is given, and full is
        // needed again for the next position.
        Digraph A = full.A, B = full.B;
        std::vector<double> cross;
        digraph_stats_all(StatContext{single, full.data, params}, A, B, cross);
        // The only entry of its block sits at index 0. The other blocks have size zero, so just
        // the block named by the entry is read.
        const double value = e.block == Block::A ? A.stats[0] : e.block == Block::B ? B.stats[0] : cross[0];
        const std::string label(e.structural ? cat.structural[e.effect].label : cat.families[e.effect].label);
        // Exact equality is intended: both runs do the same arithmetic on the same arcs, and only
        // the position differs.
        EXPECT_EQ(value, all[p]) << label << " attribute " << e.attribute << " at position " << p;
    }
}

// A missing continuous value (9999) adds nothing to the cross-network sender, receiver and
// exchange statistics, in the whole-network value and in its change.
TEST(DigraphStatsRepairs, MissingValueAddsNothingAcrossNetworks) {
    // Actor 0 missing, actor 1 has 2.5; arcs 0->1 and 1->0 in both networks.
    Small s(4, 2.0f, {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}, {}, {9999.0f, 2.5f});
    EXPECT_EQ(s.stat(DFam::MsenderAB), 2.5);    // arc 1->0 only
    EXPECT_EQ(s.stat(DFam::MreceiverAB), 2.5);  // arc 0->1 only
    EXPECT_EQ(s.stat(DFam::MExchangeAB), 2.5);
    EXPECT_EQ(s.stat(DFam::MExchangeBA), 2.5);
    EXPECT_EQ(s.stat(DFam::SenderContA), 2.5);
    // Both arcs join actor 0 to actor 1, so each sum involves the missing value and neither
    // contributes.
    EXPECT_EQ(s.stat(DFam::MsumAB), 0.0);  // the sum is 0 for a missing value
}

// The alternating in-out star stays finite for λ just above 1 and still equals the sum of
// its changes over the arcs.
TEST(DigraphStatsRepairs, InOutStarFiniteForLambdaNearOne) {
    // Every λ starts from the same seed and so gets the same target network.
    for (float lambda : {1.0001f, 1.01f, 1.2f, 2.0f, 5.0f}) {
        Rng rng;
        rng.seed(17);
        const int n = 12;
        // Serves only as a list of arcs to add, hence no room for statistics.
        Digraph target = random_digraph(rng, n, 0.4, 0);
        Small s(n, lambda, {}, {});
        double sum = 0.0;
        StatVector change(s.model.counts.total());
        const int p = s.position(DEff::AinAoutSA);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (!target.has(i, j)) continue;
                // The change has to be taken before add_tie, while the arc is still absent. Each
                // step then starts from the network the previous one left, and the changes add up
                // to the value of the finished network, as the empty one has value 0.
                digraph_change_stats(s.ctx(), s.A, s.B, change, {i, j, true, true});
                sum += change[p];
                add_tie(s.A, i, j);
            }
        digraph_stats_all(s.ctx(), s.A, s.B, s.cross);
        const double value = s.stat(DEff::AinAoutSA);
        ASSERT_TRUE(std::isfinite(value)) << "lambda " << lambda;
        // The tolerance grows with the value, since rounding errors from the many added changes
        // grow with their size.
        EXPECT_NEAR(value, sum, 1e-6 * (1.0 + std::fabs(value))) << "lambda " << lambda;
    }
}

// With λ just above 1 and mutual degrees near 90, (λ-2)/(λ-1) to the mutual degree
// overflows and the power of 1 - 1/λ beside it underflows; the change stays finite and
// equal to the difference of the whole-network values.
TEST(DigraphStatsRepairs, InOutStarChangeFiniteForLargeMutualDegree) {
    // All 8010 ordered pairs except 0->1 are arcs, so actors 0 and 1 each have 88 mutual partners
    // before the toggle and 89 after. For λ = 1.0001 the ratio (λ-2)/(λ-1) is about -9999, and its
    // 88th power is near 10^352, beyond the range of a double. For λ = 1.001 the power is near
    // 10^264 and still fits.
    const int n = 90;
    Arcs all;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && !(i == 0 && j == 1)) all.push_back({i, j});
    for (float lambda : {1.0001f, 1.001f, 3.0f}) {
        Small s(n, lambda, all, {});
        const int p = s.position(DEff::AinAoutSA);
        const double before = s.stat(DEff::AinAoutSA);
        StatVector change(s.model.counts.total());
        digraph_change_stats(s.ctx(), s.A, s.B, change, {0, 1, true, true});
        add_tie(s.A, 0, 1);
        digraph_stats_all(s.ctx(), s.A, s.B, s.cross);
        const double after = s.stat(DEff::AinAoutSA);
        // Both finiteness checks stop the test before the comparison, where an infinite value
        // would make the tolerance or the difference meaningless.
        ASSERT_TRUE(std::isfinite(change[p])) << "lambda " << lambda;
        ASSERT_TRUE(std::isfinite(after)) << "lambda " << lambda;
        EXPECT_NEAR(change[p], after - before, 1e-9 * (1.0 + std::fabs(after))) << "lambda " << lambda;
    }
}

TEST(DigraphStatsAll, GrowsShortVectorsAndSkipsAbsentKinds) {
    Rng rng;
    rng.seed(5);
    ModelOptions o;
    o.binary = 0;
    o.continuous = 0;
    o.categorical = 0;
    o.covariates = 0;
    World w = random_world(rng, 7, 0.3, 0.3, o);
    Digraph A = w.A, B = w.B;
    // Empty vectors make the routine size all three outputs itself; the comparisons below check
    // length as well as content against the world's own count.
    A.stats.clear();
    B.stats.clear();
    std::vector<double> cross;
    digraph_stats_all(w.ctx(), A, B, cross);
    EXPECT_EQ(A.stats, w.A.stats);
    EXPECT_EQ(B.stats, w.B.stats);
    EXPECT_EQ(cross, w.cross);
    // With no attributes or covariates no family contributes, so this is the number of structural
    // effects in the cross-network block. It has to be updated when such an effect is added to or
    // removed from the catalogue.
    EXPECT_EQ(static_cast<int>(cross.size()), 30);
}

}  // namespace
