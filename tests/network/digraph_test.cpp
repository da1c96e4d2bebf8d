// Digraph: creation, arc operations, 2-path counts, the matrix-file reader, the random
// digraph and the density.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <string>
#include <vector>

#include "core/console.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_read.h"
#include "core/rng.h"
#include "test_util.h"

using nettest::Arcs;
using testsupport::TempFile;

namespace {

// Builds a digraph with three statistics from a list of arcs, keeping the 2-path counts in step.
// Each new arc needs both calls, as digraph_add_arc leaves those counts alone. A repeated arc is
// skipped: adding it again would change nothing, but the second update would count its 2-paths
// twice. The list must hold no self-arcs, since has() does not filter them out and the update
// would still run.
Digraph digraph_from(int n, const Arcs& arcs) {
    Digraph g = digraph_create(n, 3);
    for (auto [i, j] : arcs) {
        if (g.has(i, j)) continue;
        digraph_add_arc(g, i, j);
        digraph_update_two_paths(g, i, j, 1);
    }
    return g;
}

TEST(DigraphCreate, EmptyStateForSeveralSizes) {
    // The sizes sit around the 64-bit word boundary, where a row of the bit matrix needs another
    // word, and include the degenerate 0 and 1.
    for (int n : {0, 1, 2, 7, 8, 63, 64, 65, 130}) {
        SCOPED_TRACE("n=" + std::to_string(n));
        Digraph g = digraph_create(n, 5);
        EXPECT_EQ(g.n, n);
        EXPECT_EQ(g.arcCount, 0);
        EXPECT_EQ(g.mutualCount, 0);
        // Rounds up to whole words: 0 actors need 0, 64 need 1, 65 need 2 and 130 need 3.
        EXPECT_EQ(g.rowWords, (n + 63) / 64);
        ASSERT_EQ(g.inDegreeDist.size(), static_cast<std::size_t>(n));
        ASSERT_EQ(g.outDegreeDist.size(), static_cast<std::size_t>(n));
        for (int d = 0; d < n; ++d) {
            // Without arcs all n actors have degree 0, so bin 0 holds n and the others 0. Degrees
            // run from 0 to n - 1, which is why there are n bins.
            EXPECT_EQ(g.inDegreeDist[d], d == 0 ? n : 0);
            EXPECT_EQ(g.outDegreeDist[d], d == 0 ? n : 0);
        }
        EXPECT_EQ(g.geodesicDist, std::vector<int>(n, 0));
        ASSERT_EQ(g.geodesic.rows(), n);
        // The cells start at 9999 on the diagonal too, while the distance distribution starts at
        // 0.
        for (int v : g.geodesic.data()) EXPECT_EQ(v, 9999);
        // The second argument of digraph_create sets the number of statistics.
        EXPECT_EQ(g.stats, std::vector<double>(5, 0.0));
        for (auto v : g.triadCensus) EXPECT_EQ(v, 0);
        nettest::expect_digraph_consistent(g);
    }
}

TEST(DigraphCreate, NegativeActorCountIsARunError) {
    EXPECT_THROW(digraph_create(-1, 0), RunError);
}

// Follows one dyad from a single arc to a mutual pair and back, removing either direction.
TEST(DigraphArcs, ReciprocatedArcMakesOneMutualDyad) {
    Digraph g = digraph_create(4, 0);
    digraph_add_arc(g, 1, 3);
    digraph_update_two_paths(g, 1, 3, 1);
    // One direction alone is not a mutual dyad; the count rises only when the reverse arc arrives.
    EXPECT_EQ(g.mutualCount, 0);
    digraph_add_arc(g, 3, 1);
    digraph_update_two_paths(g, 3, 1, 1);
    EXPECT_EQ(g.arcCount, 2);
    EXPECT_EQ(g.mutualCount, 1);
    // Both ends of the dyad are credited, so the entries sum to twice mutualCount.
    EXPECT_EQ(g.mutualDegree, (std::vector<int>{0, 1, 0, 1}));
    nettest::expect_digraph_consistent(g);

    // Each direction is removed from its own copy, so both removals start from the same mutual
    // pair.
    for (auto [i, j] : Arcs{{1, 3}, {3, 1}}) {
        Digraph h = g;
        digraph_remove_arc(h, i, j);
        // The last argument gives the direction of the change: 1 after an arc is added, 0 after
        // one is removed.
        digraph_update_two_paths(h, i, j, 0);
        EXPECT_EQ(h.arcCount, 1);
        EXPECT_EQ(h.mutualCount, 0);
        EXPECT_EQ(h.mutualDegree, (std::vector<int>{0, 0, 0, 0}));
        nettest::expect_digraph_consistent(h);
    }
}

TEST(DigraphArcs, NoOpsChangeNothing) {
    // Holds a mutual pair, one-way arcs and empty dyads, so the calls below meet a present arc, an
    // absent one and an absent one whose reverse exists.
    Digraph g = digraph_from(5, {{0, 1}, {1, 0}, {1, 2}, {3, 4}, {2, 0}});
    const Digraph before = g;
    // None of these calls is followed by digraph_update_two_paths: the update does not look at the
    // arc bit, so calling it after an operation that did nothing would itself spoil the counts.
    digraph_add_arc(g, 0, 1);     // present
    digraph_remove_arc(g, 4, 3);  // absent
    digraph_remove_arc(g, 2, 1);  // absent, reverse present
    digraph_add_arc(g, 2, 2);     // a self-arc is never made
    digraph_remove_arc(g, 2, 2);
    nettest::expect_digraph_equal(g, before);
}

TEST(DigraphArcs, AddThenRemoveRestoresEveryField) {
    Digraph g = digraph_from(6, {{0, 1}, {1, 2}, {2, 0}, {3, 1}, {1, 3}, {4, 5}, {5, 2}});
    const Digraph before = g;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // Leaves the absent arcs, 30 ordered pairs less the 7 present ones, so 23 are tried.
            // Some, such as (1,0), complete a mutual pair and so exercise the mutual counts as
            // well.
            if (i == j || g.has(i, j)) continue;
            digraph_add_arc(g, i, j);
            digraph_update_two_paths(g, i, j, 1);
            digraph_remove_arc(g, i, j);
            digraph_update_two_paths(g, i, j, 0);
            // Comparing inside the loop ties a leftover to the pair that caused it; the same
            // digraph goes on to the next pair.
            nettest::expect_digraph_equal(g, before);
        }
    }
}

