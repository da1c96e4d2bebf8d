// Parameter layout, vector fill and copy back, weights tables, the all-effects model and
// the parameter labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>

#include "core/rng.h"
#include "model_test_support.h"

namespace {

using section_text::Entry;

// Entry equality for the layout checks. Attribute and kind are compared for family entries only,
// because a structural entry belongs to no attribute and S() puts mere fillers there.
bool same_entry(const ParamEntry& a, const ParamEntry& b) {
    if (a.structural != b.structural || a.effect != b.effect || a.block != b.block) return false;
    return a.structural || (a.attribute == b.attribute && a.kind == b.kind);
}

// Expected structural entry. Attribute 0 and kind Binary are fillers that same_entry ignores.
ParamEntry S(int effect, Block block) { return ParamEntry{true, effect, 0, block, AttrKind::Binary}; }
// Expected family entry. All five fields count in same_entry, so the kind must match the kind the
// layout reports for the family.
ParamEntry F(int family, int attribute, Block block, AttrKind kind) {
    return ParamEntry{false, family, attribute, block, kind};
}

// Names an entry in failure messages. The effect number indexes the structural table or the family
// table depending on the structural flag, so the same number means different things in the two
// cases.
std::string describe(const Model& m, const ParamEntry& e) {
    const Catalogue& cat = catalogue(m.kind);
    if (e.structural) return std::string(cat.structural[e.effect].label);
    return std::string(cat.families[e.effect].label) + "(" + std::to_string(e.attribute) + ")";
}

// Compares the layout position by position. The size assertion has to come first, since the loop
// indexes `expected` by positions of `got`; when it fails, it leaves this helper only and the
// calling test goes on.
void expect_layout(const Model& m, const std::vector<ParamEntry>& expected) {
    std::vector<ParamEntry> got = param_layout(m);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t p = 0; p < got.size(); ++p) {
        EXPECT_TRUE(same_entry(got[p], expected[p]))
            << "position " << p << ": " << describe(m, got[p]) << " instead of " << describe(m, expected[p]);
    }
}

// The example model: EdgeA, TriangleA, AS-A, EdgeB and EdgeAB; two binary attributes,
// ActivityA for attribute 1, T3uA for attributes 0 and 1.
Model layout_example() { return read_section(NetworkKind::Undirected, layout_example_text()); }

// Block A holds three structural and three binary positions, so nA() is 6; one position each for B
// and AB makes 8. Inside a block the structural effects come first, then the families, with the
// attribute running fastest: T3uA(0), T3uA(1), ActivityA(1).
TEST(ParamLayout, CatalogueExample) {
    Model m = layout_example();
    EXPECT_EQ(m.counts.A.s, 3);
    EXPECT_EQ(m.counts.A.b, 3);
    EXPECT_EQ(m.counts.nA(), 6);
    EXPECT_EQ(m.counts.total(), 8);
    expect_layout(m, {S(idx(UEff::EdgeA), Block::A), S(idx(UEff::TriangleA), Block::A),
                      S(idx(UEff::ASA), Block::A), F(idx(UFam::T3uA), 0, Block::A, AttrKind::Binary),
                      F(idx(UFam::T3uA), 1, Block::A, AttrKind::Binary),
                      F(idx(UFam::ActivityA), 1, Block::A, AttrKind::Binary), S(idx(UEff::EdgeB), Block::B),
                      S(idx(UEff::EdgeAB), Block::AB)});
    // Starts from 99 so that a position the fill skipped would show up in the comparison.
    ParamVector v(8, 99.0);
    param_vector_fill(m, v);
    EXPECT_EQ(v, (ParamVector{-1.0, 0.5, 0.25, 0.9, 1.9, 1.1, -2.0, 1.5}));
    // Orders 0 to 100 take 101 entries. The entry for order 1 is 1 - 1/lambda, which is 0.5 for
    // lambda 2.
    ASSERT_EQ(m[UEff::ASA].weights.size(), 101u);
    EXPECT_FLOAT_EQ(m[UEff::ASA].weights[1], 0.5f);
}

