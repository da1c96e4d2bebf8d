// Graph: creation, edge operations, shared partners, the matrix-file reader, the random
// graph and the density.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/console.h"
#include "network/graph.h"
#include "core/rng.h"
#include "test_util.h"

using nettest::Arcs;
using testsupport::TempFile;

namespace {

// Checks the undirected Graph with small networks worked out by hand and with comparisons of whole
// graphs. graph_from pairs each edge insertion with a shared-partner update, because these are
// separate calls and the counts agree with the adjacency only after both. Graphs built this way
// are the reference for removal, copying and the matrix-file reader. Two of the random-graph tests
// replay or recreate the generator from a known seed, so a change in the number or order of draws
// shows up as a different graph.
Graph graph_from(int n, const Arcs& edges) {
    // Three statistics slots, the same number the symmetric-file test asks graph_read for, so the
    // two graphs can be compared whole.
    Graph g = graph_create(n, 3);
    for (auto [i, j] : edges) {
        // A repeated pair must skip both calls: adding it again is a no-op, but the update would
        // still count. With 0-1 and 0-2 present, a second 0-1 would raise the count for actors 1
        // and 2 from 1 to 2.
        if (g.has(i, j)) continue;
        graph_add_edge(g, i, j);
        graph_update_shared_partners(g, i, j, 1);
    }
    return g;
}

TEST(GraphCreate, EmptyStateForSeveralSizes) {
    // The sizes sit on both sides of the 64-bit word boundary: rowWords is 0 for n = 0, 1 up to
    // 64, 2 for 65 and 3 for 129.
    for (int n : {0, 1, 2, 9, 64, 65, 129}) {
        SCOPED_TRACE("n=" + std::to_string(n));
        Graph g = graph_create(n, 4);
        EXPECT_EQ(g.n, n);
        EXPECT_EQ(g.edgeCount, 0);
        EXPECT_EQ(g.giantSize, 0);
        EXPECT_EQ(g.rowWords, (n + 63) / 64);
        ASSERT_EQ(g.degreeDist.size(), static_cast<std::size_t>(n));
        // Without edges the n actors all have degree 0, so entry 0 holds n. Degrees run from 0 to
        // n - 1, which is why n entries are enough.
        for (int d = 0; d < n; ++d) EXPECT_EQ(g.degreeDist[d], d == 0 ? n : 0);
        ASSERT_EQ(g.geodesic.rows(), n);
        for (int v : g.geodesic.data()) EXPECT_EQ(v, 9999);
        EXPECT_EQ(g.geodesicDist, std::vector<int>(n, 0));
        EXPECT_EQ(g.localClustering, std::vector<double>(n, 0.0));
        EXPECT_EQ(g.stats, std::vector<double>(4, 0.0));
        nettest::expect_graph_consistent(g);
    }
}

TEST(GraphCreate, NegativeActorCountIsARunError) {
    // Converted to std::size_t for a vector length, -3 would become a huge number, so the count
    // has to be refused as a RunError.
    EXPECT_THROW(graph_create(-3, 0), RunError);
}

TEST(GraphEdges, AddSetsBothDirections) {
    Graph g = graph_create(3, 0);
    // The edge is given as (2, 0) and looked up both ways below, so a bit set in one row only
    // would fail.
    graph_add_edge(g, 2, 0);
    graph_update_shared_partners(g, 2, 0, 1);
    EXPECT_TRUE(g.has(0, 2));
    EXPECT_TRUE(g.has(2, 0));
    EXPECT_EQ(graph_has_edge(g, 0, 2), 1);
    EXPECT_EQ(g.edgeCount, 1);
    EXPECT_EQ(g.degree, (std::vector<int>{1, 0, 1}));
    // Indexed by degree: one actor (1) has degree 0, two actors (0 and 2) have degree 1, none has
    // degree 2.
    EXPECT_EQ(g.degreeDist, (std::vector<int>{1, 2, 0}));
}

TEST(GraphEdges, NoOpsChangeNothing) {
    Graph g = graph_from(5, {{0, 1}, {1, 2}, {3, 4}});
    // A full copy catches a side effect in a field that a check of the edge count alone would
    // miss. No shared-partner update goes with the calls below, since none of them changes a tie.
    const Graph before = g;
    graph_add_edge(g, 1, 0);     // present, other orientation
    graph_add_edge(g, 0, 1);
    graph_remove_edge(g, 0, 4);  // absent
    graph_add_edge(g, 3, 3);     // a self-tie is never made
    graph_remove_edge(g, 3, 3);
    nettest::expect_graph_equal(g, before);
}

TEST(GraphEdges, AddThenRemoveRestoresEveryField) {
    Graph g = graph_from(6, {{0, 1}, {1, 2}, {2, 0}, {3, 1}, {4, 5}, {5, 2}});
    const Graph before = g;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            // The six edges leave 9 of the 15 pairs free, and each free pair is tried in both
            // orientations.
            if (i == j || g.has(i, j)) continue;
            graph_add_edge(g, i, j);
            graph_update_shared_partners(g, i, j, 1);
            // Removal names the ends in the opposite order from the addition, so the counts must
            // not depend on orientation. The last argument 0 makes the update subtract what the 1
            // above added.
            graph_remove_edge(g, j, i);
            graph_update_shared_partners(g, j, i, 0);
            nettest::expect_graph_equal(g, before);
        }
    }
}