// The three 2-path matrices on small fixtures, for both orders of adding the arcs.
TEST(DigraphTwoPaths, SmallConfigurations) {
    // The pointer to member names which of the three matrices to look at, so one loop serves them
    // all; expected is the cell at row x, column y.
    struct Case {
        const char* name;
        Arcs arcs;
        Matrix<std::uint16_t> Digraph::*matrix;
        int x, y, expected;
    };
    // sharedSenders[x][y] counts actors with arcs to both x and y, sharedReceivers[x][y] actors
    // that both x and y send to; these two are symmetric. twoPaths[x][y] counts the ways x to k to
    // y and is directed. In "two 2-paths" actor 0 reaches 3 through 1 and through 2, which gives
    // 2. The last case shows that 0 to 1 and back to 0 is not counted on the diagonal.
    const std::vector<Case> cases = {
        {"shared sender 1,2", {{0, 1}, {0, 2}}, &Digraph::sharedSenders, 1, 2, 1},
        {"shared sender 2,1", {{0, 1}, {0, 2}}, &Digraph::sharedSenders, 2, 1, 1},
        {"no shared receiver", {{0, 1}, {0, 2}}, &Digraph::sharedReceivers, 1, 2, 0},
        {"shared receiver 1,2", {{1, 0}, {2, 0}}, &Digraph::sharedReceivers, 1, 2, 1},
        {"shared receiver 2,1", {{1, 0}, {2, 0}}, &Digraph::sharedReceivers, 2, 1, 1},
        {"no shared sender", {{1, 0}, {2, 0}}, &Digraph::sharedSenders, 1, 2, 0},
        {"2-path 0->2", {{0, 1}, {1, 2}}, &Digraph::twoPaths, 0, 2, 1},
        {"no 2-path 2->0", {{0, 1}, {1, 2}}, &Digraph::twoPaths, 2, 0, 0},
        {"two 2-paths", {{0, 1}, {1, 3}, {0, 2}, {2, 3}}, &Digraph::twoPaths, 0, 3, 2},
        {"mutual pair is no 2-path to itself", {{0, 1}, {1, 0}}, &Digraph::twoPaths, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The counts are built arc by arc, each new arc combining with those already there, so the
        // result must not depend on which arc of a pair comes first.
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? " (reversed order)" : ""));
            Arcs arcs = c.arcs;
            if (reversed) std::reverse(arcs.begin(), arcs.end());
            Digraph g = digraph_from(4, arcs);
            // The parentheses are needed because indexing binds tighter than the .* operator.
            EXPECT_EQ((g.*c.matrix)[c.x][c.y], c.expected);
            nettest::expect_digraph_consistent(g);
        }
    }
}