// With nothing of B in the model, the offset of AB is nA() + nB() = 2 + 0, so ArcAB takes position
// 2 and no gap is left for the empty block.
TEST(ParamLayout, EmptyBlockBPutsCrossNetworkRightAfterA) {
    std::vector<Entry> e(idx(DEff::Count));
    e[idx(DEff::ArcA)] = on(-1.0);
    e[idx(DEff::ReciprocityA)] = on(2.0);
    e[idx(DEff::ArcAB)] = on(3.0);
    e[idx(DEff::ATUBAB)] = on(4.0, 2.0f);
    Model m = read_section(NetworkKind::Directed, section_text::structural(NetworkKind::Directed, e) +
                                                      "Attributes 0\nCovariates 0\n");
    EXPECT_EQ(m.counts.nB(), 0);
    EXPECT_EQ(m.counts.offset(Block::AB), 2);
    ParamVector v(4);
    param_vector_fill(m, v);
    EXPECT_EQ(v, (ParamVector{-1.0, 2.0, 3.0, 4.0}));
    expect_layout(m, {S(idx(DEff::ArcA), Block::A), S(idx(DEff::ReciprocityA), Block::A),
                      S(idx(DEff::ArcAB), Block::AB), S(idx(DEff::ATUBAB), Block::AB)});
}

// Two continuous attributes are read but Single SumA is on for attribute 1 alone, so attribute 0
// gets no position. The order is still by block: the family value 5 of A comes before the
// structural value 1 of B, which comes before the covariate value 6 of B.
TEST(ParamLayout, FamilyOnForNoAttributeTakesNoPosition) {
    SectionSpec s;
    s.structural.resize(idx(DEff::Count));
    s.structural[idx(DEff::ArcB)] = on(1.0);
    s.continuousOn = s.covariatesOn = true;
    s.continuous.assign(2, std::vector<Entry>(24));
    s.continuous[1][2] = on(5.0);  // Single SumA(1)
    s.covariates.assign(1, std::vector<Entry>(3));
    s.covariates[0][1] = on(6.0);  // Covariate ArcB(0)
    Model m = read_section(NetworkKind::Directed, section(NetworkKind::Directed, s));
    expect_layout(m, {F(idx(DFam::SingleSumA), 1, Block::A, AttrKind::Continuous), S(idx(DEff::ArcB), Block::B),
                      F(idx(DFam::CovariateArcB), 0, Block::B, AttrKind::Covariate)});
    ParamVector v(3);
    param_vector_fill(m, v);
    EXPECT_EQ(v, (ParamVector{5.0, 1.0, 6.0}));
}

// The example needs 8 positions. A vector one too short is refused by the fill and one too long by
// the copy back, so neither accepts a size that is merely large enough.
TEST(ParamVector, SizeMismatchIsRejected) {
    Model m = layout_example();
    ParamVector tooShort(7);
    EXPECT_THROW(param_vector_fill(m, tooShort), RunError);
    EXPECT_THROW(param_vector_copy_back(m, ParamVector(9)), RunError);
}

// Both cases size the vector to the counts' own total, so the size check passes and the throw has
// to come from comparing the slots with the counts.
TEST(ParamVector, SlotsDisagreeingWithCountsAreRejected) {
    Model m = layout_example();
    // The total drops from 8 to 7, while the include flags still describe three binary effects.
    m.counts.A.b = 2;  // three binary effects of A are flagged
    ParamVector v(static_cast<std::size_t>(m.counts.total()));
    EXPECT_THROW(param_vector_fill(m, v), RunError);
    // A fresh model, so that the altered binary count of the first case cannot cause the second
    // throw.
    m = layout_example();
    m[UEff::TriangleB].slot = 5;  // block B has one structural position
    v.assign(static_cast<std::size_t>(m.counts.total()), 0.0);
    EXPECT_THROW(param_vector_fill(m, v), RunError);
}

// The estimates stand in layout order: three structural values of A, T3uA for attributes 0 and 1,
// ActivityA for attribute 1, then EdgeB and EdgeAB. Filling again afterwards must give back the
// same vector exactly, since values are only copied.
TEST(ParamVector, CopyBackRoundTrip) {
    Model m = layout_example();
    ParamVector v(8);
    param_vector_fill(m, v);
    ParamVector estimates{-1.25, 0.75, 0.125, 2.5, -3.5, 0.0625, -0.5, 7.0};
    param_vector_copy_back(m, estimates);
    EXPECT_DOUBLE_EQ(m[UEff::EdgeA].value, -1.25);
    EXPECT_DOUBLE_EQ(m[UEff::ASA].value, 0.125);
    EXPECT_DOUBLE_EQ(m[UFam::T3uA].value[0], 2.5);
    EXPECT_DOUBLE_EQ(m[UFam::T3uA].value[1], -3.5);
    EXPECT_DOUBLE_EQ(m[UFam::ActivityA].value[1], 0.0625);
    EXPECT_DOUBLE_EQ(m[UEff::EdgeB].value, -0.5);
    EXPECT_DOUBLE_EQ(m[UEff::EdgeAB].value, 7.0);
    // Effects outside the model keep their values.
    EXPECT_DOUBLE_EQ(m[UFam::ActivityA].value[0], 0.4);
    ParamVector again(8);
    param_vector_fill(m, again);
    EXPECT_EQ(again, estimates);
}

