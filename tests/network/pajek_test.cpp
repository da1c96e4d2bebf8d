// The Pajek network reader: one table of files, each with the ties it gives for a directed
// and an undirected network, the warnings (by a piece of their text and the line they name)
// or the refusal.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "network/pajek.h"
#include "test_support.h"

namespace {

using Ties = std::vector<std::pair<int, int>>;

// Feeds the Pajek reader short texts and checks the ties, warnings and refusals that come back.
// Files number actors from 1, while the ties in the result count from 0. Warnings are returned
// with the network and refusals are thrown as RunError, so the table test takes one of two paths
// for each case. The last test writes random networks both as matrix files and as Pajek files, and
// requires the dense and sparse readers to find the same network in either.
struct Case {
    const char* name;
    const char* text;
    int n;
    // Compared as a vector, so the order counts: ties come in file order, and an edge line gives
    // two arcs in a row.
    Ties arcs;                          // directed reading, 0-based
    // Each pair has its smaller actor first but the list is not sorted: the arcs 1 2, 2 3, 3 1
    // give {0,1}, {1,2}, {0,2}.
    Ties edges;                         // undirected reading
    // One list serves both readings, so a warning must not depend on direction. The number and the
    // order of the warnings must match too.
    std::vector<std::string> warnings;  // pieces, one per expected warning, each with its line
    // When it is set, the ties and warnings of the case are not looked at.
    const char* error;                  // a piece of the refusal; nullptr when the file is read
};

const Case kCases[] = {
    {"arcs", "*Vertices 3\n*Arcs\n1 2\n2 3\n", 3, {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, {}, nullptr},
    {"keywords in any case, CRLF, comments and blank lines",
     "*VERTICES 3\r\n% a comment\r\n\r\n*arcs\r\n1 2\r\n% another\r\n3 1\r\n", 3, {{0, 1}, {2, 0}},
     {{0, 1}, {0, 2}}, {}, nullptr},
    {"vertex lines are skipped", "*Vertices 3\n1 \"anna\" 0.1 0.2\n2 \"bo\"\n3 \"cy\"\n*Edges\n1 3\n", 3,
     {{0, 2}, {2, 0}}, {{0, 2}}, {}, nullptr},
    {"an edge gives both arcs", "*Vertices 4\n*Edges\n2 4\n", 4, {{1, 3}, {3, 1}}, {{1, 3}}, {}, nullptr},
    {"arcs both ways are one edge without a warning", "*Vertices 3\n*Arcs\n1 2\n2 1\n", 3, {{0, 1}, {1, 0}},
     {{0, 1}}, {}, nullptr},
    {"arcs and edges sections together", "*Vertices 4\n*Arcs\n1 2\n*Edges\n3 4\n", 4, {{0, 1}, {2, 3}, {3, 2}},
     {{0, 1}, {2, 3}}, {}, nullptr},
    {"values other than 1 are ties with one warning", "*Vertices 3\n*Arcs\n1 2 1\n2 3 2.5\n3 1 0\n", 3,
     {{0, 1}, {1, 2}, {2, 0}}, {{0, 1}, {1, 2}, {0, 2}}, {"line 4: 2 ties with a value other than 1 (first 2.5)"},
     nullptr},
    {"line attributes after the value are ignored", "*Vertices 2\n*Arcs\n1 2 1 c Red\n", 2, {{0, 1}}, {{0, 1}}, {},
     nullptr},
    {"self-ties are left out with one warning", "*Vertices 3\n*Arcs\n1 1\n1 2\n3 3\n", 3, {{0, 1}}, {{0, 1}},
     {"line 3: 2 self-ties (first of actor 1) left out"}, nullptr},
    {"a repeated arc is read once with one warning", "*Vertices 3\n*Arcs\n1 2\n2 3\n1 2\n1 2\n", 3,
     {{0, 1}, {1, 2}}, {{0, 1}, {1, 2}}, {"line 5: 2 repeated ties (first "}, nullptr},
    {"an edge written both ways repeats", "*Vertices 3\n*Edges\n1 2\n2 1\n", 3, {{0, 1}, {1, 0}}, {{0, 1}},
     {"line 4: 1 repeated tie (first "}, nullptr},
    {"an arc repeating an edge", "*Vertices 3\n*Edges\n1 2\n*Arcs\n2 1\n", 3, {{0, 1}, {1, 0}}, {{0, 1}},
     {"line 5: 1 repeated tie"}, nullptr},
    {"matrix section", "*Vertices 3\n*Matrix\n0 1 0\n0 0 1\n1 0 0\n", 3, {{0, 1}, {1, 2}, {2, 0}},
     {{0, 1}, {1, 2}, {0, 2}}, {}, nullptr},
    {"symmetric matrix: one edge per pair", "*Vertices 2\n*Matrix\n0 1\n1 0\n", 2, {{0, 1}, {1, 0}}, {{0, 1}}, {},
     nullptr},
    {"matrix values other than 0 and 1 and its diagonal", "*Vertices 2\n*Matrix\n3 2\n0 0\n", 2, {{0, 1}}, {{0, 1}},
     {"line 3: 1 self-tie (first of actor 1)", "line 3: 2 ties with a value other than 1 (first 3)"}, nullptr},
    {"short matrix", "*Vertices 3\n*Matrix\n0 1 0\n0 0\n*Arcs\n3 1\n", 3, {{0, 1}, {2, 0}}, {{0, 1}, {0, 2}},
     {"line 5: the *Matrix section of line 2 holds only 5 of 9 entries"}, nullptr},
    {"no section at all", "*Vertices 3\n1 \"a\"\n", 3, {}, {}, {"line 2: no *Arcs, *Edges or *Matrix section"},
     nullptr},
    {"an empty arcs section", "*Vertices 3\n*Arcs\n", 3, {}, {}, {}, nullptr},
    {"vertex count other than actorCount", "*Vertices 4\n*Arcs\n1 2\n", 3, {}, {},
     {}, "line 1: *Vertices 4, but actorCount is 3"},
    {"no vertex count", "*Vertices\n*Arcs\n1 2\n", 3, {}, {}, {}, "line 1: *Vertices needs the number of actors"},
    {"vertex count not a number", "*Vertices three\n", 3, {}, {}, {}, "line 1: *Vertices needs the number of actors"},
    {"two-mode network", "*Vertices 5 2\n", 5, {}, {}, {}, "line 1: a two-mode network"},
    {"actor above the range", "*Vertices 3\n*Arcs\n1 2\n2 4\n", 3, {}, {}, {},
     "line 4: actor 4 is out of range (actors are numbered 1 to 3)"},
    {"actor 0", "*Vertices 3\n*Edges\n0 2\n", 3, {}, {}, {}, "line 3: actor 0 is out of range"},
    {"actor not a number", "*Vertices 3\n*Arcs\n1 x\n", 3, {}, {}, {}, "line 3: \"x\" is not an actor number"},
    {"one actor on a tie line", "*Vertices 3\n*Arcs\n\n1\n", 3, {}, {}, {}, "line 4: a tie line needs two actor numbers"},
    {"unknown section", "*Vertices 3\n*Arcslist\n1 2 3\n", 3, {}, {}, {}, "line 2: section \"*Arcslist\" cannot be read"},
    {"matrix too long", "*Vertices 2\n*Matrix\n0 1\n1 0\n1\n", 2, {}, {}, {},
     "line 5: the *Matrix section of line 2 holds more than the 2 x 2 = 4 entries"},
    {"matrix entry not a number", "*Vertices 2\n*Matrix\n0 a\n", 2, {}, {}, {}, "line 3: \"a\" is not a number"},
    {"not a Pajek file", "0 1\n1 0\n", 2, {}, {}, {}, "line 1: the first line is not *Vertices n"},
    {"empty file", "", 2, {}, {}, {}, "the file is empty"},
};

TEST(PajekRead, CasesTable) {
    for (const Case& c : kCases) {
        // The refusals do not depend on the kind of network either, so those cases also run both
        // ways.
        for (bool directed : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (directed ? ", directed" : ", undirected"));
            testsupport::TempFile file(c.text, "pajek");
            if (c.error != nullptr) {
                try {
                    pajek_read(file.path(), c.n, directed);
                    // ADD_FAILURE records the failure without leaving the test, so the remaining
                    // cases still run.
                    ADD_FAILURE() << "no refusal";
                } catch (const RunError& e) {
                    const std::string message = e.what();
                    EXPECT_NE(message.find(c.error), std::string::npos) << message;
                    // The message must also name the file, since the expected piece holds only the
                    // line and the reason.
                    EXPECT_NE(message.find("network file \"" + file.path() + "\""), std::string::npos) << message;
                }
                continue;
            }
            const PajekNetwork net = pajek_read(file.path(), c.n, directed);
            EXPECT_EQ(net.vertices, c.n);
            EXPECT_EQ(net.ties, directed ? c.arcs : c.edges);
            // Fatal on purpose: the loop below indexes net.warnings by the expected count, which
            // would run past the end if fewer came back.
            ASSERT_EQ(net.warnings.size(), c.warnings.size()) << testing::PrintToString(net.warnings);
            for (std::size_t w = 0; w < c.warnings.size(); ++w) {
                EXPECT_NE(net.warnings[w].find(c.warnings[w]), std::string::npos) << net.warnings[w];
                // rfind with position 0 can match only at the start, so this asks for a prefix:
                // the file name, then the line.
                EXPECT_EQ(net.warnings[w].rfind("network file \"" + file.path() + "\" line ", 0), 0u) << net.warnings[w];
            }
        }
    }
}

TEST(PajekRead, RepeatWarningNamesTheTieAndItsFirstLine) {
    const PajekNetwork directed = pajek_read_text("*Vertices 3\n*Arcs\n1 2\n2 3\n1 2\n", "f.net", 3, true);
    ASSERT_EQ(directed.warnings.size(), 1u);
    EXPECT_NE(directed.warnings[0].find("line 5: 1 repeated tie (first 1 -> 2, given on line 3) read once"),
              std::string::npos)
        << directed.warnings[0];
    // The repeat is in a second *Edges section and written the other way round, so the ties
    // already seen must be remembered across sections. The message shows the pair as {2, 3},
    // smaller actor first, although the file gave 3 2 first.
    const PajekNetwork undirected = pajek_read_text("*Vertices 3\n*Edges\n3 2\n*Edges\n2 3\n", "f.net", 3, false);
    ASSERT_EQ(undirected.warnings.size(), 1u);
    EXPECT_NE(undirected.warnings[0].find("line 5: 1 repeated tie (first {2, 3}, given on line 3)"), std::string::npos)
        << undirected.warnings[0];
}

TEST(PajekRead, RecognisedByTheFirstLineOnly) {
    EXPECT_TRUE(pajek_recognised("*Vertices 10"));
    // Leading blanks, lower case and the carriage return of a CRLF file must not hide the keyword.
    EXPECT_TRUE(pajek_recognised("  *vertices 10\r"));
    // The keyword alone is enough to recognise the format; the missing count is refused later by
    // the reader, as in the table above.
    EXPECT_TRUE(pajek_recognised("*VERTICES"));
    EXPECT_FALSE(pajek_recognised("0 1 0"));
    EXPECT_FALSE(pajek_recognised(""));
    EXPECT_FALSE(pajek_recognised("*Arcs"));
    // The keyword must end where the word ends; a longer word that starts with it does not count.
    EXPECT_FALSE(pajek_recognised("*Verticesx 3"));
    EXPECT_TRUE(pajek_text_recognised("*Vertices 2\n*Arcs\n1 2\n"));
    // A text of one line without a newline still has a first line.
    EXPECT_TRUE(pajek_text_recognised("*Vertices 2"));
    // A later *Vertices line does not turn a matrix file into a Pajek file.
    EXPECT_FALSE(pajek_text_recognised("0 1\n*Vertices 2\n"));
    EXPECT_FALSE(pajek_text_recognised(""));
}

TEST(PajekRead, MissingFileIsRefusedNamingIt) {
    const std::string path = "/nonexistent/quelt/net.net";
    try {
        // The count and the direction do not matter here, since there is no file to read.
        pajek_read(path, 3, true);
        ADD_FAILURE() << "no refusal";
    } catch (const RunError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(PajekRead, LargeEdgeListReadsEveryTieOnce) {
    // 50,000 actors, a ring of edges: the reader's work follows the ties.
    const int n = 50000;
    std::string text = "*Vertices 50000\n*Edges\n";
    // The remainder closes the ring: actor 1 is tied to 2, and actor 50000 to 50000 % 50000 + 1 =
    // 1.
    for (int i = 1; i <= n; ++i) text += std::to_string(i) + " " + std::to_string(i % n + 1) + "\n";
    const PajekNetwork net = pajek_read_text(text, "ring.net", n, false);
    // No pair occurs twice in the ring, so a repeat warning would mean that two different pairs
    // were taken for the same one.
    EXPECT_TRUE(net.warnings.empty());
    ASSERT_EQ(net.ties.size(), static_cast<std::size_t>(n));
    // The last line reads 50000 1 and comes back as {0, 49999}, with the smaller actor first.
    EXPECT_EQ(net.ties.back(), (std::pair<int, int>{0, n - 1}));
}

}  // namespace

#include <random>

#include "network/digraph.h"
#include "network/graph.h"
#include "network/network_access.h"
#include "network/sparse_read.h"

namespace {

// The readers of both kinds: a random network written as a matrix file and as a Pajek file
// (ties in shuffled order, split between *Arcs and *Edges; undirected arcs in either
// direction) reads as the same network with the same counts.
TEST(PajekNetworkFiles, ReadAsTheSameNetworkAsTheirMatrixFiles) {
    // A fixed seed gives the same generator output on each run, so a failing trial can be
    // repeated.
    std::mt19937 gen(7);
    for (int trial = 0; trial < 40; ++trial) {
        // From 2 to 91 actors, which covers rows of one and of two 64-bit words.
        const int n = 2 + static_cast<int>(gen() % 90);
        // From 0 to 99/250 = 0.396. At 0 the network is empty and both sections have only their
        // heading, which must read without a warning.
        const double density = (gen() % 100) / 250.0;
        const bool directed = trial % 2 == 0;
        SCOPED_TRACE("trial " + std::to_string(trial) + " n " + std::to_string(n));
        std::vector<std::vector<int>> m(n, std::vector<int>(n, 0));
        std::vector<std::pair<int, int>> ties;
        for (int i = 0; i < n; ++i) {
            // Undirected networks visit only j > i, so each pair is drawn once; the mirror entry
            // is filled in below.
            for (int j = directed ? 0 : i + 1; j < n; ++j) {
                if (i == j || std::uniform_real_distribution<double>(0, 1)(gen) >= density) continue;
                m[i][j] = 1;
                if (!directed) m[j][i] = 1;
                ties.emplace_back(i, j);
            }
        }
        std::string matrix;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (j > 0) matrix += ' ';
                matrix += std::to_string(m[i][j]);
            }
            matrix += "\n";
        }
        // Mutual arcs of a directed network written as one edge or as two arcs, at random.
        std::vector<std::string> arcLines, edgeLines;
        for (auto [i, j] : ties) {
            auto line = [](int a, int b) {
                std::string l = std::to_string(a + 1);
                l += ' ';
                l += std::to_string(b + 1);
                l += '\n';
                return l;
            };
            const std::string forward = line(i, j), backward = line(j, i);
            if (directed) {
                // Both arcs of a mutual pair are in ties, and the one with i < j comes first
                // because rows are visited in order. Writing the pair again for the second arc
                // would cause a repeat warning and fail the check for empty output.
                if (m[j][i] == 1 && i > j) continue;  // the pair is written with its first arc
                if (m[j][i] == 1 && gen() % 2 == 0) {
                    // A single edge line stands for both arcs, so either orientation must give the
                    // same result.
                    edgeLines.push_back(gen() % 2 == 0 ? forward : backward);
                } else {
                    arcLines.push_back(forward);
                    // Written as arcs, a mutual pair needs both lines; a one-way arc gets only its
                    // own, never reversed.
                    if (m[j][i] == 1) arcLines.push_back(backward);
                }
            } else {
                (gen() % 2 == 0 ? edgeLines : arcLines).push_back(gen() % 2 == 0 ? forward : backward);
            }
        }
        // Shuffled lines make sure that the counts do not rely on ties arriving in row order, as
        // they do from a matrix file.
        std::shuffle(arcLines.begin(), arcLines.end(), gen);
        std::shuffle(edgeLines.begin(), edgeLines.end(), gen);
        std::string arcs = "*Arcs\n", edges = "*Edges\n";
        for (const std::string& l : arcLines) arcs += l;
        for (const std::string& l : edgeLines) edges += l;
        testsupport::TempFile matrixFile(matrix, "matrix");
        std::string pajek = "*vertices ";
        pajek += std::to_string(n);
        pajek += '\n';
        // The edges come before the arcs here, the reverse of the table case that has both
        // sections with a single tie in each.
        pajek += edges;
        pajek += arcs;
        testsupport::TempFile pajekFile(pajek, "pajek");
        // The capture surrounds the reads of both files, so a warning from a dense or a sparse
        // reader ends up in err.
        const std::string err = testsupport::captured_stderr([&] {
        if (directed) {
            const Digraph a = digraph_read(matrixFile.path(), n, 0);
            const Digraph b = digraph_read(pajekFile.path(), n, 0);
            // The bits are compared first, then the counts derived from them, so a failure shows
            // whether the ties or only the counting differ.
            EXPECT_EQ(b.adj, a.adj);
            EXPECT_EQ(b.adjIn, a.adjIn);
            EXPECT_EQ(b.arcCount, a.arcCount);
            EXPECT_EQ(b.mutualCount, a.mutualCount);
            EXPECT_EQ(b.outDegreeDist, a.outDegreeDist);
            EXPECT_EQ(b.inDegreeDist, a.inDegreeDist);
            EXPECT_EQ(b.twoPaths.data(), a.twoPaths.data());
            EXPECT_EQ(b.sharedSenders.data(), a.sharedSenders.data());
            EXPECT_EQ(b.sharedReceivers.data(), a.sharedReceivers.data());
            // The sparse readers give the same network from either file.
            for (const testsupport::TempFile* file : {&matrixFile, &pajekFile}) {
                // The directed case reads with OnDemand and the undirected case below with Kept,
                // so both modes are used.
                const SparseDigraph s = sparse_digraph_read(file->path(), n, SparseCounts::OnDemand);
                EXPECT_EQ(s.arcCount, a.arcCount);
                EXPECT_EQ(s.mutualCount, a.mutualCount);
                // Checks each ordered pair, the diagonal included. A failed ASSERT leaves only the
                // lambda, so the capture still ends and the check of err still runs.
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) ASSERT_EQ(has_arc(s, i, j), a.has(i, j)) << i << " " << j;
            }
        } else {
            const Graph a = graph_read(matrixFile.path(), n, 0);
            const Graph b = graph_read(pajekFile.path(), n, 0);
            EXPECT_EQ(b.adj, a.adj);
            EXPECT_EQ(b.edgeCount, a.edgeCount);
            EXPECT_EQ(b.degreeDist, a.degreeDist);
            EXPECT_EQ(b.sharedPartners.data(), a.sharedPartners.data());
            for (const testsupport::TempFile* file : {&matrixFile, &pajekFile}) {
                // Compared with the dense graph from the matrix file, also when the sparse one
                // comes from the Pajek file.
                const SparseGraph s = sparse_graph_read(file->path(), n, SparseCounts::Kept);
                EXPECT_EQ(s.edgeCount, a.edgeCount);
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) ASSERT_EQ(has_edge(s, i, j), a.has(i, j)) << i << " " << j;
            }
        }
        });
        // Nothing may be printed: the generated files have no self-ties, repeats or values other
        // than 0 and 1.
        EXPECT_EQ(err, "");
    }
}

}  // namespace
