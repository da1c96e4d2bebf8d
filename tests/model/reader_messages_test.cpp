// Console lines of the model-section readers, warnings for numbers that cannot be read,
// and the errors that end a run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model_test_support.h"

namespace {

using section_text::Entry;

// A section text and the complete console output that reading it must produce; an empty expected
// string means that nothing may be printed.
struct ConsoleCase {
    std::string name;
    NetworkKind kind;
    std::string text;
    std::string expected;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.name; }

class ReaderConsole : public ::testing::TestWithParam<ConsoleCase> {};

// Only the console text matters here, so the model that read_section returns is dropped. Comparing
// the whole text catches lines that are extra, absent or out of order.
TEST_P(ReaderConsole, PrintsExactLines) {
    const ConsoleCase& c = GetParam();
    TextReader in(c.text, "config");
    MemoryConsole console;
    read_section(c.kind, in, console.console());
    EXPECT_EQ(console.text(), c.expected);
}

// Builds a section with the structural block off and two binary, one continuous and three
// categorical attributes plus one covariate network. The different counts make it clear which kind
// a console line belongs to.
std::string every_kind(NetworkKind kind) {
    SectionSpec s;
    s.structuralOn = false;
    s.binaryOn = s.continuousOn = s.categoricalOn = s.covariatesOn = true;
    // The entries per attribute must match what the readers expect for the network kind; with a
    // wrong number they would take the next switch for an entry, or the reverse.
    const int perBinary = 22;
    const int perContinuous = kind == NetworkKind::Undirected ? 8 : 24;
    const int perCategorical = kind == NetworkKind::Undirected ? 6 : 12;
    s.binary.assign(2, std::vector<Entry>(perBinary, on(1.0)));
    s.continuous.assign(1, std::vector<Entry>(perContinuous, on(1.0)));
    s.categorical.assign(3, std::vector<Entry>(perCategorical, on(1.0)));
    s.covariates.assign(1, std::vector<Entry>(3, on(1.0)));
    return section(kind, s);
}

// For undirected networks the count is printed before and after the path, and categorical
// attributes have no heading line. A count of 0 prints its line once and no path, a kind switched
// off prints nothing, and covariates print nothing either. Directed networks stay silent
// throughout.
INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderConsole,
    ::testing::Values(
        ConsoleCase{"UndirectedEveryKind", NetworkKind::Undirected, every_kind(NetworkKind::Undirected),
                    "binary attributes\n"
                    "2 binary attributes\n"
                    "bin attr.txt\n"
                    "2 binary attributes\n"
                    "continuous attributes\n"
                    "1 continuous attributes\n"
                    "cont.txt\n"
                    "1 continuous attributes\n"
                    "3 categorical attributes\n"
                    "cat.txt\n"
                    "3 categorical attributes\n"},
        ConsoleCase{"UndirectedCountsZero", NetworkKind::Undirected,
                    "Structural 0\nAttributes 1\nBinary 1\n0\nContinuous 0\nCategorical 1\n0\nCovariates 1\n0\n"
                    "File c.txt\n",
                    "binary attributes\n"
                    "0 binary attributes\n"
                    "0 categorical attributes\n"},
        ConsoleCase{"UndirectedAttributesOff", NetworkKind::Undirected,
                    "Structural 0\nAttributes 0\nCovariates 0\n", ""},
        ConsoleCase{"DirectedPrintsNothing", NetworkKind::Directed, every_kind(NetworkKind::Directed), ""}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------

struct MalformedCase {
    std::string name;
    NetworkKind kind;
    std::string text;  // followed by "Next 42"
    // The complete expected stderr text, so a second warning fails the case as well.
    std::string warnings;
    // Shows which default was kept and that the neighbouring fields were still read correctly.
    std::function<void(const Model&)> check;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

// Covers unreadable numbers that the readers survive with a warning; those that end the run are in
// FatalSection.
class MalformedSection : public ::testing::TestWithParam<MalformedCase> {};

// Capturing starts just before the readers run and ends right after them, so the compared text
// holds their output alone. The model check and the trailing fields then show that reading went on
// normally.
TEST_P(MalformedSection, WarnsOnceAndKeepsTheDefault) {
    const MalformedCase& c = GetParam();
    std::string text = c.text + "Next 42\n";
    TextReader in(text, "config");
    MemoryConsole console;
    ::testing::internal::CaptureStderr();
    Model m = read_section(c.kind, in, console.console());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.warnings);
    c.check(m);
    // The unreadable token is skipped, so the fields after it stay in place.
    EXPECT_EQ(in.word(), "Next");
    EXPECT_EQ(in.integer(), 42);
}

// The structural block of `kind` with every effect in, values 0.5 and lambda 2, then one
// token replaced: entry `effect`, field 1 (flag), 2 (value) or 3 (lambda).
std::string garbled_structural(NetworkKind kind, int effect, int field, const std::string& token) {
    const Catalogue& cat = catalogue(kind);
    std::string out = "Structural 1\n";
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        std::string fields[4] = {std::string(cat.structural[e].label), "1", "0.5", "2"};
        // Index 0 is the label, which is why the field numbers start at 1.
        if (e == effect) fields[field] = token;
        out += fields[0] + " " + fields[1] + " " + fields[2];
        // A token for field 3 reaches the text only if the chosen effect is alternating; for other
        // effects no lambda is written.
        if (cat.structural[e].alternating) out += " " + fields[3];
        out += "\n";
    }
    return out + "Attributes 0\nCovariates 0\n";
}

// The start of a warning about line `line` of the configuration the tests read.
std::string warn_at(int line) {
    // The quoted name has to equal the one the tests pass to TextReader.
    return "quelt: warning: run configuration \"config\" line " + std::to_string(line) + ": ";
}

INSTANTIATE_TEST_SUITE_P(
    Readers, MalformedSection,
    ::testing::Values(
        MalformedCase{"BadValue", NetworkKind::Directed,
                      garbled_structural(NetworkKind::Directed, idx(DEff::ATTA), 2, "abc"),
                      warn_at(19) + "cannot read the value of \"AT-T-A\" from \"abc\"; 0 is kept\n",
                      [](const Model& m) {
                          // With all effects in and block A first, slot and index are the same for
                          // an effect of A.
                          EXPECT_EQ(m[DEff::ATTA].slot, idx(DEff::ATTA));
                          EXPECT_DOUBLE_EQ(m[DEff::ATTA].value, 0.0);
                          // The lambda comes after the bad token on the same line, so finding 2
                          // here shows that only that token was skipped.
                          EXPECT_FLOAT_EQ(m[DEff::ATTA].lambda, 2.0f);
                          EXPECT_DOUBLE_EQ(m[DEff::ATCA].value, 0.5);
                          // The flag was readable, so the effect still counts although its value
                          // was not.
                          EXPECT_EQ(m.counts.A.s, 24);
                          EXPECT_EQ(m.counts.AB.s, 30);
                      }},
        MalformedCase{"BadFlag", NetworkKind::Undirected,
                      garbled_structural(NetworkKind::Undirected, idx(UEff::EdgeA), 1, "x"),
                      warn_at(2) + "cannot read the include flag of \"EdgeA\" from \"x\"; the effect stays out\n",
                      [](const Model& m) {
                          EXPECT_EQ(m[UEff::EdgeA].slot, -1);
                          EXPECT_DOUBLE_EQ(m[UEff::EdgeA].value, 0.5);
                          // Slots go only to effects that are in: with EdgeA out, the next effect
                          // moves up to slot 0 and block A counts 7 of its 8.
                          EXPECT_EQ(m[UEff::Star2A].slot, 0);
                          EXPECT_EQ(m.counts.A.s, 7);
                      }},
        MalformedCase{"FlagOutOfRange", NetworkKind::Undirected,
                      garbled_structural(NetworkKind::Undirected, idx(UEff::EdgeB), 1, "99999999999"),
                      warn_at(10) +
                          "cannot read the include flag of \"EdgeB\" (out of range); the effect stays out\n",
                      [](const Model& m) {
                          // The flag 99999999999 does not fit a 32-bit int. It is treated like an
                          // unreadable one, except that the message says "out of range" instead of
                          // quoting the token.
                          EXPECT_EQ(m[UEff::EdgeB].slot, -1);
                          EXPECT_EQ(m.counts.B.s, 7);
                      }},
        MalformedCase{"BadCrossNetworkLambdaKeepsTwo", NetworkKind::Directed,
                      garbled_structural(NetworkKind::Directed, idx(DEff::ATCABA), 3, "lam"),
                      warn_at(73) + "cannot read the lambda of \"AT-C-ABA\" from \"lam\"; 2 is kept\n",
                      [](const Model& m) { EXPECT_FLOAT_EQ(m[DEff::ATCABA].lambda, 2.0f); }},
        MalformedCase{"BadAttributeCount", NetworkKind::Undirected,
                      "Structural 0\nAttributes 1\nBinary 1\ntwo\nContinuous 0\nCategorical 0\nCovariates 0\n",
                      warn_at(4) + "cannot read the number of binary attributes from \"two\"; 0 is kept\n",
                      [](const Model& m) { EXPECT_EQ(m.counts.binaryAttributes, 0); }},
        MalformedCase{"BadSwitch", NetworkKind::Undirected, "Structural on\nAttributes 0\nCovariates 0\n",
                      warn_at(1) + "cannot read the structural switch from \"on\"; it stays off\n",
                      [](const Model& m) { EXPECT_EQ(m.counts.A.s, 0); }},
        MalformedCase{"BadFamilyValue", NetworkKind::Undirected,
                      [] {
                          std::string t = "Structural 0\nAttributes 1\nBinary 1\n2\nFile b.txt\n";
                          for (int i = 0; i < 44; ++i) t += "L 1 " + std::string(i == 22 + 9 ? "x1" : "0.5") + "\n";
                          return t + "Continuous 0\nCategorical 0\nCovariates 0\n";
                      }(),
                      warn_at(37) + "cannot read the value of \"T3uA\" (binary attribute 1) from \"x1\"; 0 is kept\n",
                      [](const Model& m) {
                          EXPECT_TRUE(m[UFam::T3uA].in(1));
                          EXPECT_DOUBLE_EQ(m[UFam::T3uA].value[1], 0.0);
                          EXPECT_DOUBLE_EQ(m[UFam::T3uA].value[0], 0.5);
                          EXPECT_DOUBLE_EQ(m[UFam::ActivityB].value[1], 0.5);
                          // Both attributes keep their 10 block A effects, because a bad value
                          // does not take an effect out.
                          EXPECT_EQ(m.counts.A.b, 20);
                      }},
        MalformedCase{"BadCovariateFlag", NetworkKind::Directed,
                      "Structural 0\nAttributes 0\nCovariates 1\n1\nFile c.txt\nCA 1 1\nCB - 2\nCAB 1 3\n",
                      warn_at(7) +
                          "cannot read the include flag of \"Covariate ArcB\" (covariate network 0) from \"-\"; "
                          "the effect stays out\n",
                      [](const Model& m) {
                          // Only the flag of CB is unreadable, so A and AB count one covariate
                          // effect each and B none. The 2 after the bad flag is still stored as
                          // its value.
                          EXPECT_EQ(m.counts.A.v, 1);
                          EXPECT_EQ(m.counts.B.v, 0);
                          EXPECT_EQ(m.counts.AB.v, 1);
                          EXPECT_DOUBLE_EQ(m[DFam::CovariateArcB].value[0], 2.0);
                      }}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------

struct FatalCase {
    std::string name;
    NetworkKind kind;
    std::string text;
    std::string message;
};

void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class FatalSection : public ::testing::TestWithParam<FatalCase> {};

// Passes only if a RunError with exactly this message is thrown; an exception of another type
// leaves the try block and GoogleTest reports it as a failure.
TEST_P(FatalSection, ThrowsRunErrorNamingTheField) {
    const FatalCase& c = GetParam();
    TextReader in(c.text, "config");
    MemoryConsole console;
    try {
        read_section(c.kind, in, console.console());
        // Reached only when the readers return normally, which would mean that the bad field was
        // accepted.
        FAIL() << "no RunError";
    } catch (const RunError& e) {
        // Comparing as std::string checks the characters; two char pointers would be compared by
        // address.
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// The limits are tried just past the edge: 100001 against 100000 for a count and 1000 against 999
// characters for a path. The covariate path is checked even with a count of 0, since it is read
// then too. AS-A starts with lambda 0, so an unreadable one leaves no usable value and ends the
// run.
INSTANTIATE_TEST_SUITE_P(
    Readers, FatalSection,
    ::testing::Values(
        FatalCase{"NegativeBinaryCount", NetworkKind::Undirected,
                  "Structural 0\nAttributes 1\nBinary 1\n-3\n",
                  "run configuration \"config\" line 4: the number of binary attributes is -3; it cannot be negative"},
        FatalCase{"HugeContinuousCount", NetworkKind::Directed,
                  "Structural 0\nAttributes 1\nBinary 0\nContinuous 1\n100001\n",
                  "run configuration \"config\" line 5: the number of continuous attributes is 100001; at most 100000 are supported"},
        FatalCase{"NegativeCovariateCount", NetworkKind::Directed,
                  "Structural 0\nAttributes 0\nCovariates 1\n-1\nFile c.txt\n",
                  "run configuration \"config\" line 4: the number of covariate networks is -1; it cannot be negative"},
        FatalCase{"LongCategoricalPath", NetworkKind::Undirected,
                  "Structural 0\nAttributes 1\nBinary 0\nContinuous 0\nCategorical 1\n1\nFile " +
                      std::string(1000, 'p') + "\n",
                  "run configuration \"config\" line 7: the categorical attribute file path is longer than 999 characters"},
        FatalCase{"LongCovariatePath", NetworkKind::Undirected,
                  "Structural 0\nAttributes 0\nCovariates 1\n0\nFile " + std::string(1000, 'p') + "\n",
                  "run configuration \"config\" line 5: the covariate file path is longer than 999 characters"},
        // An effect in the model cannot keep the lambda 0 it starts with.
        FatalCase{"BadLambdaOfAnEffectInTheModel", NetworkKind::Undirected,
                  garbled_structural(NetworkKind::Undirected, idx(UEff::ASA), 3, "?"),
                  "run configuration \"config\" line 7: cannot read the lambda of \"AS-A\" from \"?\"; an "
                  "effect in the model needs a lambda above 0"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return info.param.name; });

// The longest path allowed, one character short of the 1000 that end the run in FatalSection.
TEST(Readers, PathOf999CharactersIsAccepted) {
    std::string path(999, 'p');
    Model m = read_section(NetworkKind::Undirected, "Structural 0\nAttributes 0\nCovariates 1\n0\nFile " + path + "\n");
    EXPECT_EQ(m.paths.covariate, path);
}

// The largest count allowed. The text stops after the path, so no entry is read, yet the include
// array already has one element for each of the 100000 networks.
TEST(Readers, LargestCountIsAccepted) {
    Model m = read_section(NetworkKind::Directed, "Structural 0\nAttributes 0\nCovariates 1\n100000\nFile c\n");
    EXPECT_EQ(m.counts.covariateNetworks, 100000);
    EXPECT_EQ(m[DFam::CovariateArcA].include.size(), 100000u);
}

}  // namespace
