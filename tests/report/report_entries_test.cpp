/*
 * Checks the list that report_entries makes from a model, its attribute data and an order of
 * structural effects, then the text helpers and the catalogue columns. The main check builds a
 * model with ModelBuilder, walks it in catalogue order and compares each entry with param_layout,
 * which serves as an independent account of the parameter vector. Small hand-built models then pin
 * exact positions, and spoiled ones must end in RunError. The last three tests need no model: they
 * cover name filling, value formatting and the label columns of both catalogues.
 */
#include "report/report_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "core/console.h"
#include "report_fixtures.h"

using namespace report_test;

namespace {

constexpr NetworkKind kKinds[] = {NetworkKind::Undirected, NetworkKind::Directed};

std::string kind_name(NetworkKind k) { return k == NetworkKind::Directed ? "directed" : "undirected"; }

// Covariate leaves the switch, so the final return serves covariate networks and every path
// returns a value. The index is not range-checked, and the view points into `data`, which has to
// outlive it.
std::string_view expected_name(const AttributeData& data, AttrKind kind, int a) {
    switch (kind) {
        case AttrKind::Binary: return data.table.binaryNames[a];
        case AttrKind::Continuous: return data.table.continuousNames[a];
        case AttrKind::Categorical: return data.table.categoricalNames[a];
        case AttrKind::Covariate: break;
    }
    return data.covariates[a].name;
}

// Walking in catalogue order visits positions 0, 1, 2, ... and each position holds what
// the parameter layout of the model says it holds.
void expect_agrees_with_layout(const Model& model, const AttributeData& data, const std::string& what) {
    const auto entries = report_entries(model, data, report_catalogue_order(model.kind));
    const auto layout = param_layout(model);
    // Equal sizes come first because the loop indexes `layout` by the entry's position; the check
    // that the position equals i then keeps that index in range. A failed ASSERT leaves only this
    // helper, so a calling loop carries on with its next model.
    ASSERT_EQ(entries.size(), layout.size()) << what;
    const Catalogue& cat = catalogue(model.kind);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ReportEntry& e = entries[i];
        ASSERT_EQ(e.position, static_cast<int>(i)) << what;
        const ParamEntry& p = layout[static_cast<std::size_t>(e.position)];
        ASSERT_EQ(e.structural, p.structural) << what << " at " << i;
        ASSERT_EQ(e.effect, p.effect) << what << " at " << i;
        ASSERT_EQ(e.block, p.block) << what << " at " << i;
        // The block position counts from the start of the entry's own block. With one parameter in
        // A and none in B, block AB starts at offset 1, so position 2 has block position 1.
        ASSERT_EQ(e.blockPosition, e.position - model.counts.offset(e.block)) << what << " at " << i;
        if (e.structural) {
            // Structural effects fill the front of their block, so the slot, which is counted per
            // block from 0, equals the block position with no further offset.
            ASSERT_EQ(e.blockPosition, model.structural[e.effect].slot) << what << " at " << i;
            ASSERT_TRUE(e.name.empty());
        } else {
            ASSERT_EQ(e.attribute, p.attribute) << what << " at " << i;
            ASSERT_EQ(e.name, expected_name(data, cat.families[e.effect].kind, e.attribute)) << what;
        }
    }
}

}  // namespace

TEST(ReportEntries, PositionsAgreeWithParameterLayoutOverRandomModels) {
    for (NetworkKind kind : kKinds) {
        Rng rng;
        // Fixed seeds make a failure repeatable. One generator runs through all trials of a kind,
        // so a given trial is reproduced only by running those before it as well.
        rng.seed(kind == NetworkKind::Directed ? 2024u : 7u);
        for (int trial = 0; trial < 300; ++trial) {
            // The inclusion percentage runs from 5 to 99, which mixes sparse models, where blocks
            // may be empty, with nearly full ones.
            const int p = 5 + rng_mod(rng, 95);
            ModelBuilder b = random_model(kind, rng, p);
            expect_agrees_with_layout(b.model(), b.data(), kind_name(kind) + " trial " + std::to_string(trial));
        }
    }
}

TEST(ReportEntries, PositionsAgreeWithParameterLayoutOfTheFullCatalogue) {
    for (NetworkKind kind : kKinds) {
        ModelBuilder b(kind, {"b0", "b1", "b2"}, {"c0", "c1"}, {"k0", "k1"}, {"v0", "v1", "v2"});
        b.finish();
        model_assign_all(b.model());
        const Catalogue& cat = catalogue(kind);
        std::size_t familyEntries = 0;
        for (const FamilyInfo& f : cat.families) {
            // A family gives one entry per attribute of its kind: here a binary family adds 3 and
            // a continuous one 2.
            familyEntries += static_cast<std::size_t>(attribute_count(b.model().counts, f.kind));
        }
        const auto entries = report_entries(b.model(), b.data(), report_catalogue_order(kind));
        EXPECT_EQ(entries.size(), cat.structural.size() + familyEntries) << kind_name(kind);
        expect_agrees_with_layout(b.model(), b.data(), kind_name(kind) + " full catalogue");
    }
}