// ---------------------------------------------------------------------------------------

TEST(AltWeights, Tables) {
    // With lambda 1 the base 1 - 1/lambda is 0, so every power from order 1 up is 0; entry 0 is
    // stored as 0 as well, for any lambda.
    AltWeights one = alt_weights_create(1.0f, 100);
    ASSERT_EQ(one.size(), 101u);
    for (float w : one) EXPECT_EQ(w, 0.0f);

    AltWeights two = alt_weights_create(2.0f, 100);
    EXPECT_EQ(two[0], 0.0f);
    // Powers of one half down to 2^-100 are exact in single precision, so equality can be strict
    // here.
    for (int k = 1; k <= 100; ++k) EXPECT_EQ(two[k], static_cast<float>(std::ldexp(1.0, -k))) << k;

    AltWeights three = alt_weights_create(3.0f, 10);
    ASSERT_EQ(three.size(), 11u);
    for (int k = 1; k <= 10; ++k) {
        // The expected entry is a power taken in double precision and rounded once to float.
        // Strict equality holds the table to that order of computation; rounding at every step
        // could end on a neighbouring float.
        EXPECT_EQ(three[k], static_cast<float>(std::pow(1.0 - 1.0 / 3.0, k))) << k;
    }
}

TEST(AltWeights, Lookup) {
    // Lookup rules at the ends of the table: an order of 0 or less gives 1, although entry 0 of
    // the table holds 0, and an order above the maximum gives the last entry, so 101 and 150 both
    // read two[100].
    AltWeights two = alt_weights_create(2.0f, 100);
    struct Case {
        int k;
        float expected;
    };
    for (Case c : {Case{0, 1.0f}, Case{-1, 1.0f}, Case{-50, 1.0f}, Case{1, 0.5f}, Case{3, 0.125f},
                   Case{100, two[100]}, Case{101, two[100]}, Case{150, two[100]}}) {
        EXPECT_EQ(alt_weight(c.k, two, 100), c.expected) << c.k;
    }
}

TEST(AltWeights, LambdaZeroAndSmallLambdasStayDefined) {
    // With lambda 0 the base 1 - 1/0 is minus infinity, so odd orders give minus infinity and even
    // orders plus infinity. The table must carry these values rather than fail.
    AltWeights zero = alt_weights_create(0.0f, 6);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(zero[0], 0.0f);
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(zero[k], k % 2 ? -inf : inf) << k;
    // 1 - 1/0.1 = -9: (-9)^100 lies far beyond single precision.
    AltWeights small = alt_weights_create(0.1f, 100);
    EXPECT_EQ(small[100], inf);
    EXPECT_EQ(small[99], -inf);
    // The expected value starts from 0.1f widened to double, not from 0.1, because lambda is
    // stored in single precision.
    EXPECT_FLOAT_EQ(small[1], static_cast<float>(1.0 - 1.0 / static_cast<double>(0.1f)));
    // A maximum order of zero or below still leaves entry 0, so the table is never empty.
    EXPECT_EQ(alt_weights_create(2.0f, 0).size(), 1u);
    EXPECT_EQ(alt_weights_create(2.0f, -5).size(), 1u);
}

// ATA and ASB are given the same value and lambda and differ only in being on or off, so the
// missing table of ASB is due to its flag alone.
TEST(AltWeights, FillBuildsTablesOfEffectsInTheModelOnly) {
    std::vector<Entry> e(idx(UEff::Count));
    e[idx(UEff::ATA)] = on(0.5, 3.0f);
    e[idx(UEff::ASB)] = off(0.5, 3.0f);
    Model m = read_section(NetworkKind::Undirected, section_text::structural(NetworkKind::Undirected, e) +
                                                        "Attributes 0\nCovariates 0\n");
    // Set before the fill because the table length is taken from it then: orders 0 to 20 make 21
    // entries.
    m.maxAltOrder = 20;
    ParamVector v(1);
    param_vector_fill(m, v);
    ASSERT_EQ(m[UEff::ATA].weights.size(), 21u);
    // Order 2 with lambda 3 is (2/3)^2 = 4/9; after lambda changes to 2 the same entry becomes
    // (1/2)^2 = 0.25.
    EXPECT_FLOAT_EQ(m[UEff::ATA].weights[2], static_cast<float>(4.0 / 9.0));
    EXPECT_TRUE(m[UEff::ASB].weights.empty());
    // A new table every time: a changed lambda is picked up by the next fill.
    m[UEff::ATA].lambda = 2.0f;
    param_vector_fill(m, v);
    EXPECT_FLOAT_EQ(m[UEff::ATA].weights[2], 0.25f);
}

