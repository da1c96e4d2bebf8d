/*
 * Checks the text written about networks: the report file of a digraph and the console summary of
 * two undirected graphs. A Model maps each effect to a slot, and the slot picks a value from the
 * network's stats vector; only effects that have a slot get a line. The tests compare this text
 * with a golden file, with literal strings, and between the dense and the sparse form of the same
 * network, which have to agree character for character. Reports are appended, so the report tests
 * write into temporary directories of their own.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include "describe/describe_report.h"
#include "describe_fixtures.h"

namespace {

using namespace desctest;

Model empty_model(NetworkKind kind) {
    Model model;
    model.kind = kind;
    // One default entry per effect of the chosen kind, so that any effect of that kind can be
    // indexed. A default entry means the effect is not in the model, until a test sets its slot.
    model.structural.assign(kind == NetworkKind::Directed ? idx(DEff::Count) : idx(UEff::Count), {});
    return model;
}

// Compares with a golden file of tests/describe/golden; QUELT_UPDATE_GOLDEN=1 rewrites it.
void expect_golden(const std::string& text, const std::string& name) {
    expect_golden_file(text, fs::path(QUELT_TEST_DATA) / "describe" / "golden" / name);
}

// Network A of the fixture run: a mutual pair 0<->1, the chain 1->2->3->1 and 4->0.
Digraph fixture_a() {
    Digraph g = digraph_from_arcs(5, {{0, 1}, {1, 0}, {1, 2}, {2, 3}, {3, 1}, {4, 0}}, 7);
    // The values are set by hand, not computed from the arcs. The vector has as many entries as
    // the last argument of digraph_from_arcs says, 7 here.
    g.stats = {6.0, 1.0, 0.0, 1.0, 2.345678, 10.5, 3.0};
    digraph_describe(g);
    return g;
}

// Network B: the 3-cycle 0->1->2->0 and the mutual pair 3<->4.
Digraph fixture_b() {
    Digraph g = digraph_from_arcs(5, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 3}}, 3);
    g.stats = {5.0, 1.5, 0.25};
    digraph_describe(g);
    return g;
}

Model fixture_model() {
    // A and B effects index separate stats vectors, so both networks start at slot 0. With the
    // fixtures above, AinSA in slot 4 reads 2.345678 from network A, and KInStarB in slot 1 reads
    // 1.5 from network B.
    Model model = empty_model(NetworkKind::Directed);
    model[DEff::ArcA].slot = 0;
    model[DEff::ReciprocityA].slot = 1;
    model[DEff::T030A].slot = 2;
    model[DEff::C030A].slot = 3;
    model[DEff::AinSA].slot = 4;
    model[DEff::A2PUA].slot = 5;
    model[DEff::InStar2A].slot = 6;
    model[DEff::ArcB].slot = 0;
    model[DEff::KInStarB].slot = 1;
    model[DEff::UA2PB].slot = 2;
    return model;
}

TEST(DigraphReport, MatchesTheGoldenFile) {
    TempDir dir("describe");
    const Model model = fixture_model();
    const std::string path = dir.file("start-statistics.txt");
    // Both reports go to one file, and the second is appended to the first, so the golden file
    // holds A followed by B and the order of these calls matters.
    write_digraph_report(fixture_a(), path, Block::A, model);
    write_digraph_report(fixture_b(), path, Block::B, model);
    expect_golden(read_file(path), "start_statistics.txt");
}

// Every section appends: a second report follows the first, nothing is truncated.
TEST(DigraphReport, AppendsToAnExistingFile) {
    TempDir dir("describe");
    const Model model = fixture_model();
    const std::string once = dir.file("once.txt");
    const std::string twice = dir.file("twice.txt");
    // The temporary stream is closed at the end of the statement, so its line is in the file
    // before the first report is appended.
    std::ofstream(twice) << "earlier run\n";
    const Digraph a = fixture_a();
    write_digraph_report(a, once, Block::A, model);
    write_digraph_report(a, twice, Block::A, model);
    write_digraph_report(a, twice, Block::A, model);
    EXPECT_EQ(read_file(twice), "earlier run\n" + read_file(once) + read_file(once));
}

TEST(DigraphReport, UnopenableFileThrowsNamingIt) {
    TempDir dir("describe");
    const Model model = fixture_model();
    // Opening a file for writing does not create folders, so the missing folder makes the open
    // fail.
    const std::string path = dir.file("missing-folder/start-statistics.txt");
    try {
        write_digraph_report(fixture_b(), path, Block::B, model);
        FAIL() << "no RunError";
    } catch (const RunError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

// Small and empty networks print sound numbers: no nan, no inf.
TEST(DigraphReport, SmallNetworksPrintFiniteNumbers) {
    for (int n = 0; n <= 3; ++n) {
        TempDir dir("describe");
        const Model model = empty_model(NetworkKind::Directed);
        // With no arcs every degree is equal, so the standard deviation is 0 and a plain skew
        // would be 0 / 0; the report has to show 0 instead. The loop includes n = 0, where a mean
        // has no divisor either.
        Digraph g = digraph_from_arcs(n, {});
        digraph_describe(g);
        const std::string path = dir.file("report.txt");
        write_digraph_report(g, path, Block::A, model);
        const std::string text = read_file(path);
        EXPECT_EQ(text.find("nan"), std::string::npos) << text;
        EXPECT_EQ(text.find("inf\n"), std::string::npos) << text;
        EXPECT_NE(text.find("*Skew of in-degree distribution = 0.000000\n"), std::string::npos) << text;
    }
}

// One row per model-statistics line: its A effect and the line printed for the value 42.
struct StatLineCase {
    DEff a;
    DEff b;
    const char* line;
};

class DigraphReportLines : public ::testing::TestWithParam<StatLineCase> {};

// Cuts out the part from the vertex count up to the line break before the density heading, so the
// last statistic keeps its own line break. A missing vertex line makes substr throw, which fails
// the test instead of comparing wrong text.
std::string statistics_section(const std::string& report) {
    const std::size_t from = report.find("* No. of vertices:");
    const std::size_t to = report.find("\n*Digraph Density:");
    return report.substr(from, to - from);
}

// A line appears in the report of A exactly when the A effect is in the model, and in the
// report of B exactly when its B twin is, whatever the other network's model holds.
TEST_P(DigraphReportLines, PrintedForItsOwnNetworkOnly) {
    const StatLineCase& c = GetParam();
    const std::string vertices = "* No. of vertices:        3\n";
    for (const bool inA : {false, true}) {
        for (const bool inB : {false, true}) {
            Model model = empty_model(NetworkKind::Directed);
            // The two networks use different slots. A has -1 in slot 0 and 42 in slot 1, so
            // reading A's value through B's slot prints -1 and breaks the comparison.
            if (inA) model[c.a].slot = 1;
            if (inB) model[c.b].slot = 0;
            Digraph a = digraph_from_arcs(3, {}, 2);
            a.stats = {-1.0, 42.0};
            Digraph b = digraph_from_arcs(3, {}, 1);
            b.stats = {42.0};
            TempDir dir("describe");
            // Neither network has been described at this point; only the section cut out by
            // statistics_section is compared, and it depends on the vertex count, the model and
            // the stats.
            write_digraph_report(a, dir.file("a.txt"), Block::A, model);
            write_digraph_report(b, dir.file("b.txt"), Block::B, model);
            EXPECT_EQ(statistics_section(read_file(dir.file("a.txt"))), vertices + (inA ? c.line : ""));
            EXPECT_EQ(statistics_section(read_file(dir.file("b.txt"))), vertices + (inB ? c.line : ""));
        }
    }
}

// The effects are paired explicitly, as the names of A and B twins do not all differ in the last
// letter alone: AinSA goes with KInStarB, A2PDA with DA2PB. Arc and mutual counts are printed
// whole, the others with one or two decimals.
INSTANTIATE_TEST_SUITE_P(
    Describe, DigraphReportLines,
    ::testing::Values(StatLineCase{DEff::ArcA, DEff::ArcB, "* No. of Arcs:       42\n"},
                      StatLineCase{DEff::ReciprocityA, DEff::ReciprocityB, "* No. of mutual arcs:       42\n"},
                      StatLineCase{DEff::InStar2A, DEff::InStar2B, "* No. of in-2stars:     42.0\n"},
                      StatLineCase{DEff::OutStar2A, DEff::OutStar2B, "* No. of out-2stars:     42.0\n"},
                      StatLineCase{DEff::InStar3A, DEff::InStar3B, "* No. of in-3stars:     42.0\n"},
                      StatLineCase{DEff::OutStar3A, DEff::OutStar3B, "* No. of out-3stars:     42.0\n"},
                      StatLineCase{DEff::MixedStar2A, DEff::MixedStar2B, "* No. of mixed-2-stars:     42.0\n"},
                      StatLineCase{DEff::C030A, DEff::C030B, "* No. of 030C:     42.0\n"},
                      StatLineCase{DEff::T030A, DEff::T030B, "* No. of 030T:     42.0\n"},
                      StatLineCase{DEff::SinkA, DEff::SinkB, "* No. of sinks:     42.0\n"},
                      StatLineCase{DEff::SourceA, DEff::SourceB, "* No. of sources:     42.0\n"},
                      StatLineCase{DEff::IsoA, DEff::IsoB, "* No. of isolates:     42.0\n"},
                      StatLineCase{DEff::AinSA, DEff::KInStarB, "* No. of K-in-stars:   42.00\n"},
                      StatLineCase{DEff::AoutSA, DEff::AoutSB, "* No. of K-out-stars:   42.00\n"},
                      StatLineCase{DEff::AinAoutSA, DEff::AinAoutSB, "* No. of K-L-stars:   42.00\n"},
                      StatLineCase{DEff::Ain1outSA, DEff::Ain1outSB, "* No. of K-1-stars:   42.00\n"},
                      StatLineCase{DEff::OneinAoutSA, DEff::OneinAoutSB, "* No. of 1-L-stars:   42.00\n"},
                      StatLineCase{DEff::ATTA, DEff::ATTB, "* No. of TK-triangles:   42.00\n"},
                      StatLineCase{DEff::ATCA, DEff::ATCB, "* No. of CK-triangles:   42.00\n"},
                      StatLineCase{DEff::ATDA, DEff::ATDB, "* No. of DK-triangles:   42.00\n"},
                      StatLineCase{DEff::ATUA, DEff::ATUB, "* No. of UK-triangles:   42.00\n"},
                      StatLineCase{DEff::A2PTA, DEff::A2PTB, "* No. of TK-2-paths:   42.00\n"},
                      StatLineCase{DEff::A2PDA, DEff::DA2PB, "* No. of DK-2-paths:   42.00\n"},
                      StatLineCase{DEff::A2PUA, DEff::UA2PB, "* No. of UK-2-paths:   42.00\n"}),
    [](const auto& info) { return "line" + std::to_string(info.index); });

// ---- Undirected console summary ------------------------------------------------------------

TEST(GraphSummary, PrintsTheStructuralStatisticsOfBothNetworks) {
    Model model = empty_model(NetworkKind::Undirected);
    model[UEff::EdgeA].slot = 0;
    model[UEff::TriangleA].slot = 1;
    model[UEff::ATA].slot = 2;
    model[UEff::A2PA].slot = 3;
    model[UEff::IsolateA].slot = 4;
    model[UEff::EdgeB].slot = 0;
    model[UEff::Star2B].slot = 1;
    model[UEff::Star3B].slot = 3;
    model[UEff::ASB].slot = 2;
    Graph a = graph_from_edges(4, {{0, 1}, {1, 2}, {0, 2}, {2, 3}}, 5);
    // 1.25 lies exactly between two one-decimal values and is printed as 1.2, the even neighbour;
    // 1234.56 in B becomes 1234.6.
    a.stats = {4.0, 1.0, 1.25, 3.5, 0.0};
    Graph b = graph_from_edges(4, {{0, 1}}, 4);
    b.stats = {1.0, 0.0, 1234.56, 0.0};
    MemoryConsole console;
    print_graph_summary(a, b, model, console.console());
    // The sparse form prints the same from its statistic vectors.
    MemoryConsole sparseConsole;
    const SparseGraph sa = sparse_graph_from_sorted_edges(4, SparseCounts::OnDemand, {{0, 1}, {0, 2}, {1, 2}, {2, 3}});
    // One sparse network serves for both graphs, which have 4 vertices each. The edge counts come
    // from the stats, so B prints 1 although sa has 4 edges.
    print_graph_summary(sa, a.stats, b.stats, model, sparseConsole.console());
    EXPECT_EQ(sparseConsole.text(), console.text());
    EXPECT_EQ(console.text(),
              "****Graph A contains:****\n"
              "No. of vertices:        4\n"
              "No. of edges:        4\n"
              "No. of Triangles:      1.0\n"
              "No. of Isolates:      0.0\n"
              "No. of K-Triangles:     1.2\n"
              "No. of AltTwoPaths:     3.5\n"
              "****Graph B contains:****\n"
              "No. of vertices:        4\n"
              "No. of edges:        1\n"
              "No. of 2-stars:      0.0\n"
              "No. of 3-stars:      0.0\n"
              "No. of K-stars:   1234.6\n");
}

TEST(GraphSummary, ModelWithoutStructuralEffectsPrintsTheHeadersOnly) {
    const Model model = empty_model(NetworkKind::Undirected);
    Graph a = graph_from_edges(2, {});
    Graph b = graph_from_edges(2, {{0, 1}});
    MemoryConsole console;
    print_graph_summary(a, b, model, console.console());
    EXPECT_EQ(console.text(),
              "****Graph A contains:****\nNo. of vertices:        2\n"
              "****Graph B contains:****\nNo. of vertices:        2\n");
}

}  // namespace

#include "describe/sparse_describe.h"
#include "network/network_access.h"
#include "network/pajek.h"

namespace {

SparseDigraph sparse_form(const Digraph& g) {
    std::vector<std::pair<int, int>> arcs;
    // Nothing sorts the arcs afterwards, so the order the builder needs must come from the walk:
    // rows in ascending i, and each row in ascending j.
    for (int i = 0; i < g.n; ++i) row_for_each(out_row(g, i), [&](int j) { arcs.emplace_back(i, j); });
    return sparse_digraph_from_sorted_arcs(g.n, SparseCounts::OnDemand, arcs);
}

// The report of a sparse network is the text of the dense one, for A and B.
TEST(DigraphReport, SparseFormWritesTheSameReport) {
    const Model model = fixture_model();
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir("describe");
        Digraph g = random_digraph(seed, static_cast<int>(3 + seed * 9), 0.3 / seed, 0.3);
        g.stats = {6.0 * seed, 1.25, 0.0, 1.0 / seed, 2.345678, 10.5, 3.0};
        digraph_describe(g);
        const SparseDigraph s = sparse_form(g);
        const SparseDigraphDescription d = sparse_digraph_describe(s, 3);
        const std::string dense = dir.file("dense.txt"), sparse = dir.file("sparse.txt");
        for (Block b : {Block::A, Block::B}) {
            write_digraph_report(g, dense, b, model);
            // Stats and description are passed in separately here, while the dense network holds
            // them itself. Each file collects the A report and then the B report, and the two
            // files are compared once after the loop.
            write_digraph_report(s, g.stats, d, sparse, b, model);
        }
        EXPECT_EQ(read_file(sparse), read_file(dense));
    }
}

// Above 5,000 actors the network section is an arc list a Pajek reader reads back as the
// network, with one line saying so; the rest of the report is as below.
TEST(DigraphReport, LargeNetworksListTheirArcs) {
    TempDir dir("describe");
    const int n = 5001;
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < n; ++i) {
        // Three distinct steps below n give each actor three different targets and no arc to
        // itself, 15,003 arcs in all.
        for (int step : {1, 7, 4999}) arcs.emplace_back(i, (i + step) % n);
    }
    // Wrapping past n breaks the order: actor 10 gets targets 11, 17 and 8, which have to become
    // 8, 11, 17 for the builder.
    std::sort(arcs.begin(), arcs.end());
    const SparseDigraph g = sparse_digraph_from_sorted_arcs(n, SparseCounts::OnDemand, arcs);
    const std::vector<double> stats = {3.0 * n};
    Model model = empty_model(NetworkKind::Directed);
    model[DEff::ArcA].slot = 0;
    const std::string path = dir.file("report.txt");
    write_digraph_report(g, stats, sparse_digraph_describe(g), path, Block::A, model);
    const std::string text = read_file(path);
    const std::size_t end = text.find("\n****This graph contains:****");
    ASSERT_NE(end, std::string::npos);
    const std::string section = text.substr(0, end);
    EXPECT_EQ(section.substr(0, section.find("*arcs")),
              "*vertices 5001\n% more than 5000 actors: the network as its list of arcs \"i j\" (actors from 1) "
              "instead of the n x n matrix\n");
    EXPECT_EQ(section.find("*matrix"), std::string::npos);
    const PajekNetwork read = pajek_read_text(section, path, n, true);
    EXPECT_TRUE(read.warnings.empty());
    // Actors are numbered from 1 in the file and from 0 in arcs, so the reader has to take 1 off
    // for the lists to match.
    EXPECT_EQ(read.ties, arcs);
    EXPECT_NE(text.find("* No. of Arcs:    15003\n"), std::string::npos);
    EXPECT_NE(text.find("*Triad Census:\n"), std::string::npos);
    // The dense form of the same network writes the same report.
    Digraph dense = digraph_from_arcs(n, arcs, 1);
    // The arc line is printed from the stats, so the dense form needs the same vector as the
    // sparse call.
    dense.stats = stats;
    digraph_describe(dense);
    const std::string densePath = dir.file("dense.txt");
    write_digraph_report(dense, densePath, Block::A, model);
    EXPECT_EQ(read_file(densePath), text);
}

}  // namespace