// EdgeA takes position 0 and block B adds nothing, so AB starts at 1. EdgeAB is then position 1,
// block position 0, and the family entry for "x" follows the structural one at position 2, block
// position 1.
TEST(ReportEntries, EmptyBlockBLetsBlockAbFollowBlockA) {
    ModelBuilder b(NetworkKind::Undirected, {"x"}, {}, {}, {});
    b.effect(UEff::EdgeA).effect(UEff::EdgeAB).family(UFam::ActivityAB, 0);
    const Model& m = b.finish();
    const auto entries = report_entries(m, b.data(), report_catalogue_order(m.kind));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].effect, idx(UEff::EdgeAB));
    EXPECT_EQ(entries[1].position, 1);
    EXPECT_EQ(entries[1].blockPosition, 0);
    EXPECT_EQ(entries[2].position, 2);
    EXPECT_EQ(entries[2].blockPosition, 1);
    EXPECT_EQ(entries[2].name, "x");
}

// The order argument changes when an effect is visited, not its position. The three AB effects
// hold positions 1, 2 and 3 after ArcA; reversed, they are visited as 3, 2, 1, while ArcA still
// comes first because its block does.
TEST(ReportEntries, StructuralOrderOnlyReordersWithinABlock) {
    ModelBuilder b(NetworkKind::Directed, {}, {}, {}, {});
    b.effect(DEff::ArcA).effect(DEff::InStar3AAB).effect(DEff::OutStar3AAB).effect(DEff::InStar3ABB);
    const Model& m = b.finish();
    // Reverse catalogue order: each block still comes in turn, its effects reversed.
    std::vector<int> reversed(report_catalogue_order(m.kind).begin(), report_catalogue_order(m.kind).end());
    std::reverse(reversed.begin(), reversed.end());
    const auto entries = report_entries(m, b.data(), reversed);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].effect, idx(DEff::ArcA));
    EXPECT_EQ(entries[1].effect, idx(DEff::InStar3ABB));
    EXPECT_EQ(entries[1].position, 3);
    EXPECT_EQ(entries[3].effect, idx(DEff::InStar3AAB));
    EXPECT_EQ(entries[3].position, 1);
}

TEST(ReportEntries, InconsistentModelsEndTheRunInsteadOfReadingOutOfPlace) {
    struct Case {
        const char* what;
        std::function<void(Model&)> spoil;
    };
    // Each case breaks one agreement between slots, flags and counts. ArcB is alone in its block,
    // so slot 1 is the first value out of range, and -1 is the one negative slot that means
    // absent. The last case leaves the total of block A unchanged, so only a comparison kind by
    // kind can notice it.
    const Case cases[] = {
        {"slot beyond the structural count", [](Model& m) { m.structural[idx(DEff::ArcB)].slot = 1; }},
        {"negative slot other than -1", [](Model& m) { m.structural[idx(DEff::ArcB)].slot = -2; }},
        {"flag without a count", [](Model& m) { m.families[idx(DFam::SenderA)].include[1] = 1; }},
        {"count without a flag", [](Model& m) { ++m.counts.AB.c; }},
        {"count in the wrong kind", [](Model& m) { --m.counts.A.b; ++m.counts.A.k; }},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since the spoiler damages the model in place. Two binary
        // attributes are needed so that include[1] exists for the flag case.
        ModelBuilder b(NetworkKind::Directed, {"x", "y"}, {"z"}, {"w"}, {});
        b.effect(DEff::ArcA).effect(DEff::ArcB).family(DFam::SenderA, 0);
        Model& m = b.finish();
        // Must come after finish(), which hands out the slots again and would overwrite a spoiled
        // one.
        c.spoil(m);
        EXPECT_THROW(report_entries(m, b.data(), report_catalogue_order(m.kind)), RunError) << c.what;
    }
}

TEST(ReportEntries, MissingNamesGiveEmptyNamesNotACrash) {
    ModelBuilder b(NetworkKind::Undirected, {"only"}, {}, {}, {});
    b.family(UFam::T3uA, 0);
    Model& m = b.finish();
    // Clears only the names; the model still counts one binary attribute and keeps its flag, so
    // the entry must remain.
    b.data().table.binaryNames.clear();
    const auto entries = report_entries(m, b.data(), report_catalogue_order(m.kind));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].name.empty());
}