// ---------------------------------------------------------------------------------------

TEST(ModelReset, BothKinds) {
    for (NetworkKind kind : {NetworkKind::Undirected, NetworkKind::Directed}) {
        Model m = model_reset(kind);
        const Catalogue& cat = catalogue(kind);
        EXPECT_EQ(m.kind, kind);
        EXPECT_EQ(m.maxAltOrder, 100);
        ASSERT_EQ(m.structural.size(), cat.structural.size());
        ASSERT_EQ(m.families.size(), cat.families.size());
        for (std::size_t e = 0; e < m.structural.size(); ++e) {
            // Slot -1 marks an effect that is not in the model.
            EXPECT_EQ(m.structural[e].slot, -1);
            EXPECT_EQ(m.structural[e].value, 0.0);
            // Reset gives lambda 2 to the alternating cross-network effects of the directed kind
            // only. Every other effect starts at 0, including the alternating cross-network ones
            // of the undirected kind.
            bool crossAlternating = kind == NetworkKind::Directed && cat.structural[e].block == Block::AB &&
                                    cat.structural[e].alternating;
            EXPECT_EQ(m.structural[e].lambda, crossAlternating ? 2.0f : 0.0f) << cat.structural[e].label;
        }
        for (const FamilyEffect& f : m.families) {
            // A family holds one flag and one value per attribute, so both lists stay empty until
            // the number of attributes is known.
            EXPECT_TRUE(f.include.empty());
            EXPECT_TRUE(f.value.empty());
        }
        EXPECT_EQ(m.counts.total(), 0);
        EXPECT_EQ(m.counts.binaryAttributes + m.counts.continuousAttributes + m.counts.categoricalAttributes +
                      m.counts.covariateNetworks,
                  0);
    }
}

// Starts from a section with effects both in and out, so the test can show that putting everything
// in renumbers the slots and repairs zero lambdas while keeping the values, even of effects that
// were out.
TEST(ModelAssignAll, ThreeBinaryAttributesUndirected) {
    SectionSpec s;
    s.structural.resize(idx(UEff::Count));
    s.structural[idx(UEff::TriangleA)] = on(0.5);
    s.structural[idx(UEff::ASA)] = off(0.3, 0.0f);  // lambda 0 becomes 2
    s.structural[idx(UEff::ATBAB)] = off(0.2, 3.0f);  // a set lambda stays
    s.structural[idx(UEff::ATABA)] = off(0.1, 0.0f);
    s.binaryOn = true;
    // Each binary attribute has 22 entries: 10 families of A, 10 of B and 2 of AB. Three
    // attributes therefore give the counts 30, 30 and 6 below.
    s.binary.assign(3, std::vector<Entry>(22));
    // Indexes in the spec follow the reading order of the section, which is not the order of the
    // layout: T3uA is read tenth but comes first among the binary families of A in the layout.
    s.binary[2][9] = on(0.75);  // T3uA(2)
    s.binary[0][1] = off(-0.5);  // Interaction-A(0), out
    Model m = read_section(NetworkKind::Undirected, section(NetworkKind::Undirected, s));
    model_assign_all(m);
    EXPECT_EQ(m.counts.A.s, 8);
    EXPECT_EQ(m.counts.B.s, 8);
    EXPECT_EQ(m.counts.AB.s, 9);
    EXPECT_EQ(m.counts.A.b, 30);
    EXPECT_EQ(m.counts.B.b, 30);
    EXPECT_EQ(m.counts.AB.b, 6);
    EXPECT_EQ(m.counts.A.c + m.counts.A.k + m.counts.A.v, 0);
    // Slots count within a block, so for A they equal the effect id, for B they start again at 0
    // with EdgeB, and the last of the nine AB effects gets 8.
    EXPECT_EQ(m[UEff::TriangleA].slot, idx(UEff::TriangleA));
    EXPECT_EQ(m[UEff::EdgeB].slot, 0);
    EXPECT_EQ(m[UEff::ATBAB].slot, 8);
    EXPECT_FLOAT_EQ(m[UEff::ASA].lambda, 2.0f);
    EXPECT_FLOAT_EQ(m[UEff::ATABA].lambda, 2.0f);
    EXPECT_FLOAT_EQ(m[UEff::ATBAB].lambda, 3.0f);

    // Block A's binary group follows vector order family by family.
    std::vector<ParamEntry> layout = param_layout(m);
    ASSERT_EQ(layout.size(), static_cast<std::size_t>(8 + 30 + 8 + 30 + 9 + 6));
    // The 30 binary positions after the 8 structural ones run three attributes per family. For j =
    // 7 the family is T3uA + 2 and the attribute is 1.
    for (int j = 0; j < 30; ++j) {
        const ParamEntry& e = layout[8 + j];
        EXPECT_FALSE(e.structural);
        EXPECT_EQ(e.effect, idx(UFam::T3uA) + j / 3) << j;
        EXPECT_EQ(e.attribute, j % 3) << j;
    }
    // Values stay as they were.
    ParamVector v(layout.size());
    param_vector_fill(m, v);
    // The first number is a structural position of A, equal to the effect id. Family positions are
    // 8 + 3 x family + attribute: T3uA(2) is at 8 + 0 + 2 = 10 and Interaction-A(0) at 8 + 24 =
    // 32.
    EXPECT_DOUBLE_EQ(v[idx(UEff::TriangleA)], 0.5);
    EXPECT_DOUBLE_EQ(v[8 + 2], 0.75);
    EXPECT_DOUBLE_EQ(v[8 + 8 * 3], -0.5);  // Interaction-A(0): ninth family of A
}