TEST(GraphSharedPartners, SmallConfigurations) {
    struct Case {
        const char* name;
        Arcs edges;
        int x, y, expected;
    };
    // In the square 0-1-2-3, actors 0 and 2 are both tied to 1 and to 3, hence 2. An edge between
    // x and y adds nothing to their own count: in the star, 0 and 1 are tied but have no third
    // actor in common.
    const std::vector<Case> cases = {
        {"star centre shared", {{0, 1}, {0, 2}}, 1, 2, 1},
        {"star centre shared (mirror)", {{0, 1}, {0, 2}}, 2, 1, 1},
        {"ends of an edge share nothing", {{0, 1}, {0, 2}}, 0, 1, 0},
        {"square diagonal", {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 0, 2, 2},
        {"triangle", {{0, 1}, {1, 2}, {2, 0}}, 0, 1, 1},
        {"diagonal stays 0", {{0, 1}, {0, 2}}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? " (reversed order)" : ""));
            Arcs edges = c.edges;
            // The star {0,1}, {0,2} is then built as {2,0}, {1,0}: the counts must depend neither
            // on insertion order nor on which end comes first.
            if (reversed) {
                std::reverse(edges.begin(), edges.end());
                for (auto& e : edges) std::swap(e.first, e.second);
            }
            Graph g = graph_from(4, edges);
            EXPECT_EQ(g.sharedPartners[c.x][c.y], c.expected);
            nettest::expect_graph_consistent(g);
        }
    }
}

TEST(GraphCopy, CopiesEveryField) {
    // With 67 actors, columns 64 to 66 fall in the second word of a row, so a copy of the first
    // word alone would lose edges.
    Graph src = graph_from(67, {{0, 66}, {66, 65}, {1, 64}, {64, 0}, {2, 3}});
    // These values are set by hand, not computed from the edges, and differ from what graph_create
    // leaves. A field the copy misses would therefore keep its old value in dst.
    src.giantSize = 6;
    src.geodesic[1][2] = 3;
    src.geodesicDist[0] = 5;
    src.localClustering[4] = 0.25;
    src.stats = {2.0, 4.0, 8.0};
    // The destination starts with other edges, which must be gone after the copy instead of merged
    // with the new ones.
    Graph dst = graph_from(67, {{5, 6}, {6, 7}});
    dst.stats = {0.0, 0.0, -1.0};

    // Only the first two statistics are asked for, so the third keeps its -1.
    graph_copy(src, dst, 2);

    EXPECT_EQ(dst.stats, (std::vector<double>{2.0, 4.0, -1.0}));
    // The third statistic was left alone on purpose; it is set equal here so that the whole graphs
    // can be compared.
    dst.stats[2] = src.stats[2];
    nettest::expect_graph_equal(dst, src);
    nettest::expect_graph_consistent(dst);
}

// ---- Reader ----------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    int n;
    std::string content;
    Arcs edges;  // i < j
    std::vector<std::string> warnings;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class GraphReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(GraphReadTest, ReadsEdgesAndWarns) {
    const ReadCase& c = GetParam();
    TempFile file(c.content, "graph");
    ::testing::internal::CaptureStderr();
    Graph g = graph_read(file.path(), c.n, 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(nettest::graph_edges(g), c.edges);
    nettest::expect_graph_consistent(g);
    nettest::expect_warnings(err, c.warnings, file.path());
}

// In OnlyOneMakesATie the entries 2, -1, 2 and -1 give the count of 4, and the single 1 in row 1
// makes the edge. ShortFile still yields its three edges because they stand in the first two rows.
// The names become part of the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, GraphReadTest,
    ::testing::Values(
        ReadCase{"UpperTriangleOnly", 3, "0 1 0\n0 0 0\n0 0 0\n", {{0, 1}}, {}},
        ReadCase{"LowerTriangleOnly", 3, "0 0 0\n0 0 0\n0 1 0\n", {{1, 2}}, {}},
        ReadCase{"BothTrianglesCountOnce", 3, "0 1 1\n1 0 1\n1 1 0\n", {{0, 1}, {0, 2}, {1, 2}}, {}},
        ReadCase{"UnionOfTriangles", 4, "0 1 0 0\n0 0 0 0\n0 1 0 1\n1 0 0 0\n",
                 {{0, 1}, {0, 3}, {1, 2}, {2, 3}}, {}},
        ReadCase{"OnlyOneMakesATie", 3, "0 2 -1\n2 0 1\n-1 0 0\n", {{1, 2}},
                 {"line 1: 4 entries other than 0 and 1 (first 2, row 0 column 1) make no tie"}},
        ReadCase{"ShortFile", 3, "0 1 1\n1 0 1\n0", {{0, 1}, {0, 2}, {1, 2}},
                 {"only 7 of 9 entries could be read; the rest are taken as no tie"}},
        ReadCase{"DiagonalOne", 2, "1 0\n1 0\n", {{0, 1}},
                 {"1 entry of 1 on the diagonal (first for actor 0) makes no self-tie"}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A tie written in both triangles gives the same counts as one built edge by edge.
TEST(GraphRead, SymmetricFileMatchesEdgeByEdge) {
    const std::string content =
        "0 1 1 0 0\n"
        "1 0 1 1 0\n"
        "1 1 0 0 1\n"
        "0 1 0 0 1\n"
        "0 0 1 1 0\n";
    TempFile file(content, "graph");
    Graph read = graph_read(file.path(), 5, 3);
    Graph built = graph_from(5, {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 4}, {3, 4}});
    nettest::expect_graph_equal(read, built);
    // The twelve ones in the file are six edges written twice, so the degrees must add up to 12,
    // not 24.
    EXPECT_EQ(read.degree, (std::vector<int>{2, 3, 3, 2, 2}));
}

TEST(GraphRead, MissingFileIsARunErrorNamingThePath) {
    const std::string path = "/nonexistent/quelt/network-b.txt";
    try {
        graph_read(path, 3, 0);
        FAIL() << "no error";
    } catch (const RunError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

// ---- Random graph ----------------------------------------------------------------------

TEST(GraphRandom, ExactTargetEdgeCount) {
    Rng rng(2024);
    struct Case {
        int n, target;
    };
    // The targets 1 for n = 2, 45 for n = 10 and 2415 for n = 70 are n(n - 1)/2, the complete
    // graph, where the last missing pairs must still be found.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{10, 0}, Case{10, 13}, Case{10, 45},
                   Case{70, 300}, Case{70, 2415}}) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " target=" + std::to_string(c.target));
        Graph g = graph_random(rng, c.n, c.target, 2);
        EXPECT_EQ(g.edgeCount, c.target);
        nettest::expect_graph_consistent(g);
    }
}

