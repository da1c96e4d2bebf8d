/*
 * Checks the text that the report writers produce for a two-network model: the parameter echo, the
 * statistics table (one header, then one line per sample) and the SPSS syntax that reads that
 * table. A test builds a model with ModelBuilder, wraps it with its data in a ReportModel, fills
 * the stats vectors by hand and compares what lands in a scratch directory with golden files or
 * literal strings. Echoes and statistic lines append while the header starts its file anew, so a
 * header has to come before its lines and an echo needs a fresh path. The last tests expect a
 * RunError for paths that cannot be written and for inputs that do not fit the model.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "core/console.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "report/report.h"
#include "report_fixtures.h"

using namespace report_test;
namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(QUELT_TEST_DATA) / "report" / "golden";
// Used only as text inside the SPSS syntax, so the golden syntax files do not depend on where the
// scratch directory lies.
const std::string kDataFile = "out\\simulation-run.txt";

// A small directed model with structural effects of every block (the four cross-network
// 3-stars among them), two binary attributes, and continuous, categorical and covariate
// entries in every block.
ModelBuilder directed_model() {
    // The four name lists are binary, continuous, categorical and covariate. The number given to
    // family() counts within the list of that family's own kind: 0 is "sex" for a binary family
    // but "age" for a continuous one.
    ModelBuilder b(NetworkKind::Directed, {"sex", "smoker"}, {"age"}, {"dept"}, {"advice"});
    for (DEff e : {DEff::ArcA, DEff::ReciprocityA, DEff::AinSA, DEff::A2PUA, DEff::ArcB, DEff::KInStarB,
                   DEff::ArcAB, DEff::InStar3AAB, DEff::OutStar3AAB, DEff::InStar3ABB, DEff::OutStar3ABB,
                   DEff::ATTABA})
        b.effect(e);
    b.family(DFam::InteractionA, 0).family(DFam::InteractionA, 1).family(DFam::SenderA, 1);
    b.family(DFam::MutualSumA, 0).family(DFam::MatchingArcA, 0).family(DFam::CovariateArcA, 0);
    b.family(DFam::ReceiverB, 0).family(DFam::CovariateArcB, 0);
    b.family(DFam::MrbAB, 0).family(DFam::MsumAB, 0).family(DFam::MatchingReciprocityAB, 0);
    b.family(DFam::CovariateArcAB, 0);
    b.finish();
    return b;
}

// One value per position of the parameter layout: 10 for block A (4 structural, 6 family entries),
// 4 for B (2 and 2) and 10 for AB (6 and 4), 24 in all. Adding an effect to directed_model() needs
// a value here, one in each sample row and new golden files. The echo prints five decimals, so
// 1.234567 has to be rounded and -0.000004 lies below the last printed place.
const ParamVector kDirectedParams = {-1.25, 0.5,   1.234567, -0.000004, 2.0,  -3.5,  0.125, 0.333333,
                                     -0.75, 1.0,   -2.5,     0.987654,  0.25, -0.5,  -4.125, 1.5,
                                     -1.5,  0.75,  -0.25,    0.0625,    0.1,  -0.2,  0.3,   -12.345678};

// A small undirected model: AT-BAB without AT-ABA, O2bA (whose header says o2buA), the
// cross-network continuous family with its five decimals.
ModelBuilder undirected_model() {
    ModelBuilder b(NetworkKind::Undirected, {"sex", "smoker"}, {"age"}, {"dept"}, {"advice"});
    for (UEff e : {UEff::EdgeA, UEff::TriangleA, UEff::ASA, UEff::EdgeB, UEff::ATB, UEff::EdgeAB,
                   UEff::IsolatesAB, UEff::ATBAB})
        b.effect(e);
    // Two binary attributes in one family (T3uA on 0 and 1) give two entries, and ActivityA on 1
    // alone makes the attribute number differ from the entry's place within its family.
    b.family(UFam::T3uA, 0).family(UFam::T3uA, 1).family(UFam::O2bA, 0).family(UFam::ActivityA, 1);
    b.family(UFam::SumA, 0).family(UFam::MismatchingEdgeA, 0).family(UFam::CovariateEdgeA, 0);
    b.family(UFam::InteractionB, 0);
    b.family(UFam::ActivityAB, 1).family(UFam::MsumnAB, 0).family(UFam::MsamecnAB, 0);
    b.family(UFam::CovariateEdgeAB, 0);
    b.finish();
    return b;
}

// 20 values in layout order: 10 for block A (3 structural, 7 family entries), 3 for B (2 and 1)
// and 7 for AB (3 and 4).
const ParamVector kUndirectedParams = {-1.25, 0.5,      1.234567, -0.000004, 2.0,    -3.5,  0.125,
                                       0.333333, -0.75, 0.875,    1.0,       -2.5,   0.987654, 0.25,
                                       -0.5,  -4.125,   1.5,      -1.5,      0.75,   -0.25};

// The statistics of one sample, split by block: a and b become the stats of the two networks,
// while ab is handed to the line writer on its own. Each vector must be as long as its block,
// because the writers refuse shorter ones.
struct Sample {
    std::vector<double> a, b, ab;
};

// Two rows of 10, 4 and 10 values. They mix whole numbers with fractions so that the number of
// decimals of a column shows in the golden file.
const Sample kDirectedSamples[] = {
    {{45, 12, 30.456, 7.5, 9, 4, 6, 20, 3, 14.25}, {38, 17.125, 5, 2.0625}, {21, 3, 4, 5, 6, 8.555, 2, 9, 1, 3.9995}},
    {{47, 13, 31.004, 8.125, 10, 5, 7, 22, 4, 0.0}, {39, 18, 6, 0}, {22, 4, 5, 6, 7, 9.124, 3, 10, 2, -1.5}},
};

// Two rows of 10, 3 and 7 values, matching the block sizes of undirected_model().
const Sample kUndirectedSamples[] = {
    {{30, 5, 12.345678, 3, 2, 1, 4, 6, 9, 0.5}, {28, 7.125, 6}, {10, 2, 3.333333, 1, 7.123456, 4, -0.0625}},
    {{31, 6, 13.5, 4, 3, 2, 5, 7, 8, 1.25}, {29, 8, 7}, {11, 3, 4.5, 2, 8, 5, 2.5}},
};

}  // namespace

TEST(StatisticFilesGolden, DirectedModel) {
    ModelBuilder b = directed_model();
    const ReportModel rm{b.model(), b.data()};
    // Stops at once when the model and the hand-written vector drift apart; otherwise the echo
    // writer would throw a RunError for a short vector and hide the cause.
    ASSERT_EQ(b.model().counts.total(), static_cast<int>(kDirectedParams.size()));
    const fs::path dir = scratch_dir("golden-directed");

    // The echo appends, so the comparison holds only when the scratch directory starts without a
    // parameter.txt.
    write_parameter_echo_digraph((dir / "parameter.txt").string(), rm, kDirectedParams, 10000, 100);
    expect_golden_file(read_file(dir / "parameter.txt"), kGolden / "directed_echo.txt");

    const std::string stats = (dir / "simulation.txt").string();
    // Has to run before the loop: it creates the file afresh, and each line written after it is
    // added at the end.
    write_statistic_header_digraph(stats, rm);
    double point = 100;
    for (const Sample& s : kDirectedSamples) {
        Digraph A, B;
        A.stats = s.a;
        B.stats = s.b;
        // The first sample is labelled 100 and the second 200; this number fills the "id" column.
        write_statistic_line_digraph(stats, rm, A, B, s.ab, point);
        point += 100;
    }
    expect_golden_file(read_file(stats), kGolden / "directed_statistics.txt");

    write_spss_syntax_digraph((dir / "simulation.sps").string(), kDataFile, rm);
    expect_golden_file(read_file(dir / "simulation.sps"), kGolden / "directed_syntax.sps");
}

TEST(StatisticFilesGolden, UndirectedModel) {
    ModelBuilder b = undirected_model();
    const ReportModel rm{b.model(), b.data()};
    ASSERT_EQ(b.model().counts.total(), static_cast<int>(kUndirectedParams.size()));
    const fs::path dir = scratch_dir("golden-undirected");

    // Same sequence as in the directed test, with the writers for Graph. The echo speaks of
    // "graphs" here instead of "digraphs", as the literal texts in ModelWithoutEffects show.
    write_parameter_echo_graph((dir / "parameter.txt").string(), rm, kUndirectedParams, 5000, 50);
    expect_golden_file(read_file(dir / "parameter.txt"), kGolden / "undirected_echo.txt");

    const std::string stats = (dir / "simulation.txt").string();
    write_statistic_header_graph(stats, rm);
    int point = 100;
    for (const Sample& s : kUndirectedSamples) {
        Graph A, B;
        A.stats = s.a;
        B.stats = s.b;
        write_statistic_line_graph(stats, rm, A, B, s.ab, point);
        point += 100;
    }
    expect_golden_file(read_file(stats), kGolden / "undirected_statistics.txt");

    write_spss_syntax_graph((dir / "simulation.sps").string(), kDataFile, rm);
    expect_golden_file(read_file(dir / "simulation.sps"), kGolden / "undirected_syntax.sps");
}

// An echo may follow other text in the same file, here a goodness-of-fit heading. The heading and
// both echoes must survive unchanged. The arguments 10000 and 100 have to equal those of the
// directed golden test, since its golden file serves as the expected text.
TEST(StatisticFiles, EchoesAppendAfterWhatTheFileHolds) {
    ModelBuilder b = directed_model();
    const ReportModel rm{b.model(), b.data()};
    const fs::path file = scratch_dir("echo-append") / "gof.txt";
    const std::string heading = "\n\n* GOODNESS OF FIT\n\n";
    write_file(file, heading);
    write_parameter_echo_digraph(file.string(), rm, kDirectedParams, 10000, 100);
    write_parameter_echo_digraph(file.string(), rm, kDirectedParams, 10000, 100);
    const std::string echo = read_file(kGolden / "directed_echo.txt");
    EXPECT_EQ(read_file(file), heading + echo + echo);
}

TEST(StatisticFiles, HeaderStartsTheFileAfreshAndLinesAppend) {
    ModelBuilder b = undirected_model();
    const ReportModel rm{b.model(), b.data()};
    const fs::path file = scratch_dir("header-truncates") / "simulation.txt";
    // Two old lines, so that a header that appended would leave four lines in the file instead of
    // two.
    write_file(file, "a previous run\n1 2 3\n");
    write_statistic_header_graph(file.string(), rm);
    Graph A, B;
    A.stats = kUndirectedSamples[0].a;
    B.stats = kUndirectedSamples[0].b;
    write_statistic_line_graph(file.string(), rm, A, B, kUndirectedSamples[0].ab, 100);
    const auto got = split_lines(read_file(file));
    const auto golden = split_lines(read_file(kGolden / "undirected_statistics.txt"));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], golden[0]);
    EXPECT_EQ(got[1], golden[1]);
}

// With no effects only the fixed text remains: an echo of heading and closing lines, a table with
// the id column alone and a syntax file without graph blocks. The blank after "id" stays, because
// every column, the last one included, is followed by a blank.
TEST(StatisticFiles, ModelWithoutEffects) {
    const fs::path dir = scratch_dir("empty-model");
    {
        ModelBuilder b(NetworkKind::Directed, {}, {}, {}, {});
        // Braced initializers are evaluated from left to right, so finish() has completed the
        // model before data() is called. Parentheses would not guarantee that order.
        const ReportModel rm{b.finish(), b.data()};
        write_parameter_echo_digraph((dir / "d-echo.txt").string(), rm, {}, 1, 1);
        EXPECT_EQ(read_file(dir / "d-echo.txt"),
                  "* Simulation Parameter Values:\n* There are 1 proposed digraphs.\n"
                  "* Statistic samples are picked up at 1 per 1 digraphs.\n");
        write_statistic_header_digraph((dir / "d-sim.txt").string(), rm);
        write_statistic_line_digraph((dir / "d-sim.txt").string(), rm, Digraph{}, Digraph{}, {}, 3);
        EXPECT_EQ(read_file(dir / "d-sim.txt"), "id \n3 \n");
        write_spss_syntax_digraph((dir / "d.sps").string(), "data.txt", rm);
        EXPECT_EQ(read_file(dir / "d.sps"), "data list list(' ') file='data.txt'\nskip = 1 / id (f8.0) \n\n\n");
    }
    {
        ModelBuilder b(NetworkKind::Undirected, {}, {}, {}, {});
        const ReportModel rm{b.finish(), b.data()};
        // Zero is printed as passed, giving "1 per 0 graphs"; the writer must not divide by it or
        // reject it.
        write_parameter_echo_graph((dir / "u-echo.txt").string(), rm, {}, 0, 0);
        EXPECT_EQ(read_file(dir / "u-echo.txt"),
                  "* Simulation Parameter Values:\n* There are 0 proposed graphs.\n"
                  "* Statistic samples are picked up at 1 per 0 graphs.\n");
        write_statistic_header_graph((dir / "u-sim.txt").string(), rm);
        write_statistic_line_graph((dir / "u-sim.txt").string(), rm, Graph{}, Graph{}, {}, 7);
        EXPECT_EQ(read_file(dir / "u-sim.txt"), "id \n7 \n");
        write_spss_syntax_graph((dir / "u.sps").string(), "data.txt", rm);
        EXPECT_EQ(read_file(dir / "u.sps"), "data list list(' ') file='data.txt'\nskip = 1 / id (f8.0) \n\n\n");
    }
}

// AT-BAB as the single effect, so neither AT-ABA nor any other column stands before it. Its column
// must still get its own name and value: 3.14159 appears as 3.14 in the table, while the echo
// gives the parameter 0.5 five decimals.
TEST(StatisticFiles, CrossNetworkTriangleOfBWithoutThatOfA) {
    ModelBuilder b(NetworkKind::Undirected, {}, {}, {}, {});
    b.effect(UEff::ATBAB);
    const ReportModel rm{b.finish(), b.data()};
    const fs::path dir = scratch_dir("atbab-alone");
    const std::string file = (dir / "simulation.txt").string();
    write_statistic_header_graph(file, rm);
    // The model has nothing in blocks A and B, so default graphs are enough and the single value
    // belongs to AB.
    write_statistic_line_graph(file, rm, Graph{}, Graph{}, {3.14159}, 1);
    EXPECT_EQ(read_file(file), "id ktribab \n1 3.14 \n");
    write_parameter_echo_graph((dir / "echo.txt").string(), rm, {0.5}, 1, 1);
    EXPECT_EQ(split_lines(read_file(dir / "echo.txt"))[1], " # AT-BAB:  0.50000");
}

// An attribute's number is not its column. SenderA on attributes 1 and 3 fills the two columns
// directly after arca, so with A.stats {10, 11, 12} b1 shows 11 and b3 shows 12. A writer that
// added the attribute number to the family's start would look for b3 at index 4 of a vector of
// three.
TEST(StatisticFiles, FamilyOnSecondAndFourthAttributeTakesConsecutiveColumns) {
    ModelBuilder b(NetworkKind::Directed, {"b0", "b1", "b2", "b3"}, {}, {}, {});
    b.effect(DEff::ArcA).family(DFam::SenderA, 1).family(DFam::SenderA, 3).effect(DEff::ArcB);
    const ReportModel rm{b.finish(), b.data()};
    const fs::path dir = scratch_dir("second-and-fourth");

    write_parameter_echo_digraph((dir / "echo.txt").string(), rm, {0.1, 0.2, 0.3, 0.4}, 1, 1);
    const auto echo = split_lines(read_file(dir / "echo.txt"));
    // Four parameters plus the heading and two closing lines make 7; the check also guards the
    // indexing below. Structural lines end their label with a colon, family lines with a tab.
    ASSERT_EQ(echo.size(), 7u);
    EXPECT_EQ(echo[1], " # ArcA:  0.10000");
    EXPECT_EQ(echo[2], " # Sender-A-b1\t0.20000");
    EXPECT_EQ(echo[3], " # Sender-A-b3\t0.30000");
    EXPECT_EQ(echo[4], " # ArcB:  0.40000");

    const std::string file = (dir / "simulation.txt").string();
    write_statistic_header_digraph(file, rm);
    Digraph A, B;
    A.stats = {10, 11, 12};
    B.stats = {20};
    write_statistic_line_digraph(file, rm, A, B, {}, 5);
    EXPECT_EQ(read_file(file), "id arca Sender-A-b1 Sender-A-b3 arcb \n5 10 11 12 20 \n");

    write_spss_syntax_digraph((dir / "syntax.sps").string(), file, rm);
    const auto syntax = split_lines(read_file(dir / "syntax.sps"));
    EXPECT_EQ(syntax[1], "skip = 1 / id (f8.0) arca (f8.0) Sender-A-b1 (f8.0)Sender-A-b3 (f8.0)arcb (f8.0) ");
    EXPECT_EQ(syntax[4], "/Histogram=arca.");
    EXPECT_EQ(syntax[9], "/Histogram=Sender-A-b1.");
    EXPECT_EQ(syntax[11], "/SCATTERPLOT(BIVAR)=id WITH Sender-A-b1");
    EXPECT_EQ(syntax[14], "/Histogram=Sender-A-b3.");
}

// The declaration says isoAB and the graph block isoab. SPSS ignores case in variable names, so
// both mean the same column.
TEST(StatisticFiles, UndirectedIsolatesAreNamedInLowerCaseInTheirGraphBlock) {
    ModelBuilder b(NetworkKind::Undirected, {}, {}, {}, {});
    b.effect(UEff::IsolatesAB);
    const ReportModel rm{b.finish(), b.data()};
    const fs::path file = scratch_dir("isoab") / "syntax.sps";
    write_spss_syntax_graph(file.string(), "d.txt", rm);
    EXPECT_EQ(read_file(file),
              "data list list(' ') file='d.txt'\nskip = 1 / id (f8.0) isoAB (f8.0) \n\n"
              "GRAPH\n/Histogram=isoab.\nGRAPH\n/SCATTERPLOT(BIVAR)=id WITH isoab\n/MISSING=LISTWISE.\n\n");
}

// Over random models of both kinds: the header names, the value columns, the SPSS
// declarations and graph blocks correspond one to one, and column k holds the statistic
// that the parameter layout puts at position k - 1.
TEST(StatisticFiles, HeaderValuesAndSyntaxCorrespondOverRandomModels) {
    const fs::path dir = scratch_dir("correspondence");
    const std::string stats = (dir / "simulation.txt").string();
    const std::string syntax = (dir / "simulation.sps").string();
    const std::string echo = (dir / "parameter.txt").string();
    Rng rng;
    // A fixed seed gives the same models on every run. One generator serves both kinds in turn, so
    // changing the number of trials also changes the directed models that follow.
    rng.seed(99);
    for (NetworkKind kind : {NetworkKind::Undirected, NetworkKind::Directed}) {
        for (int trial = 0; trial < 60; ++trial) {
            SCOPED_TRACE((kind == NetworkKind::Directed ? "directed trial " : "undirected trial ") +
                         std::to_string(trial));
            ModelBuilder b = random_model(kind, rng, 5 + rng_mod(rng, 95));
            const Model& m = b.model();
            const ReportModel rm{m, b.data()};
            const ModelCounts& c = m.counts;
            // Distinct whole values: block A 1000 + i, B 2000 + i, AB 3000 + i.
            std::vector<double> sa(c.nA()), sb(c.nB()), sab(c.nAB());
            // The thousands tell the block and the rest the place in it, so a misplaced column
            // shows where its value came from. Whole numbers also survive rounding to any number
            // of decimals.
            for (int i = 0; i < c.nA(); ++i) sa[i] = 1000 + i;
            for (int i = 0; i < c.nB(); ++i) sb[i] = 2000 + i;
            for (int i = 0; i < c.nAB(); ++i) sab[i] = 3000 + i;
            ParamVector params(static_cast<std::size_t>(c.total()));
            // Each parameter equals its own position, so an echoed value says which position it
            // was taken from.
            for (int p = 0; p < c.total(); ++p) params[p] = p;

            if (kind == NetworkKind::Directed) {
                Digraph A, B;
                A.stats = sa;
                B.stats = sb;
                write_statistic_header_digraph(stats, rm);
                write_statistic_line_digraph(stats, rm, A, B, sab, 1);
                write_spss_syntax_digraph(syntax, stats, rm);
                // The three paths are reused by every trial. The echo appends and would pile up,
                // while the header starts the table afresh. On the first trial there is no file
                // yet, and remove() then just returns false.
                std::filesystem::remove(echo);
                write_parameter_echo_digraph(echo, rm, params, 1, 1);
            } else {
                Graph A, B;
                A.stats = sa;
                B.stats = sb;
                write_statistic_header_graph(stats, rm);
                write_statistic_line_graph(stats, rm, A, B, sab, 1);
                write_spss_syntax_graph(syntax, stats, rm);
                std::filesystem::remove(echo);
                write_parameter_echo_graph(echo, rm, params, 1, 1);
            }

            const auto file = split_lines(read_file(stats));
            ASSERT_EQ(file.size(), 2u);
            const auto names = split_words(file[0]);
            const auto values = split_words(file[1]);
            ASSERT_EQ(names.size(), values.size());
            // One column more than there are parameters, for "id"; the loop below relies on it
            // when it reads index p + 1.
            ASSERT_EQ(names.size(), static_cast<std::size_t>(c.total()) + 1);
            EXPECT_EQ(names[0], "id");

            const auto layout = param_layout(m);
            const Catalogue& cat = catalogue(kind);
            for (int p = 0; p < c.total(); ++p) {
                const ParamEntry& e = layout[p];
                // Turns a layout position into a place within its block. With 3 entries in A,
                // position 4 is in B, whose offset is 3: within is 1, the expected value 2001, and
                // it must stand in column 5 because id takes column 0.
                const int within = p - c.offset(e.block);
                const double expected = (e.block == Block::A ? 1000 : e.block == Block::B ? 2000 : 3000) + within;
                EXPECT_DOUBLE_EQ(std::strtod(values[p + 1].c_str(), nullptr), expected) << names[p + 1];
                std::string header;
                if (e.structural) {
                    header = std::string(cat.structural[e.effect].statHeader);
                } else {
                    const FamilyInfo& f = cat.families[e.effect];
                    // The attribute number is an index into the list of the family's own kind, so
                    // the kind picks the list first; what is neither binary, continuous nor
                    // categorical is a covariate network.
                    const std::string name = f.kind == AttrKind::Binary        ? b.data().table.binaryNames[e.attribute]
                                             : f.kind == AttrKind::Continuous  ? b.data().table.continuousNames[e.attribute]
                                             : f.kind == AttrKind::Categorical ? b.data().table.categoricalNames[e.attribute]
                                                                               : b.data().covariates[e.attribute].name;
                    std::string pattern(f.statHeader);
                    // Every family header in the catalogue needs a "%s" for the name. Without one
                    // find() returns npos and replace() throws std::out_of_range.
                    header = pattern.replace(pattern.find("%s"), 2, name);
                }
                // The catalogue's headers carry their trailing blank, which split_words has taken
                // off the name read back, so it is put back for the comparison.
                EXPECT_EQ(names[p + 1] + " ", header);
            }

            // SPSS: "id" and one declaration per column, one graph block per column.
            const std::string text = read_file(syntax);
            // Counts occurrences in the raw text, as neighbouring family declarations have no
            // blank between them and cannot be split into words.
            auto count = [&text](const std::string& what) {
                std::size_t n = 0;
                for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
                return n;
            };
            // The pattern stops before the decimals, which may differ from column to column. The
            // id is declared too, but it gets no graph block, hence one less in the next two
            // counts.
            EXPECT_EQ(count(" (f8."), names.size());
            EXPECT_EQ(count("GRAPH\n/Histogram="), names.size() - 1);
            EXPECT_EQ(count("/SCATTERPLOT(BIVAR)=id WITH "), names.size() - 1);

            // Echo: one line per position, each value once.
            const auto echoLines = split_lines(read_file(echo));
            ASSERT_EQ(echoLines.size(), static_cast<std::size_t>(c.total()) + 3);
            std::vector<int> seen(static_cast<std::size_t>(c.total()), 0);
            // Skips the heading and the two closing lines. Adding 2 on the left avoids an unsigned
            // subtraction that would wrap around for a very short file.
            for (std::size_t i = 1; i + 2 < echoLines.size(); ++i) {
                const std::string& l = echoLines[i];
                // Takes the last colon or tab, so both line forms work: " # ArcA:  3.00000" is cut
                // at the colon and a family line at the tab. strtod skips the blanks that follow
                // and returns the position, here 3.
                const auto cut = l.find_last_of(":\t");
                ASSERT_NE(cut, std::string::npos) << l;
                const int p = static_cast<int>(std::strtod(l.c_str() + cut + 1, nullptr));
                ASSERT_GE(p, 0);
                ASSERT_LT(p, c.total());
                ++seen[static_cast<std::size_t>(p)];
            }
            // Exactly 1 everywhere means that no parameter was left out and none was echoed twice.
            for (int s : seen) EXPECT_EQ(s, 1);
        }
    }
}

TEST(StatisticFilesErrors, FileThatCannotBeOpenedNamesTheFile) {
    ModelBuilder d = directed_model();
    ModelBuilder u = undirected_model();
    const ReportModel rd{d.model(), d.data()};
    const ReportModel ru{u.model(), u.data()};
    // The directory above the file is absent, so opening must fail for writers that append as well
    // as for those that start afresh.
    const fs::path missing = scratch_dir("errors") / "no-such-directory" / "file.txt";
    const std::string path = missing.string();
    Digraph dA, dB;
    dA.stats = kDirectedSamples[0].a;
    dB.stats = kDirectedSamples[0].b;
    Graph uA, uB;
    uA.stats = kUndirectedSamples[0].a;
    uB.stats = kUndirectedSamples[0].b;
    // One writer with everything but the path bound, so that the same three failures can be tried
    // on all eight.
    struct Case {
        const char* writer;
        std::function<void(const std::string&)> write;
    };
    const Case cases[] = {
        {"directed echo", [&](const std::string& p) { write_parameter_echo_digraph(p, rd, kDirectedParams, 1, 1); }},
        {"undirected echo", [&](const std::string& p) { write_parameter_echo_graph(p, ru, kUndirectedParams, 1, 1); }},
        {"directed header", [&](const std::string& p) { write_statistic_header_digraph(p, rd); }},
        {"undirected header", [&](const std::string& p) { write_statistic_header_graph(p, ru); }},
        {"directed line",
         [&](const std::string& p) { write_statistic_line_digraph(p, rd, dA, dB, kDirectedSamples[0].ab, 1); }},
        {"undirected line",
         [&](const std::string& p) { write_statistic_line_graph(p, ru, uA, uB, kUndirectedSamples[0].ab, 1); }},
        {"directed syntax", [&](const std::string& p) { write_spss_syntax_digraph(p, "data.txt", rd); }},
        {"undirected syntax", [&](const std::string& p) { write_spss_syntax_graph(p, "data.txt", ru); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        // Caught by hand because the message is examined too: it must name the path, say "cannot
        // open" and stay on one line.
        try {
            c.write(path);
            ADD_FAILURE() << "no error for a missing directory";
        } catch (const RunError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path), std::string::npos) << what;
            EXPECT_NE(what.find("cannot open"), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
        // The failed call must not have created the missing directory or the file.
        EXPECT_FALSE(fs::exists(missing));
        // A directory in place of the file cannot be opened either.
        EXPECT_THROW(c.write(missing.parent_path().parent_path().string()), RunError);
        // A full device: the write fails and is reported, not passed over.
        if (fs::exists("/dev/full")) {
            // Opening /dev/full succeeds and writing fails for lack of space. Short output can sit
            // in the stream's buffer, so the failure may show only when the writer flushes or
            // closes. Systems without this device skip the check.
            try {
                c.write("/dev/full");
                ADD_FAILURE() << "no error for a failed write";
            } catch (const RunError& e) {
                EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos) << e.what();
            }
        }
    }
}

// Lengths and network kind must be checked against the model before any vector is indexed. The
// model expects 24 parameters and 10, 4 and 10 statistics; the cases supply 3 parameters, 2
// statistics for A or B, and 1 for AB.
TEST(StatisticFilesErrors, MismatchedInputsEndTheRunInsteadOfReadingPastTheVectors) {
    ModelBuilder d = directed_model();
    ModelBuilder u = undirected_model();
    const ReportModel rd{d.model(), d.data()};
    const ReportModel ru{u.model(), u.data()};
    // An ordinary file in a scratch directory, so the path gives no reason for an error and the
    // RunError has to come from the inputs.
    const std::string file = (scratch_dir("mismatch") / "out.txt").string();
    Digraph A, B;
    A.stats = kDirectedSamples[0].a;
    B.stats = kDirectedSamples[0].b;
    Digraph shortA;
    shortA.stats = {1, 2};
    const ParamVector shortParams(3, 0.0);
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    // Each case breaks one thing and leaves the rest matching. The directed echo of the undirected
    // model, for instance, gets the full 20 parameters of that model, so the kind is what is wrong
    // and not the length.
    const Case cases[] = {
        {"short parameter vector", [&] { write_parameter_echo_digraph(file, rd, shortParams, 1, 1); }},
        {"short statistics of A", [&] { write_statistic_line_digraph(file, rd, shortA, B, kDirectedSamples[0].ab, 1); }},
        {"short statistics of B", [&] { write_statistic_line_digraph(file, rd, A, shortA, kDirectedSamples[0].ab, 1); }},
        {"short cross-network statistics", [&] { write_statistic_line_digraph(file, rd, A, B, {1.0}, 1); }},
        {"undirected model, directed echo", [&] { write_parameter_echo_digraph(file, ru, kUndirectedParams, 1, 1); }},
        {"directed model, undirected header", [&] { write_statistic_header_graph(file, rd); }},
        {"directed model, undirected syntax", [&] { write_spss_syntax_graph(file, "d.txt", rd); }},
    };
    for (const Case& c : cases) EXPECT_THROW(c.write(), RunError) << c.what;
}