TEST(ModelAssignAll, DirectedEveryKind) {
    Model m = model_reset(NetworkKind::Directed);
    // The attribute counts are set by hand and no section is read, so the flag and value lists are
    // still empty here and assigning all effects has to size them itself.
    m.counts.binaryAttributes = 1;
    m.counts.continuousAttributes = 2;
    m.counts.categoricalAttributes = 3;
    m.counts.covariateNetworks = 2;
    m[DEff::ATTABA].lambda = 0.0f;  // a section may set a cross-network lambda to 0
    model_assign_all(m);
    // Expected counts per block in the order A, B, AB. Each is families times attributes: 8
    // continuous families for 2 attributes give 16, 4 categorical families for 3 attributes give
    // 12, and one covariate family for 2 networks gives 2.
    const int s[3] = {24, 24, 30}, b[3] = {8, 8, 6}, c[3] = {16, 16, 16}, k[3] = {12, 12, 12}, v[3] = {2, 2, 2};
    for (Block blk : {Block::A, Block::B, Block::AB}) {
        const BlockCounts& bc = m.counts.block(blk);
        // Relies on the enumerators A, B and AB having the values 0, 1 and 2.
        const int i = static_cast<int>(blk);
        EXPECT_EQ(bc.s, s[i]);
        EXPECT_EQ(bc.b, b[i]);
        EXPECT_EQ(bc.c, c[i]);
        EXPECT_EQ(bc.k, k[i]);
        EXPECT_EQ(bc.v, v[i]);
    }
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    for (std::size_t e = 0; e < m.structural.size(); ++e) {
        if (cat.structural[e].alternating) {
            EXPECT_NE(m.structural[e].lambda, 0.0f) << cat.structural[e].label;
        }
    }
    EXPECT_FLOAT_EQ(m[DEff::ATTABA].lambda, 2.0f);
    // Starts from 1.0 so that the zeros checked below prove that the fill wrote every position.
    ParamVector p(static_cast<std::size_t>(m.counts.total()), 1.0);
    param_vector_fill(m, p);
    for (double x : p) EXPECT_EQ(x, 0.0);
    for (const StructuralEffect& e : m.structural) {
        // A lambda left at 0 would put infinities into the table, so this also confirms that every
        // alternating effect got a usable lambda before the fill.
        for (float w : e.weights) EXPECT_TRUE(std::isfinite(w));
    }
}

TEST(ModelAssignAll, NoAttributesLeavesTheirCountsAlone) {
    Model m = model_reset(NetworkKind::Undirected);
    model_assign_all(m);
    // Without attributes only the structural effects remain: 8 of A, 8 of B and 9 of AB.
    EXPECT_EQ(m.counts.total(), 25);
    EXPECT_EQ(param_layout(m).size(), 25u);
}

// ---------------------------------------------------------------------------------------

