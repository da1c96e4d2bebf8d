// The model-section readers on whole sections given as text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model_test_support.h"

namespace {

using section_text::Entry;

// Expected numbers of effects in the model for one block. Fields left out of the braces are 0, so
// {0, 2} expects two binary-attribute effects and none of the other kinds.
struct Counts {
    int s = 0, b = 0, c = 0, k = 0, v = 0;
};

// One section text with what reading it must give. A, B and AB are compared for every case; check
// adds what the counts cannot show, such as slots, values and paths.
struct SectionCase {
    std::string name;
    NetworkKind kind;
    std::string text;
    Counts A, B, AB;
    // Must be false for a text that breaks off early: the appended words would otherwise be read
    // as the fields that are absent.
    bool trailer = true;  // the text is followed by a field "Next 42" after the section
    // The empty body keeps c.check(m) callable when a case gives no check; calling an empty
    // std::function would throw.
    std::function<void(const Model&)> check = [](const Model&) {};
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case name in failure
// output instead of the raw bytes of the struct.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

// Uses EXPECT rather than ASSERT so that one wrong count does not hide the others. The message
// joins field and block, for example "sA" or "vAB".
void expect_counts(const BlockCounts& got, const Counts& want, const char* block) {
    EXPECT_EQ(got.s, want.s) << "s" << block;
    EXPECT_EQ(got.b, want.b) << "b" << block;
    EXPECT_EQ(got.c, want.c) << "c" << block;
    EXPECT_EQ(got.k, want.k) << "k" << block;
    EXPECT_EQ(got.v, want.v) << "v" << block;
}

// Undirected structural entries used by several cases: four effects in, the others out,
// every value distinct.
std::vector<Entry> undirected_mixed() {
    std::vector<Entry> e(idx(UEff::Count));
    // Multiples of 0.125 and 0.25 are exact in binary, and no two effects share a value, so a
    // value read into a neighbouring effect shows up. Effect 0 gets 0.125 and lambda 1.5, effect 3
    // gets 0.5 and lambda 2.25.
    for (int i = 0; i < idx(UEff::Count); ++i) e[i] = off(0.125 * (i + 1), 1.5f + 0.25f * i);
    e[idx(UEff::EdgeA)] = on(-2.5);
    e[idx(UEff::ASA)] = on(0.3, 2.0f);
    e[idx(UEff::TriangleB)] = on(0.7);
    e[idx(UEff::ATBAB)] = on(0.1, 3.0f);
    return e;
}

// Expects the model that undirected_mixed describes, so the numbers in both functions must change
// together. Slots count separately in each block: EdgeA and ASA take 0 and 1 in block A, while
// TriangleB and ATBAB both start again at 0.
void check_undirected_mixed(const Model& m) {
    EXPECT_EQ(m[UEff::EdgeA].slot, 0);
    EXPECT_EQ(m[UEff::ASA].slot, 1);
    EXPECT_EQ(m[UEff::TriangleB].slot, 0);
    EXPECT_EQ(m[UEff::ATBAB].slot, 0);
    EXPECT_DOUBLE_EQ(m[UEff::EdgeA].value, -2.5);
    EXPECT_DOUBLE_EQ(m[UEff::ASA].value, 0.3);
    EXPECT_FLOAT_EQ(m[UEff::ASA].lambda, 2.0f);
    EXPECT_FLOAT_EQ(m[UEff::ATBAB].lambda, 3.0f);
    // Effects out of the model keep their values and lambdas.
    for (int i = 0; i < idx(UEff::Count); ++i) {
        if (i == idx(UEff::EdgeA) || i == idx(UEff::ASA) || i == idx(UEff::TriangleB) || i == idx(UEff::ATBAB)) {
            continue;
        }
        EXPECT_EQ(m.structural[i].slot, -1) << i;
        EXPECT_DOUBLE_EQ(m.structural[i].value, 0.125 * (i + 1)) << i;
        // Only alternating effects take a lambda from the text. The others must show 0 even though
        // undirected_mixed gave them one.
        if (catalogue(NetworkKind::Undirected).structural[i].alternating) {
            EXPECT_FLOAT_EQ(m.structural[i].lambda, 1.5f + 0.25f * i) << i;
        } else {
            EXPECT_FLOAT_EQ(m.structural[i].lambda, 0.0f) << i;
        }
    }
}

// Suits only texts without a file path: a path runs to the end of its line and may hold spaces,
// which this would turn into line breaks.
std::string with_each_token_on_its_own_line(std::string text) {
    for (char& c : text) {
        if (c == ' ') c = '\n';
    }
    return text;
}

// Switches the attribute and covariate blocks off, so the counts of such a case come from the
// structural entries alone.
std::string structural_only(NetworkKind kind, const std::vector<Entry>& entries, bool lambdaNextLine = false) {
    return section_text::structural(kind, entries, lambdaNextLine) + "Attributes 0\nCovariates 0\n";
}

std::vector<Entry> all_on(NetworkKind kind) {
    std::vector<Entry> e(catalogue(kind).structural.size());
    // The value encodes the position, entry 7 getting 0.07, so a shifted read is visible. The
    // lambda has to be above 0 because an effect in the model needs that.
    for (std::size_t i = 0; i < e.size(); ++i) e[i] = on(0.01 * static_cast<double>(i), 2.0f);
    return e;
}

// Holds only when every structural effect is in. Walking the catalogue in order, it hands out the
// next free slot of the effect's block, so the first effect of each block must have slot 0.
void check_slots_follow_reading_order(const Model& m) {
    const Catalogue& cat = catalogue(m.kind);
    // Indexed by the numeric value of Block, which therefore has to stay within 0 to 2.
    int next[3] = {0, 0, 0};
    for (std::size_t e = 0; e < cat.structural.size(); ++e) {
        EXPECT_EQ(m.structural[e].slot, next[static_cast<int>(cat.structural[e].block)]++) << cat.structural[e].label;
    }
}

std::vector<SectionCase> cases() {
    std::vector<SectionCase> out;
    // The next four cases lay out the same entries differently and share counts and check, because
    // line breaks between fields must not matter. Two effects are in for A, one for B and one for
    // AB.
    const std::string mixed = structural_only(NetworkKind::Undirected, undirected_mixed());

    out.push_back({"LabelsAndValuesOnOneLine", NetworkKind::Undirected, mixed, {2}, {1}, {1}, true,
                   check_undirected_mixed});
    out.push_back({"EveryTokenOnItsOwnLine", NetworkKind::Undirected, with_each_token_on_its_own_line(mixed),
                   {2}, {1}, {1}, true, check_undirected_mixed});
    out.push_back({"LambdaOnTheNextLine", NetworkKind::Undirected,
                   structural_only(NetworkKind::Undirected, undirected_mixed(), true), {2}, {1}, {1}, true,
                   check_undirected_mixed});
    out.push_back({"BlankLinesAndCarriageReturns", NetworkKind::Undirected,
                   [&] {
                       std::string t;
                       // Each line end becomes a carriage return, a line end and an empty line.
                       // Both branches build a std::string because the conditional operator needs
                       // a common type.
                       for (char c : mixed) t += c == '\n' ? std::string("\r\n\n") : std::string(1, c);
                       return t;
                   }(),
                   {2}, {1}, {1}, true, check_undirected_mixed});

    {
        std::vector<Entry> e(idx(UEff::Count));
        // Flag 2 is neither in nor out by the usual 1 and 0. Only 1 puts an effect in the model,
        // so the slot stays -1 and the counts 0, but the value is still stored.
        e[idx(UEff::EdgeA)] = {2, -1.5, 0.0f};
        out.push_back({"IncludeFlagTwoKeepsTheValue", NetworkKind::Undirected,
                       structural_only(NetworkKind::Undirected, e), {}, {}, {}, true, [](const Model& m) {
                           EXPECT_EQ(m[UEff::EdgeA].slot, -1);
                           EXPECT_DOUBLE_EQ(m[UEff::EdgeA].value, -1.5);
                       }});
    }

    {
        // Switch 0: the block is two fields; the attribute block follows at once.
        SectionSpec s;
        s.structuralOn = false;
        s.binaryOn = true;
        s.binary.assign(1, std::vector<Entry>(22));
        // Entry 0 in reading order is ActivityA. It is the only one switched on among the 22,
        // which gives the expected {0, 1} for block A.
        s.binary[0][0] = on(0.5);
        out.push_back({"StructuralSwitchZero", NetworkKind::Undirected, section(NetworkKind::Undirected, s), {0, 1},
                       {}, {}, true, [](const Model& m) {
                           for (const StructuralEffect& e : m.structural) EXPECT_EQ(e.slot, -1);
                           EXPECT_TRUE(m[UFam::ActivityA].in(0));
                           EXPECT_DOUBLE_EQ(m[UFam::ActivityA].value[0], 0.5);
                           // The path contains a space, so this also shows that it is read to the
                           // end of the line and not as a single word.
                           EXPECT_EQ(m.paths.binary, "bin attr.txt");
                       }});
    }

    // The text stops right after the flag of the third effect. That flag already counts, so block
    // A has three effects and 2-In-StarA gets slot 2, while its value stays at the default 0.
    out.push_back({"EndOfFileInsideTheStructuralBlock", NetworkKind::Directed,
                   "Structural 1\nArcA 1 -2.5\nReciprocityA 1 0.5\n2-In-StarA 1", {3}, {}, {}, false,
                   [](const Model& m) {
                       EXPECT_EQ(m[DEff::ArcA].slot, 0);
                       EXPECT_EQ(m[DEff::ReciprocityA].slot, 1);
                       EXPECT_EQ(m[DEff::InStar2A].slot, 2);
                       EXPECT_DOUBLE_EQ(m[DEff::ArcA].value, -2.5);
                       EXPECT_DOUBLE_EQ(m[DEff::InStar2A].value, 0.0);
                       for (int e = idx(DEff::OutStar2A); e < idx(DEff::Count); ++e) {
                           EXPECT_EQ(m.structural[e].slot, -1);
                           EXPECT_DOUBLE_EQ(m.structural[e].value, 0.0);
                       }
                       // Effects that were not reached keep their starting lambda, which is 0 for
                       // this within-network effect but 2 for the two cross-network ones below.
                       EXPECT_FLOAT_EQ(m[DEff::AinSA].lambda, 0.0f);
                       EXPECT_FLOAT_EQ(m[DEff::ATTABA].lambda, 2.0f);
                       EXPECT_FLOAT_EQ(m[DEff::ATUBAB].lambda, 2.0f);
                       EXPECT_EQ(m.counts.binaryAttributes, 0);
                       EXPECT_TRUE(m[DFam::SenderA].include.empty());
                   }});
    out.push_back({"EmptyFile", NetworkKind::Undirected, "", {}, {}, {}, false, [](const Model& m) {
                       for (const StructuralEffect& e : m.structural) EXPECT_EQ(e.slot, -1);
                       EXPECT_EQ(m.counts.total(), 0);
                   }});
    // Two attributes are announced, but the text ends after the flag of the second entry of
    // attribute 0. Both flags read so far count.
    out.push_back({"EndOfFileInsideTheBinaryEntries", NetworkKind::Undirected,
                   "Structural 0\nAttributes 1\nBinary 1\n2\nFile b.txt\nActivityA 1 0.5\nInteraction-A 1",
                   {0, 2}, {}, {}, false, [](const Model& m) {
                       EXPECT_EQ(m.counts.binaryAttributes, 2);
                       EXPECT_TRUE(m[UFam::ActivityA].in(0));
                       EXPECT_TRUE(m[UFam::InteractionA].in(0));
                       EXPECT_FALSE(m[UFam::ActivityA].in(1));
                       // The arrays are sized from the attribute count before the entries are
                       // read, so a family that was never reached still has two elements.
                       EXPECT_EQ(m[UFam::T3uA].value.size(), 2u);
                   }});

    // The 25 undirected structural effects split into 8, 8 and 9; the 78 directed ones of the next
    // case into 24, 24 and 30.
    out.push_back({"UndirectedAllIn", NetworkKind::Undirected,
                   structural_only(NetworkKind::Undirected, all_on(NetworkKind::Undirected)), {8}, {8}, {9}, true,
                   check_slots_follow_reading_order});
    out.push_back({"DirectedAllIn", NetworkKind::Directed,
                   structural_only(NetworkKind::Directed, all_on(NetworkKind::Directed)), {24}, {24}, {30}, true,
                   [](const Model& m) {
                       check_slots_follow_reading_order(m);
                       EXPECT_DOUBLE_EQ(m[DEff::ATUBAB].value, 0.01 * idx(DEff::ATUBAB));
                   }});

    {
        SectionSpec s;
        s.structural.clear();
        s.binaryOn = true;
        s.binary.assign(2, std::vector<Entry>(22));
        for (int i = 0; i < 2; ++i) {
            // The value names both indices: attribute 1, entry 10 gets 110. Mixing up attributes
            // or entries therefore changes the number found.
            for (int j = 0; j < 22; ++j) s.binary[i][j] = on(100.0 * i + j);
        }
        // Of the 22 entries per attribute, 10 belong to A, 10 to B and 2 to AB, so two attributes
        // give 20, 20 and 4.
        out.push_back({"TwoBinaryAttributesGive44Entries", NetworkKind::Undirected,
                       section(NetworkKind::Undirected, s), {0, 20}, {0, 20}, {0, 4}, true, [](const Model& m) {
                           EXPECT_EQ(m.counts.binaryAttributes, 2);
                           // Reading order: ActivityA is entry 0, T3uA entry 9, Interaction (AB) entry 21.
                           EXPECT_DOUBLE_EQ(m[UFam::ActivityA].value[0], 0.0);
                           EXPECT_DOUBLE_EQ(m[UFam::T3uA].value[0], 9.0);
                           EXPECT_DOUBLE_EQ(m[UFam::ActivityB].value[1], 110.0);
                           EXPECT_DOUBLE_EQ(m[UFam::InteractionAB].value[1], 121.0);
                           EXPECT_EQ(m.paths.binary, "bin attr.txt");
                       }});
    }

    {
        SectionSpec s;
        s.binaryOn = s.continuousOn = s.categoricalOn = s.covariatesOn = true;
        s.binary.assign(1, std::vector<Entry>(22, on(1.0)));
        s.continuous.assign(2, std::vector<Entry>(24, on(2.0)));
        s.categorical.assign(1, std::vector<Entry>(12, on(3.0)));
        s.covariates.assign(2, std::vector<Entry>(3, on(4.0)));
        // Only the last entry of covariate network 1 is out, which makes the AB covariate count 1
        // while A and B have 2. Its value must survive all the same.
        s.covariates[1][2] = off(-4.0);
        // In block A the one binary attribute adds 8 effects, the two continuous ones 8 each, the
        // categorical one 4 and the two covariate networks 1 each, hence {0, 8, 16, 4, 2}.
        out.push_back({"DirectedEveryKind", NetworkKind::Directed, section(NetworkKind::Directed, s),
                       {0, 8, 16, 4, 2}, {0, 8, 16, 4, 2}, {0, 6, 16, 4, 1}, true, [](const Model& m) {
                           EXPECT_EQ(m.counts.continuousAttributes, 2);
                           EXPECT_EQ(m.counts.covariateNetworks, 2);
                           EXPECT_EQ(m.paths.continuous, "cont.txt");
                           EXPECT_EQ(m.paths.categorical, "cat.txt");
                           EXPECT_EQ(m.paths.covariate, "cov.txt");
                           EXPECT_FALSE(m[DFam::CovariateArcAB].in(1));
                           EXPECT_DOUBLE_EQ(m[DFam::CovariateArcAB].value[1], -4.0);
                       }});
    }

    // With a count of 0 no File line follows, so the next token after the binary count is already
    // the continuous switch.
    out.push_back({"AttributeCountZeroReadsNoPath", NetworkKind::Undirected,
                   "Structural 0\nAttributes 1\nBinary 1\n0\nContinuous 1\n0\nCategorical 0\nCovariates 0\n", {}, {},
                   {}, true, [](const Model& m) {
                       EXPECT_TRUE(m[UFam::T3uA].include.empty());
                       EXPECT_TRUE(m.paths.binary.empty());
                   }});
    // Unlike the attribute kinds, covariates have their File line even when the count is 0. Blanks
    // before the path are dropped, and the one after it is kept.
    out.push_back({"CovariateCountZeroStillReadsLabelAndPath", NetworkKind::Undirected,
                   "Structural 0\nAttributes 0\nCovariates 1\n0\nFile  my cov.txt \n", {}, {}, {}, true,
                   [](const Model& m) {
                       EXPECT_EQ(m.paths.covariate, "my cov.txt ");
                       EXPECT_EQ(m.counts.covariateNetworks, 0);
                   }});
    // A switch of 2 acts as off, so the reader goes straight to the covariate block without
    // expecting the three attribute kinds.
    out.push_back({"AttributeSwitchOffEndsTheBlock", NetworkKind::Directed,
                   "Structural 0\nAttributes 2\nCovariates 0\n", {}, {}, {}, true, [](const Model& m) {
                       EXPECT_EQ(m.counts.binaryAttributes, 0);
                   }});
    // Block A holds three structural effects plus ActivityA for attribute 1 and T3uA for both
    // attributes, which makes 6. Block B starts there, and its single EdgeB puts the start of AB
    // at 7.
    out.push_back({"CatalogueLayoutExample", NetworkKind::Undirected, layout_example_text(), {3, 3}, {1}, {1},
                   true, [](const Model& m) {
                       EXPECT_EQ(m.counts.nA(), 6);
                       EXPECT_EQ(m.counts.offset(Block::B), 6);
                       EXPECT_EQ(m.counts.offset(Block::AB), 7);
                       // The include array keeps the flag as it was written, not reduced to 0 or
                       // 1.
                       EXPECT_EQ(m[UFam::ActivityA].include[0], 2);
                       EXPECT_DOUBLE_EQ(m[UFam::ActivityA].value[0], 0.4);
                   }});
    return out;
}

class ModelSection : public ::testing::TestWithParam<SectionCase> {};

// Runs the three readers on one text and compares warnings, counts and the case's own check, then
// looks at where reading stopped. That last step catches a reader that takes one field too many or
// too few even when the model looks right.
TEST_P(ModelSection, CountsSlotsAndValues) {
    const SectionCase& c = GetParam();
    std::string text = c.trailer ? c.text + "Next 42\n" : c.text;
    TextReader in(text, "config");
    MemoryConsole console;
    ::testing::internal::CaptureStderr();
    Model m = read_section(c.kind, in, console.console());
    std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings, "") << "well-formed or truncated sections read without warnings";
    expect_counts(m.counts.A, c.A, "A");
    expect_counts(m.counts.B, c.B, "B");
    expect_counts(m.counts.AB, c.AB, "AB");
    c.check(m);
    if (c.trailer) {
        EXPECT_EQ(in.word(), "Next") << "the readers stop right after the section";
        EXPECT_EQ(in.integer(), 42);
    } else {
        // A cut-off text must be used up completely, with nothing left for a later reader.
        EXPECT_TRUE(in.at_end());
    }
}

// The case name becomes part of the test name, so names must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Readers, ModelSection, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<SectionCase>& info) { return info.param.name; });

}  // namespace