TEST(ReportText, FillNameReplacesThePlaceholderLiterally) {
    struct Case {
        const char* pattern;
        const char* name;
        const char* expected;
    };
    // Text put in by the name is not searched again, a pattern without a placeholder comes back
    // unchanged, and an empty name leaves the surrounding text and trailing blank in place.
    const Case cases[] = {
        {"Sender-A-%s ", "sex", "Sender-A-sex "},
        {"covArcAB-%s", "advice", "covArcAB-advice"},
        {"rA-%s ", "100%s%d", "rA-100%s%d "},  // a name is never read as a format
        {"arca ", "ignored", "arca "},
        {"t3uA-%s ", "", "t3uA- "},
    };
    for (const Case& c : cases) EXPECT_EQ(report_fill_name(c.pattern, c.name), c.expected) << c.pattern;
}

TEST(ReportText, ValueFormatsOfTheStatisticFile) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // 2.5, 8.125 and -0.0625 are exact in binary, so they are true ties and go to the even digit:
    // 2, 8.12 and -0.062. Rounding halves away from zero would give 3, 8.13 and -0.063. A small
    // negative value keeps its sign as "-0".
    const Case cases[] = {
        {"%.0f ", 12.0, "12 "},     {"%.0f ", 2.5, "2 "},          {"%.0f ", -0.4, "-0 "},
        {"%.2f ", 8.125, "8.12 "},  {"%.2f ", 30.456, "30.46 "},   {"%f ", 1.5, "1.500000 "},
        {"%f ", 12.345678, "12.345678 "}, {"%.3f ", -0.0625, "-0.062 "}, {"%.3f ", 2.0, "2.000 "},
        {"%.5f ", 7.123456, "7.12346 "},
    };
    for (const Case& c : cases) {
        // The text already present shows that the value is appended and does not replace the line
        // so far.
        std::string out = "x ";
        report_append_value(out, c.format, c.value);
        EXPECT_EQ(out, std::string("x ") + c.expected) << c.format << " " << c.value;
    }
}

// The label columns of the catalogue rows: every row carries a header name with its
// trailing blank, a known value format and an SPSS variable; family rows name their
// attribute once in each; no two columns of one model share a header or SPSS name.
TEST(CatalogueReportColumns, EveryRowIsComplete) {
    const std::set<std::string_view> formats = {"%.0f ", "%.2f ", "%.3f ", "%.5f ", "%f "};
    auto placeholders = [](std::string_view s) {
        int n = 0;
        // The search resumes two characters on, past the placeholder just found, so each is
        // counted once: "covArcAB-%s" gives 1 and "arca " gives 0.
        for (auto at = s.find("%s"); at != std::string_view::npos; at = s.find("%s", at + 2)) ++n;
        return n;
    };
    for (NetworkKind kind : kKinds) {
        const Catalogue& cat = catalogue(kind);
        // Created per kind, so the two catalogues may share names, but filled by both loops below,
        // so a structural row clashing with a family row is caught too.
        std::set<std::string_view> headers, spss;
        for (const StructuralInfo& r : cat.structural) {
            SCOPED_TRACE(std::string(r.label));
            // Checked before back(), which is undefined on an empty view; two characters allow for
            // one of text and the blank.
            ASSERT_GE(r.statHeader.size(), 2u);
            EXPECT_EQ(r.statHeader.back(), ' ');
            EXPECT_EQ(placeholders(r.statHeader), 0);
            EXPECT_TRUE(formats.count(r.statFormat));
            EXPECT_FALSE(r.spssName.empty());
            EXPECT_EQ(r.spssName.find(' '), std::string_view::npos);
            EXPECT_TRUE(r.spssFormat == "f8.0" || r.spssFormat == "f8.3");
            EXPECT_TRUE(headers.insert(r.statHeader).second) << "duplicate header";
            EXPECT_TRUE(spss.insert(r.spssName).second) << "duplicate SPSS name";
        }
        for (const FamilyInfo& r : cat.families) {
            SCOPED_TRACE(std::string(r.label));
            // The least a family header can hold is one character of text, the two of the
            // placeholder and the trailing blank.
            ASSERT_GE(r.statHeader.size(), 4u);
            EXPECT_EQ(r.statHeader.back(), ' ');
            EXPECT_EQ(placeholders(r.statHeader), 1);
            EXPECT_EQ(placeholders(r.spssName), 1);
            EXPECT_TRUE(formats.count(r.statFormat));
            EXPECT_EQ(r.spssFormat, "f8.0");
            // Family headers are compared as patterns, with the placeholder still in them, and
            // insert reports false in `second` when the same text is already in the set.
            EXPECT_TRUE(headers.insert(r.statHeader).second) << "duplicate header";
            EXPECT_TRUE(spss.insert(r.spssName).second) << "duplicate SPSS name";
        }
    }
}