TEST(ParamEntryLabel, StructuralAndFamilies) {
    const AttributeData data = example_attribute_names();
    Model d = model_reset(NetworkKind::Directed);
    Model u = model_reset(NetworkKind::Undirected);
    struct Case {
        // Held by reference, so both models must outlive the table of cases.
        const Model& model;
        ParamEntry entry;
        const char* label;
    };
    for (const Case& c : {
             Case{d, S(idx(DEff::ATTA), Block::A), "AT-T-A"},
             Case{d, F(idx(DFam::SenderA), 0, Block::A, AttrKind::Binary), "Sender-A-sex"},
             Case{d, F(idx(DFam::MrbmAB), 1, Block::AB, AttrKind::Binary), "mrbm-club"},
             Case{d, F(idx(DFam::MutualSumB), 0, Block::B, AttrKind::Continuous),
                  "Mutual SumB of Continuous Attr-age"},
             Case{d, F(idx(DFam::MatchingReciprocityAB), 0, Block::AB, AttrKind::Categorical),
                  "Matching ReciprocityAB-dept"},
             Case{d, F(idx(DFam::CovariateArcAB), 0, Block::AB, AttrKind::Covariate), "Covariate ArcAB-distance"},
             Case{u, S(idx(UEff::IsolatesAB), Block::AB), "isolatesAB"},
             Case{u, F(idx(UFam::ActivityAB), 1, Block::AB, AttrKind::Binary), "Activity-club"},
             Case{u, F(idx(UFam::T3uA), 7, Block::A, AttrKind::Binary), "T3uA-"},  // no such name
         }) {
        // A structural label stands alone, while a family label is followed by a hyphen and the
        // attribute's name. Which name list is used depends on the kind. An attribute number
        // without a name, such as 7 here, leaves the label ending at the hyphen instead of
        // failing.
        EXPECT_EQ(param_entry_label(c.model, c.entry, data), c.label);
    }
}

// ---------------------------------------------------------------------------------------
// Property: random model sections read back exactly, and the layout, fill and copy back
// agree with a layout built independently from the section's flags.

struct RandomSection {
    NetworkKind kind;
    // The spec is what the checks compare against; the text is the same section written out with
    // scattered white space, and it is all that the reader under test gets besides the kind.
    SectionSpec spec;
    std::string text;
};

// An integer draw gives a multiple of 1/1024, which a double holds exactly; a draw of 17408 gives
// 1.0.
double draw_value(Rng& rng) { return (rng.next() - 16384) / 1024.0; }

Entry draw_entry(Rng& rng) {
    // Half of the draws put the effect in. Flag 2 is included because only 1 may count as in; any
    // other number has to leave the effect out.
    static const int flags[] = {0, 1, 1, 2};
    // Lambda starts at 1, which keeps it away from 0 and the infinite weights that would follow.
    // The draws inside the braces are made from left to right, so a seed gives the same entry each
    // time.
    return Entry{flags[rng_mod(rng, 4)], draw_value(rng), 1.0f + static_cast<float>(rng.next()) / 8192.0f};
}

// Draws one list of entries per attribute, in the reading order of the section. A count of 0 gives
// an empty list, which stands for a kind that is switched on without attributes.
std::vector<std::vector<Entry>> draw_attributes(Rng& rng, int count, int perAttribute) {
    std::vector<std::vector<Entry>> out(static_cast<std::size_t>(count));
    for (auto& a : out) {
        for (int j = 0; j < perAttribute; ++j) a.push_back(draw_entry(rng));
    }
    return out;
}

// Spaces between tokens become line ends or blank lines at random (path lines kept).
std::string shuffle_white_space(const std::string& text, Rng& rng) {
    std::istringstream lines(text);
    std::string line, out;
    while (std::getline(lines, line)) {
        // A path takes the whole line, so breaking it at a space would change what is read. Other
        // lines may break at any space.
        if (line.rfind("File ", 0) != 0) {
            for (char& c : line) {
                if (c == ' ' && rng_mod(rng, 2)) c = '\n';
            }
        }
        // getline dropped the line end, so it is put back here, with a blank line after it in one
        // of four cases.
        out += line + (rng_mod(rng, 4) ? "\n" : "\n\n");
    }
    return out;
}

// The sequence of draws fixes the sections a seed produces: adding, removing or moving a draw
// changes all that follow in the run.
RandomSection draw_section(Rng& rng) {
    RandomSection r;
    r.kind = rng_mod(rng, 2) ? NetworkKind::Directed : NetworkKind::Undirected;
    const Catalogue& cat = catalogue(r.kind);
    SectionSpec& s = r.spec;
    s.structuralOn = rng_mod(rng, 10) != 0;
    for (std::size_t e = 0; e < cat.structural.size(); ++e) s.structural.push_back(draw_entry(rng));
    // The entries are drawn first and dropped afterwards when the switch is off, so the spec
    // matches a section without structural lines and expected_layout finds none.
    if (!s.structuralOn) s.structural.clear();
    s.attributesOn = rng_mod(rng, 5) != 0;
    if (s.attributesOn) {
        s.binaryOn = rng_mod(rng, 3) != 0;
        s.continuousOn = rng_mod(rng, 3) != 0;
        s.categoricalOn = rng_mod(rng, 3) != 0;
        // Between 0 and 3 attributes, so a kind that is on but empty is covered too. The binary
        // count of 22 is the same for both network kinds, whereas the other two kinds take theirs
        // from the catalogue.
        if (s.binaryOn) s.binary = draw_attributes(rng, rng_mod(rng, 4), 22);
        if (s.continuousOn) s.continuous = draw_attributes(rng, rng_mod(rng, 4), static_cast<int>(cat.readingOrder[1].size()));
        if (s.categoricalOn) s.categorical = draw_attributes(rng, rng_mod(rng, 4), static_cast<int>(cat.readingOrder[2].size()));
    }
    s.covariatesOn = rng_mod(rng, 2) != 0;
    if (s.covariatesOn) s.covariates = draw_attributes(rng, rng_mod(rng, 3), 3);
    r.text = shuffle_white_space(section(r.kind, s), rng);
    return r;
}