// The update may come before or after the bit change: the arc (i,j) itself never counts.
TEST(DigraphTwoPaths, UpdateDoesNotDependOnTheArcBit) {
    // The new arc 0 to 1 touches all three matrices: actor 0 becomes a shared sender of 1 and 2,
    // actor 1 a shared receiver of 0 with 2 and 3, and the 2-paths 0 to 1 to 4 and 4 to 0 to 1
    // appear.
    Digraph a = digraph_from(5, {{0, 2}, {2, 1}, {3, 1}, {1, 4}, {4, 0}});
    Digraph b = a;
    digraph_add_arc(a, 0, 1);
    digraph_update_two_paths(a, 0, 1, 1);
    digraph_update_two_paths(b, 0, 1, 1);
    digraph_add_arc(b, 0, 1);
    nettest::expect_digraph_equal(a, b);
    nettest::expect_digraph_consistent(a);
}

TEST(DigraphCopy, CopiesEveryFieldButTheCensus) {
    // With 70 actors a row takes two words, and arcs to actors 64 and 69 lie in the second, so a
    // copy of one word per row would lose them.
    Digraph src = digraph_from(70, {{0, 69}, {69, 0}, {5, 64}, {64, 63}, {63, 5}, {10, 11}});
    // These values are set by hand, because a field left at its initial value in both digraphs
    // would look copied even if it were not.
    src.geodesic[3][4] = 2;
    src.geodesicDist[1] = 17;
    src.stats = {1.5, -2.0, 3.25, 99.0};
    src.triadCensus[0] = 42;
    // The target has other arcs, which must be gone afterwards; the copy has to replace the old
    // state, not add to it.
    Digraph dst = digraph_from(70, {{1, 2}, {2, 3}, {40, 41}});
    dst.stats = {0.0, 0.0, 0.0, 7.0};
    dst.triadCensus[5] = 8;

    // The last argument limits how many statistics are copied. Of the four here the first three
    // are overwritten, and the fourth keeps its 7.
    digraph_copy(src, dst, 3);

    EXPECT_EQ(dst.stats, (std::vector<double>{1.5, -2.0, 3.25, 7.0}));
    // The target keeps its own census: its 8 stays, and the 42 of the source does not arrive.
    EXPECT_EQ(dst.triadCensus[5], 8);
    EXPECT_EQ(dst.triadCensus[0], 0);
    // Evens out the one statistic left uncopied, so that the comparison below can cover the whole
    // vector.
    dst.stats[3] = src.stats[3];
    nettest::expect_digraph_equal(dst, src, /*withCensus=*/false);
    nettest::expect_digraph_consistent(dst);

    // The copy is independent of its source.
    digraph_add_arc(dst, 7, 8);
    digraph_update_two_paths(dst, 7, 8, 1);
    EXPECT_FALSE(src.has(7, 8));
}