TEST(GraphRandom, ImpossibleTargetIsARunError) {
    Rng rng(1);
    struct Case {
        int n, target;
    };
    // Each target is above n(n - 1)/2: four actors have 6 pairs, ten have 45. Drawing until such a
    // target is reached would never end, so it must be refused first.
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{4, 7}, Case{10, 46}}) {
        SCOPED_TRACE("n=" + std::to_string(c.n) + " target=" + std::to_string(c.target));
        try {
            graph_random(rng, c.n, c.target, 0);
            FAIL() << "no error";
        } catch (const RunError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::to_string(c.target) + " edges"), std::string::npos) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

// Draws i then j as draw / 32768 x n; a pair is kept when i != j and the edge is new.
TEST(GraphRandom, DrawsIThenJScaled) {
    const int n = 12, target = 20;
    Rng rng(777);
    Graph g = graph_random(rng, n, target, 0);
    Rng replay;
    // Seeding by hand starts the replay where the first graph_random call on Rng(777) has to
    // start.
    replay.seed(777);
    std::vector<std::vector<bool>> has(n, std::vector<bool>(n, false));
    int edges = 0;
    while (edges < target) {
        // The factor is 1/32768, so a draw of 16384 gives actor 6 of 12 and 32767 gives 11.9996,
        // cut to 11. Separate statements fix the order of the two draws.
        const int i = static_cast<int>(replay.next() * 3.0517578125e-5 * n);
        const int j = static_cast<int>(replay.next() * 3.0517578125e-5 * n);
        // A rejected pair has already used up two draws, even when i equals j; skipping the second
        // draw would shift the rest of the sequence.
        if (i != j && !has[i][j]) {
            has[i][j] = has[j][i] = true;
            ++edges;
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) EXPECT_EQ(g.has(i, j), has[i][j]) << i << "," << j;
}

// Every call is a reseeding point: the k-th call of one generator with seed S draws the
// graph of a fresh generator with seed S + k.
TEST(GraphRandom, ReseedsOnEveryCall) {
    Rng rng(5);
    Graph a = graph_random(rng, 40, 100, 0);
    Graph b = graph_random(rng, 40, 100, 0);
    Rng five(5), six(6);
    nettest::expect_graph_equal(a, graph_random(five, 40, 100, 0));
    nettest::expect_graph_equal(b, graph_random(six, 40, 100, 0));
    // Without this check a generator that ignored its seed would pass both comparisons above.
    EXPECT_NE(a.adj, b.adj);
}

// With 0 or 1 actors there are no pairs, and the result must be 0 rather than 0/0. Nine actors
// have 36 pairs, hence 1.0; three edges out of 6 pairs give 0.5.
TEST(GraphDensity, Values) {
    EXPECT_EQ(graph_density(graph_create(0, 0)), 0.0);
    EXPECT_EQ(graph_density(graph_create(1, 0)), 0.0);
    EXPECT_EQ(graph_density(graph_create(6, 0)), 0.0);
    Rng rng(3);
    EXPECT_DOUBLE_EQ(graph_density(graph_random(rng, 9, 36, 0)), 1.0);
    EXPECT_DOUBLE_EQ(graph_density(graph_from(4, {{0, 1}, {2, 3}, {1, 2}})), 0.5);
}

}  // namespace