// Returns a reference into the spec, which must therefore outlive its use.
const std::vector<std::vector<Entry>>& spec_entries(const SectionSpec& s, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return s.binary;
        case AttrKind::Continuous: return s.continuous;
        case AttrKind::Categorical: return s.categorical;
        case AttrKind::Covariate: return s.covariates;
    }
    return s.binary;
}

// The flag and value the section gave family f for attribute i.
std::map<std::pair<int, int>, Entry> family_entries(const RandomSection& r) {
    std::map<std::pair<int, int>, Entry> out;
    const Catalogue& cat = catalogue(r.kind);
    for (AttrKind kind : {AttrKind::Binary, AttrKind::Continuous, AttrKind::Categorical, AttrKind::Covariate}) {
        const auto& entries = spec_entries(r.spec, kind);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::size_t j = 0;
            // Translates from reading order to catalogue order: j walks the entries as the section
            // lists them, while the key uses the catalogue's family number f. Without this the
            // expected layout would mix up families.
            for (int f : cat.readingOrder[static_cast<int>(kind)]) out[{f, static_cast<int>(i)}] = entries[i][j++];
        }
    }
    return out;
}

// The layout built straight from the section: per block the structural effects in
// catalogue order, then per kind the families in catalogue order, attributes inside.
std::vector<ParamEntry> expected_layout(const RandomSection& r) {
    const Catalogue& cat = catalogue(r.kind);
    auto fam = family_entries(r);
    std::vector<ParamEntry> out;
    for (Block b : {Block::A, Block::B, Block::AB}) {
        for (std::size_t e = 0; e < r.spec.structural.size(); ++e) {
            // The loop runs over the spec, not the catalogue, so a section with its structural
            // part off adds nothing. Flag 2 counts as out.
            if (cat.structural[e].block == b && r.spec.structural[e].flag == 1) out.push_back(S(static_cast<int>(e), b));
        }
        for (AttrKind kind : {AttrKind::Binary, AttrKind::Continuous, AttrKind::Categorical, AttrKind::Covariate}) {
            for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
                if (cat.families[f].kind != kind || cat.families[f].block != b) continue;
                for (int i = 0; i < static_cast<int>(spec_entries(r.spec, kind).size()); ++i) {
                    if (fam.at({f, i}).flag == 1) out.push_back(F(f, i, b, kind));
                }
            }
        }
    }
    return out;
}