// ---- Reader ----------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    int n;
    std::string content;
    // Listed by sender and then receiver, since the result is compared as a sequence and an arc
    // out of order would fail.
    Arcs arcs;
    std::vector<std::string> warnings;  // substrings, one warning line each
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class DigraphReadTest : public ::testing::TestWithParam<ReadCase> {};

// Apart from the arcs, the derived counts have to be consistent: the reader fills the digraph
// itself, and a count it forgot would not show in the list of arcs.
TEST_P(DigraphReadTest, ReadsArcsAndWarns) {
    const ReadCase& c = GetParam();
    TempFile file(c.content, "digraph");
    ::testing::internal::CaptureStderr();
    Digraph g = digraph_read(file.path(), c.n, 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nettest::digraph_arcs(g), c.arcs);
    // The number of statistics comes from the last argument of digraph_read, not from the file.
    EXPECT_EQ(g.stats.size(), 2u);
    nettest::expect_digraph_consistent(g);
    nettest::expect_warnings(err, c.warnings, file.path());
}

// Entries are one stream cut into rows of n. In LineStructureIgnored the nine entries 0 1 1, 0 0
// 0, 1 1 0 span lines of 3, 5 and 1, giving arcs from 0 to 1 and 2 and from 2 to 0 and 1. Only the
// value 1 makes a tie: "01" and "+1" do, while 10, -1 and 99999999999 draw a warning, as does a 1
// on the diagonal. Line numbers in warnings count from 1, rows and columns from 0.
INSTANTIATE_TEST_SUITE_P(
    Files, DigraphReadTest,
    ::testing::Values(
        ReadCase{"OneDirection", 3, "0 1 0\n0 0 0\n0 0 0\n", {{0, 1}}, {}},
        ReadCase{"OnlyOneMakesATie", 3, "0 0 0\n1 0 10\n0 1 -1\n", {{1, 0}, {2, 1}},
                 {"line 2: 2 entries other than 0 and 1 (first 10, row 1 column 2) make no tie"}},
        ReadCase{"LineStructureIgnored", 3, "0 1 1\n0\t0 0 1 1\n\n0", {{0, 1}, {0, 2}, {2, 0}, {2, 1}},
                 {"line 2: 5 entries on one line where a row has 3; the entries are read in row order "
                  "regardless"}},
        ReadCase{"CarriageReturns", 2, "0 1\r\n1 0\r\n", {{0, 1}, {1, 0}}, {}},
        ReadCase{"BlankLinesAreNoRows", 2, "\n0 1\n\n\n1 0\n\n", {{0, 1}, {1, 0}}, {}},
        ReadCase{"ShortFile", 3, "0 1 1\n1 0", {{0, 1}, {0, 2}, {1, 0}},
                 {"line 2: only 5 of 9 entries could be read; the rest are taken as no tie"}},
        ReadCase{"EmptyFile", 2, "", {}, {"only 0 of 4 entries could be read"}},
        ReadCase{"ByteOrderMarkAtTheStart", 2, "\xEF\xBB\xBF" "0 1\n1 0\n", {{0, 1}, {1, 0}}, {}},
        ReadCase{"SignsAndLeadingZeros", 3, "+0 01 -0\n-1 000 +1\n0 0 0\n", {{0, 1}, {1, 2}},
                 {"line 2: 1 entry other than 0 and 1 (first -1, row 1 column 0) makes no tie"}},
        ReadCase{"IntegerBeyondTheIntRange", 2, "0 99999999999\n1 0\n", {{1, 0}},
                 {"line 1: 1 entry other than 0 and 1 (first 99999999999, row 0 column 1) makes no tie"}},
        ReadCase{"DiagonalOne", 3, "1 1 0\n0 0 0\n0 1 1\n", {{0, 1}, {2, 1}},
                 {"line 1: 2 entries of 1 on the diagonal (first for actor 0) make no self-tie"}},
        ReadCase{"WideRows", 66,
                 [] {
                     // Row i has its single 1 at column (i + 65) % 66, the actor before i: row 1
                     // at column 0, row 0 at column 65. A row of 66 entries crosses from the first
                     // 64-bit word into the second.
                     std::string s;
                     for (int i = 0; i < 66; ++i) {
                         for (int j = 0; j < 66; ++j) s += (j == (i + 65) % 66) ? "1 " : "0 ";
                         s += "\n";
                     }
                     return s;
                 }(),
                 [] {
                     Arcs a;
                     // Uses the same formula as the text above, so the two must be changed
                     // together.
                     for (int i = 0; i < 66; ++i) a.emplace_back(i, (i + 65) % 66);
                     std::sort(a.begin(), a.end());
                     return a;
                 }(),
                 {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(DigraphRead, DiagonalAndShortWarnSeparately) {
    // The 1 at (0,0) is a self-tie and is dropped, the 1 at (0,1) is an arc, the 0 fills (1,0),
    // and (1,1) is absent. The two problems must give two warnings, neither hiding the other.
    TempFile file("1 1\n0", "digraph");
    ::testing::internal::CaptureStderr();
    Digraph g = digraph_read(file.path(), 2, 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nettest::digraph_arcs(g), (Arcs{{0, 1}}));
    EXPECT_EQ(testsupport::warning_lines(err), 2) << err;
    EXPECT_NE(err.find("only 3 of 4 entries"), std::string::npos) << err;
    EXPECT_NE(err.find("1 entry of 1 on the diagonal (first for actor 0) makes no self-tie"),
              std::string::npos)
        << err;
}

// A file holding more than n x n entries cannot be the network of n actors (read row by
// row it would shift every row): the run ends, naming the line of the first surplus entry.
TEST(DigraphRead, MoreEntriesThanTheNetworkAreRefused) {
    TempFile file("0 1\n0 0\n1 1 1\n", "digraph");
    try {
        digraph_read(file.path(), 2, 0);
        FAIL() << "no error";
    } catch (const RunError& e) {
        // The whole text is compared, so a change of wording in the reader has to be repeated
        // here.
        EXPECT_EQ(std::string(e.what()), "network file \"" + file.path() +
                                             "\" line 3: 7 entries found, more than the 2 x 2 = 4 of "
                                             "actorCount 2; it cannot be read as this network");
    }
}

// A token that is no integer would end the reading there, every later entry read as no
// tie (a byte-order mark before the first entry would empty the whole network): every
// reader of either kind and form refuses the file, naming the line, the column and the
// token, cut to a readable length.
TEST(NetworkRead, StrayTokensAreRefusedByEveryReader) {
    // A token of 2^20 = 1048576 bytes, the number quoted in the expected message. It shows that an
    // error does not carry the whole token along.
    const std::string huge(1 << 20, 'x');
    // Each file is meant for three actors and has one token that is no integer. Tokens end at
    // white space, so "0,1,0" is refused as one token starting at column 1, whereas "1 , 0" fails
    // at the lone comma in column 3. A byte-order mark is accepted at the start of a file but not
    // on a later line, where it sticks to the entry after it.
    struct Case {
        const char* name;
        std::string content;
        std::string message;  // after the file's name
    } cases[] = {
        {"a letter", "0 1 0\n1 x 1\n1 1 0\n", "line 2 column 3: \"x\" is not an entry"},
        {"a comma", "0,1,0\n1 0 1\n1 1 0\n", "line 1 column 1: \"0,1,0\" is not an entry"},
        {"a comma apart", "0 1 0\n1 0 1\n1 , 0\n", "line 3 column 3: \",\" is not an entry"},
        {"a decimal number", "0 0.5 0\n1 0 1\n1 1 0\n", "line 1 column 3: \"0.5\" is not an entry"},
        {"a byte-order mark after the start", "0 1 0\n\xEF\xBB\xBF" "1 0 1\n1 1 0\n",
         "line 2 column 1: \"\xEF\xBB\xBF" "1\" is not an entry"},
        {"a column counted in characters", "0 1 0\n1 0 1\n1 \xC3\xA9 0\n", "line 3 column 3: \"\xC3\xA9\" is not"},
        {"a huge token", "0 1 0\n1 0 " + huge + "\n", "line 2 column 5: \"" + huge.substr(0, kEchoLength) +
                                                         "... (1048576 bytes)\" is not an entry"},
    };
    using Reader = std::function<void(const std::string&)>;
    // Wraps readers with different parameters and results in one signature. The results are
    // dropped, since here the call has to throw.
    const std::pair<const char*, Reader> readers[] = {
        {"digraph", [](const std::string& p) { digraph_read(p, 3, 0); }},
        {"graph", [](const std::string& p) { graph_read(p, 3, 0); }},
        {"sparse digraph", [](const std::string& p) { sparse_digraph_read(p, 3, SparseCounts::OnDemand); }},
        {"sparse graph", [](const std::string& p) { sparse_graph_read(p, 3, SparseCounts::OnDemand); }},
    };
    for (const Case& c : cases) {
        TempFile file(c.content, "stray");
        for (const auto& [kind, read] : readers) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind);
            try {
                read(file.path());
                // Records the failure without leaving the test, so the remaining readers and cases
                // still run.
                ADD_FAILURE() << "no refusal";
            } catch (const RunError& e) {
                const std::string what = e.what();
                // Searching backwards from position 0 can match only at the start, so this tests a
                // prefix; the message may go on after the expected part.
                EXPECT_EQ(what.rfind("network file \"" + file.path() + "\" " + c.message, 0), 0u) << what;
                // Bounds the whole message, path included, which the megabyte token would exceed
                // by far if it were echoed in full.
                EXPECT_LT(what.size(), 400u);
            }
        }
    }
}

// The run reads a short matrix with the rest as no tie (one warning); while a
// ShortMatrixRefusal lives (quelt check, quelt init) it is refused, a Pajek *Matrix
// section too, and a file of the right size still reads.
TEST(NetworkRead, ShortMatricesRefusedWhileAsked) {
    // Five of the nine entries a network of three actors needs; the Pajek file below holds the
    // same five in its *Matrix section.
    TempFile shortMatrix("0 1 1\n1 0", "short");
    TempFile shortPajek("*Vertices 3\n*Matrix\n0 1 1\n1 0\n", "short");
    TempFile whole("0 1 0\n0 0 1\n1 0 0\n", "whole");
    ::testing::internal::CaptureStderr();
    // This read has to come before the refusal object is made: it shows the tolerant behaviour,
    // with the four absent entries taken as no tie.
    EXPECT_EQ(nettest::digraph_arcs(digraph_read(shortMatrix.path(), 3, 0)), (Arcs{{0, 1}, {0, 2}, {1, 0}}));
    EXPECT_EQ(testsupport::warning_lines(::testing::internal::GetCapturedStderr()), 1);
    // Takes effect by existing, from here to the end of the test, so the reads below are strict
    // without any change to their arguments.
    ShortMatrixRefusal refuse;
    for (const TempFile* f : {&shortMatrix, &shortPajek}) {
        try {
            digraph_read(f->path(), 3, 0);
            ADD_FAILURE() << "no refusal of " << f->path();
        } catch (const RunError& e) {
            EXPECT_NE(std::string(e.what()).find("a network of actorCount 3 needs 3 x 3"), std::string::npos)
                << e.what();
        }
    }
    // Strict reading must not turn away a complete matrix: the nine entries give the arcs 0 to 1,
    // 1 to 2 and 2 to 0.
    EXPECT_EQ(digraph_read(whole.path(), 3, 0).arcCount, 3);
}

TEST(DigraphRead, MissingFileIsARunErrorNamingThePath) {
    const std::string path = "/nonexistent/quelt/network-a.txt";
    try {
        digraph_read(path, 3, 0);
        FAIL() << "no error";
    } catch (const RunError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(path), std::string::npos) << what;
        EXPECT_NE(what.find("network file"), std::string::npos) << what;
        // The message must be a single line, without even a newline at its end.
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

// ---- Random digraph --------------------------------------------------------------------

TEST(DigraphRandom, DensityOneIsComplete) {
    Rng rng(7);
    // One actor has no possible arc, and 65 pushes the rows into a second word. For 65 the counts
    // are 65 * 64 = 4160 arcs and 2080 mutual dyads.
    for (int n : {1, 2, 5, 65}) {
        Digraph g = digraph_random(rng, n, 1.0f, 0);
        EXPECT_EQ(g.arcCount, n * (n - 1));
        EXPECT_EQ(g.mutualCount, n * (n - 1) / 2);
        nettest::expect_digraph_consistent(g);
        // A single actor has no ordered pair, and digraph_density gives 0 there instead of 1.
        if (n >= 2) {
            EXPECT_DOUBLE_EQ(digraph_density(g), 1.0);
        }
    }
}

// One acceptance test per ordered pair i != j in row-major order (rng_accept at the
// density); a density of 0 gives no arc, 1 every arc.
TEST(DigraphRandom, DrawsInRowMajorOrder) {
    for (float density : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
        SCOPED_TRACE(density);
        const int n = 20;
        Rng rng(12345);
        Digraph g = digraph_random(rng, n, density, 0);
        // A second generator with the same seed repeats the draws outside digraph_random. It makes
        // the same arcs only if the function asks for the same numbers in the same order.
        Rng replay;
        replay.seed(12345);
        Arcs expected;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                // The diagonal must be skipped without a draw; one extra number taken here would
                // shift each decision after it.
                if (i == j) continue;
                if (rng_accept(replay, density)) expected.emplace_back(i, j);
            }
        }
        EXPECT_EQ(nettest::digraph_arcs(g), expected);
        // The replay alone would not catch an error in rng_accept itself, as both sides use it, so
        // the two extreme densities are also checked against fixed counts.
        if (density == 0.0f) {
            EXPECT_EQ(g.arcCount, 0);
        }
        if (density == 1.0f) {
            EXPECT_EQ(g.arcCount, n * (n - 1));
        }
        nettest::expect_digraph_consistent(g);
    }
}

// Every call is a reseeding point: the k-th call of one generator with seed S draws the
// digraph of a fresh generator with seed S + k.
TEST(DigraphRandom, ReseedsOnEveryCall) {
    // The first call on seed 99 must match a fresh generator of seed 99, the second one of seed
    // 100, however many numbers the first call used up.
    Rng rng(99);
    Digraph a = digraph_random(rng, 30, 0.3f, 1);
    Digraph b = digraph_random(rng, 30, 0.3f, 1);
    Rng same(99), next(100);
    nettest::expect_digraph_equal(a, digraph_random(same, 30, 0.3f, 1));
    nettest::expect_digraph_equal(b, digraph_random(next, 30, 0.3f, 1));
    // Makes sure the two calls really differ; a generator that ignored its seed would pass both
    // comparisons above.
    EXPECT_NE(a.adj, b.adj);
}

TEST(DigraphDensity, Values) {
    // With 0 or 1 actors there are no ordered pairs to divide by, and the density is defined as 0.
    EXPECT_EQ(digraph_density(digraph_create(0, 0)), 0.0);
    EXPECT_EQ(digraph_density(digraph_create(1, 0)), 0.0);
    EXPECT_EQ(digraph_density(digraph_create(4, 0)), 0.0);
    // The density is arcs over n * (n - 1): 3 of 6 here, and 2 of 2 for the mutual pair below.
    EXPECT_DOUBLE_EQ(digraph_density(digraph_from(3, {{0, 1}, {1, 2}, {2, 0}})), 0.5);
    EXPECT_DOUBLE_EQ(digraph_density(digraph_from(2, {{0, 1}, {1, 0}})), 1.0);
}

}  // namespace