TEST(ModelProperty, RandomSectionsReadBackAndLayOutConsistently) {
    Rng rng;
    // A fixed seed makes a failing trial repeatable; the trace gives its number.
    rng.seed(20240611u);
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        RandomSection r = draw_section(rng);
        Model m = read_section(r.kind, r.text);
        const Catalogue& cat = catalogue(r.kind);

        // Structural fields and slots.
        int slots[3] = {0, 0, 0};
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            const StructuralEffect& got = m.structural[e];
            // With the structural part off nothing was read, so every effect must still be as the
            // reset left it.
            if (!r.spec.structuralOn) {
                EXPECT_EQ(got.slot, -1);
                EXPECT_EQ(got.value, 0.0);
                continue;
            }
            const Entry& want = r.spec.structural[e];
            EXPECT_EQ(got.value, want.value);
            if (cat.structural[e].alternating) {
                EXPECT_EQ(got.lambda, want.lambda);
            }
            // The counter of the block advances only when the effect is in, because the other
            // branch does not touch it. Flags 1, 0, 1 within one block give slots 0, -1, 1.
            EXPECT_EQ(got.slot, want.flag == 1 ? slots[static_cast<int>(cat.structural[e].block)]++ : -1);
        }
        // Family fields.
        for (const auto& [key, want] : family_entries(r)) {
            const FamilyEffect& got = m.families[key.first];
            // Guards the indexing below, and shows that the reader sized the lists to the number
            // of attributes.
            ASSERT_LT(key.second, static_cast<int>(got.value.size()));
            EXPECT_EQ(got.value[key.second], want.value);
            EXPECT_EQ(got.in(key.second), want.flag == 1);
        }
        EXPECT_EQ(m.counts.binaryAttributes, static_cast<int>(r.spec.binary.size()));
        EXPECT_EQ(m.counts.covariateNetworks, static_cast<int>(r.spec.covariates.size()));

        // Layout against the independent construction; counts agree with it.
        std::vector<ParamEntry> expected = expected_layout(r);
        ASSERT_EQ(m.counts.total(), static_cast<int>(expected.size()));
        expect_layout(m, expected);
        std::vector<ParamEntry> layout = param_layout(m);
        for (std::size_t p = 0; p < layout.size(); ++p) {
            const Block b = layout[p].block;
            // Every position must lie in the range its block claims, from offset(b) up to but not
            // including offset(b) + size, so the offsets and the counts are checked against the
            // layout as well.
            EXPECT_GE(static_cast<int>(p), m.counts.offset(b));
            EXPECT_LT(static_cast<int>(p), m.counts.offset(b) + m.counts.block(b).size());
        }

        // Fill puts every value at its position; copy back returns changed values there
        // and leaves the rest.
        ParamVector v(layout.size());
        param_vector_fill(m, v);
        // Takes the model as a parameter and reads it at the time of the call, so the same lookup
        // serves again after the values have been changed and all effects put in.
        auto value_of = [&](const Model& model, const ParamEntry& e) {
            return e.structural ? model.structural[e.effect].value : model.families[e.effect].value[e.attribute];
        };
        for (std::size_t p = 0; p < layout.size(); ++p) EXPECT_EQ(v[p], value_of(m, layout[p]));
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            const StructuralEffect& eff = m.structural[e];
            if (cat.structural[e].alternating && eff.slot != -1) {
                ASSERT_EQ(eff.weights.size(), 101u);
                // One order is enough to tie the table to this effect's own lambda. Lambda is
                // widened to double before the division, as strict equality requires.
                EXPECT_EQ(eff.weights[7], static_cast<float>(std::pow(1.0 - 1.0 / eff.lambda, 7)));
            } else {
                // Effects that are out, or not alternating, get no table. The model is newly read
                // in each trial, so none can be left over from an earlier fill.
                EXPECT_TRUE(eff.weights.empty());
            }
        }
        Model before = m;
        ParamVector changed(v.size());
        // Adding the position makes most values differ from the old ones even where v[p] is 0, and
        // helps to expose values written to the wrong place. For v = 0.5 at position 3 the new
        // value is 4.
        for (std::size_t p = 0; p < v.size(); ++p) changed[p] = v[p] * 2.0 + static_cast<double>(p);
        param_vector_copy_back(m, changed);
        ParamVector again(v.size());
        param_vector_fill(m, again);
        EXPECT_EQ(again, changed);
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            if (m.structural[e].slot == -1) {
                // Only effects in the model may be written by the copy back; the snapshot shows
                // that the others kept their values.
                EXPECT_EQ(m.structural[e].value, before.structural[e].value);
            }
        }

        // Every effect in: each family for each attribute, values unchanged.
        model_assign_all(m);
        std::vector<ParamEntry> all = param_layout(m);
        std::size_t families = 0;
        for (const FamilyInfo& f : cat.families) {
            // A family takes one position per attribute of its kind, so a kind without attributes
            // adds nothing to the expected size.
            families += static_cast<std::size_t>(model_attribute_count(m, f.kind));
        }
        EXPECT_EQ(all.size(), cat.structural.size() + families);
        ParamVector full(all.size());
        param_vector_fill(m, full);
        // The model now holds the changed values for effects that were in and the section's values
        // for the rest, and each must turn up at its new position.
        for (std::size_t p = 0; p < all.size(); ++p) EXPECT_EQ(full[p], value_of(m, all[p]));
    }
}

}  // namespace

namespace {

TEST(ModelShape, StateThatWasNeverResetIsRejected) {
    Model blank;  // no records: every operation must refuse it rather than index past them
    // The text is a plausible structural section, so the refusal comes from the model having no
    // records to read into.
    TextReader in("Structural 1\nArcA 1 0.5\n", "config");
    MemoryConsole console;
    EXPECT_THROW(model_read_structural(in, blank, console.console()), RunError);
    EXPECT_THROW(param_layout(blank), RunError);
    ParamVector v;
    EXPECT_THROW(param_vector_fill(blank, v), RunError);
    EXPECT_THROW(model_assign_all(blank), RunError);
    // This model was reset, so here the entry is at fault: the undirected structural effects are
    // numbered 0 to 24, and 25 is one past the end.
    EXPECT_THROW(param_entry_label(model_reset(NetworkKind::Undirected), ParamEntry{true, 25}, AttributeData{}),
                 RunError);
}

}  // namespace
