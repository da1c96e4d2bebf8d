// Whole-network undirected statistics on small networks counted by hand, and the console
// output of the binary-attribute routine.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "changestats/graph_stats.h"
#include "changestats/graph_test_support.h"
#include "changestats/graph_terms.h"
#include "network/sparse_network.h"

namespace {

using namespace graph_test;

// Casting each integer below Count gives the whole enumeration without naming an entry, so an
// effect added before Count joins these tests by itself. It relies on the enumerators running from
// 0 without gaps and on Count coming last.
std::vector<UEff> all_effects() {
    std::vector<UEff> effects;
    for (int e = 0; e < idx(UEff::Count); ++e) effects.push_back(static_cast<UEff>(e));
    return effects;
}

std::vector<UFam> all_families() {
    std::vector<UFam> families;
    for (int f = 0; f < idx(UFam::Count); ++f) families.push_back(static_cast<UFam>(f));
    return families;
}

// A star on 0 with leaves 1, 2, 3, the edge {1,2} closing one triangle, and actor 4 alone.
const Edges kStarA = {{0, 1}, {0, 2}, {0, 3}, {1, 2}};
// The path 0-1-3-4, with actor 2 alone. It shares only {0,1} with kStarA, and the actor isolated
// here is not the one isolated there (4), so no actor is isolated in both networks and IsolatesAB
// comes to 0.
const Edges kPathB = {{0, 1}, {1, 3}, {3, 4}};

struct WholeCase {
    const char* name;
    UEff effect;
    // Only the alternating effects are run with different values: 2 for the weighted sum, 1 for
    // the limit case and, for ASA, 0.5, where the statistic is 0. The plain counts all pass 2.
    float lambda;
    double expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure message instead of the bytes of the struct.
void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

class GraphWholeStructural : public ::testing::TestWithParam<WholeCase> {};

// Degrees 3, 2, 2, 1, 0; shared partners 1 on {0,1}, {0,2}, {1,2}, {1,3}, {2,3}.
TEST_P(GraphWholeStructural, StarWithTriangle) {
    const WholeCase& c = GetParam();
    // The model holds just the effect under test, so each case stands alone and its value is
    // looked up through position() rather than at a fixed index.
    SmallWorld s(5, kStarA, kPathB, {c.effect}, {}, c.lambda);
    EXPECT_NEAR(s.whole()[s.position(c.effect)], c.expected, 1e-9);
}

// The cross counts need distinct ends. ThreeStarAAB: at 0 the A arms 2, 3 go with B arm 1, at 1
// the A arms 0, 2 go with B arm 3, giving 2. ThreeStarABB: at 1 the B arms 0, 3 go with A arm 2,
// at 3 the B arms 1, 4 go with A arm 0, giving 2. TriangleAAB: the B edges {0,1} and {1,3} have
// the common A partners 2 and 0, giving 2. TriangleABB: only the A edge {0,3} has a common B
// partner, actor 1. With lambda 2 one shared partner weighs 2 x (1 - 1/2) = 1, so ATABA is 2 and
// ATBAB is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphWholeStructural,
    ::testing::Values(WholeCase{"Edge", UEff::EdgeA, 2.0f, 4.0}, WholeCase{"TwoStar", UEff::Star2A, 2.0f, 5.0},
                      WholeCase{"ThreeStar", UEff::Star3A, 2.0f, 1.0}, WholeCase{"Triangle", UEff::TriangleA, 2.0f, 1.0},
                      WholeCase{"Isolate", UEff::IsolateA, 2.0f, 1.0},
                      // 4 x ((1/8 - 1 + 3/2) + 2 (1/4 - 1 + 1) + (1/2 - 1 + 1/2) + 0)
                      WholeCase{"AltStars", UEff::ASA, 2.0f, 4.5},
                      // 2 E - n + isolates
                      WholeCase{"AltStarsLambda1", UEff::ASA, 1.0f, 4.0},
                      WholeCase{"AltStarsLambdaBelow1", UEff::ASA, 0.5f, 0.0},
                      // three edges with one shared partner, {0,3} with none
                      WholeCase{"AltTriangles", UEff::ATA, 2.0f, 2.0 * 3 * 0.5},
                      WholeCase{"AltTrianglesLambda1", UEff::ATA, 1.0f, 3.0},
                      WholeCase{"AltTwoPaths", UEff::A2PA, 2.0f, 2.0 * 5 * 0.5},
                      WholeCase{"AltTwoPathsLambda1", UEff::A2PA, 1.0f, 5.0},
                      WholeCase{"EdgeB", UEff::EdgeB, 2.0f, 3.0}, WholeCase{"TwoStarB", UEff::Star2B, 2.0f, 2.0},
                      WholeCase{"IsolateB", UEff::IsolateB, 2.0f, 1.0},
                      // B: {0,1} is the only multiplex dyad
                      WholeCase{"EdgeAB", UEff::EdgeAB, 2.0f, 1.0},
                      // sum of dA dB = 3 + 4 + 0 + 2 + 0, less one common partner at 0 and at 1
                      WholeCase{"TwoStarAB", UEff::Star2AB, 2.0f, 7.0},
                      WholeCase{"ThreeStarAAB", UEff::Star3AAB, 2.0f, 2.0},
                      WholeCase{"ThreeStarABB", UEff::Star3ABB, 2.0f, 2.0},
                      WholeCase{"TriangleAAB", UEff::TriangleAAB, 2.0f, 2.0},
                      WholeCase{"TriangleABB", UEff::TriangleABB, 2.0f, 1.0},
                      WholeCase{"IsolatesAB", UEff::IsolatesAB, 2.0f, 0.0},
                      WholeCase{"AltTrianglesABA", UEff::ATABA, 2.0f, 2.0},
                      WholeCase{"AltTrianglesABALambda1", UEff::ATABA, 1.0f, 2.0},
                      WholeCase{"AltTrianglesBAB", UEff::ATBAB, 2.0f, 1.0}),
    [](const ::testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

// Every effect and family is switched on and the attributes are filled in, including the missing
// value 9999, so a routine that counted actors instead of ties would leave a nonzero entry.
TEST(GraphWholeStats, EmptyNetworksCountOnlyIsolates) {
    SmallWorld s(5, {}, {}, all_effects(), all_families());
    s.set_binary({1, 0, 1, 1, 0});
    s.set_continuous({1.0f, 2.0f, 9999.0f, 4.0f, 5.0f});
    const std::vector<double> all = s.whole();
    for (int p = 0; p < s.model.counts.total(); ++p) {
        // The three isolate counts are the only statistics that grow when ties are absent: all 5
        // actors are isolated in A, in B and in both.
        const bool isolates = p == s.position(UEff::IsolateA) || p == s.position(UEff::IsolateB) ||
                              p == s.position(UEff::IsolatesAB);
        EXPECT_EQ(all[p], isolates ? 5.0 : 0.0) << p;
    }
}

// Each of the three actors has degree 2, which makes one 2-star apiece and no 3-star. Each of the
// three edges has one shared partner, so at lambda 3 it adds 3 x (1 - 2/3) = 1 and ATA is 3; the
// tolerance covers rounding in the powers.
TEST(GraphWholeStats, SingleTriangle) {
    SmallWorld s(3, {{0, 1}, {1, 2}, {0, 2}}, {}, {UEff::TriangleA, UEff::Star2A, UEff::Star3A, UEff::ATA}, {}, 3.0f);
    const std::vector<double> all = s.whole();
    EXPECT_EQ(all[s.position(UEff::TriangleA)], 1.0);
    EXPECT_EQ(all[s.position(UEff::Star2A)], 3.0);
    EXPECT_EQ(all[s.position(UEff::Star3A)], 0.0);
    EXPECT_NEAR(all[s.position(UEff::ATA)], 3.0 * 3 * (1.0 - 2.0 / 3.0), 1e-6);
}

// Attribute a = 1, 1, 0, 1, 0 on the star with its triangle {0,1,2}.
TEST(GraphWholeStats, BinaryFamiliesByHand) {
    SmallWorld s(5, kStarA, kPathB, {}, all_families());
    s.set_binary({1, 1, 0, 1, 0});
    const std::vector<double> all = s.whole();
    // The 2-stars of A are centred on 0 with ends (1,2), (1,3), (2,3), on 1 with ends (0,2) and on
    // 2 with ends (0,1). O1auA counts those whose centre holds the attribute: 3 + 1 = 4. O1buA
    // counts holding ends: 1 + 2 + 1 + 1 + 2 = 7. O2auA counts holding ends next to a holding
    // centre: 1 + 2 + 1 + 1 = 5. O2bA needs both ends, (1,3) and (0,1): 2. O3uA needs all three
    // actors: only 1-0-3. The triangle has two holders, so T2uA is 1, T1uA is 2 and T3uA is 0.
    const std::vector<std::pair<UFam, double>> expected = {
        {UFam::T3uA, 0}, {UFam::T2uA, 1}, {UFam::T1uA, 2}, {UFam::O3uA, 1}, {UFam::O2auA, 5},
        {UFam::O2bA, 2}, {UFam::O1auA, 4}, {UFam::O1buA, 7}, {UFam::InteractionA, 2}, {UFam::ActivityA, 6},
        // B: the path 0-1-3-4, no triangle; 2-stars centred on 1 (ends 0, 3) and 3 (ends 1, 4)
        {UFam::T1uB, 0}, {UFam::O2auB, 2 + 1}, {UFam::O1buB, 2 + 1}, {UFam::O1auB, 2}, {UFam::ActivityB, 2 + 2 + 1},
        // the multiplex dyad {0,1}
        {UFam::InteractionAB, 1}, {UFam::ActivityAB, 2}};
    for (auto [f, v] : expected) {
        EXPECT_EQ(all[s.position(f)], v) << catalogue(NetworkKind::Undirected).families[idx(f)].label;
    }
}

TEST(GraphWholeStats, ContinuousCategoricalAndCovariateFamilies) {
    SmallWorld s(4, {{0, 1}, {1, 2}}, {{0, 1}, {2, 3}}, {}, all_families());
    s.set_continuous({1.5f, 2.0f, 9999.0f, 4.0f});
    // Categories 3, 3, 5, 5 make {0,1} and {2,3} match and {1,2} differ, so A gets one matching
    // and one mismatching edge and B gets two matching.
    const int cats[] = {3, 3, 5, 5};
    for (int v = 0; v < 4; ++v) s.data.table.actors[v].categorical[0] = cats[v];
    // Asymmetric covariate: the statistics read the entry above the diagonal.
    s.data.covariates[0].values[0][1] = 5.0f;
    // The entries below the diagonal, 7 and 100, are decoys that would show up in the sums if
    // read. From above it A sums 5 - 1 = 4, B sums 5 + 0.5 = 5.5 and the multiplex dyad {0,1}
    // gives 5.
    s.data.covariates[0].values[1][0] = 7.0f;
    s.data.covariates[0].values[1][2] = -1.0f;
    s.data.covariates[0].values[2][1] = 100.0f;
    s.data.covariates[0].values[2][3] = 0.5f;
    const std::vector<double> all = s.whole();
    const std::vector<std::pair<UFam, double>> expected = {
        // {1,2} reads a missing value: 0
        {UFam::SumA, 3.5}, {UFam::DifferenceA, 0.5}, {UFam::ProductA, 3.0},
        {UFam::SumB, 3.5}, {UFam::DifferenceB, 0.5}, {UFam::ProductB, 3.0},
        {UFam::MsumnAB, 3.5}, {UFam::MdiffnAB, 0.5},
        {UFam::MatchingEdgeA, 1}, {UFam::MismatchingEdgeA, 1}, {UFam::MatchingEdgeB, 2}, {UFam::MismatchingEdgeB, 0},
        {UFam::MsamecnAB, 1}, {UFam::MdiffcnAB, 0},
        {UFam::CovariateEdgeA, 4.0}, {UFam::CovariateEdgeB, 5.5}, {UFam::CovariateEdgeAB, 5.0}};
    for (auto [f, v] : expected) {
        EXPECT_EQ(all[s.position(f)], v) << catalogue(NetworkKind::Undirected).families[idx(f)].label;
    }
}

// Runs f with a console that writes to a temporary file and returns all that was printed. The
// flush pushes buffered text out before the rewind, and c is an int so that EOF stays distinct
// from every character.
std::string captured(const std::function<void(Console&)>& f) {
    std::FILE* file = std::tmpfile();
    Console console(file);
    f(console);
    std::fflush(file);
    std::rewind(file);
    std::string out;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) out += static_cast<char>(c);
    std::fclose(file);
    return out;
}

// B's adjacency before A's families, between A's and B's, between B's and the cross
// families, and once more after the closing line.
TEST(GraphWholeStats, BinaryRoutinePrintsBFourTimes) {
    // A and B hold different edges, so a matrix of A printed in place of B's would not match the
    // expected text.
    SmallWorld s(3, {{1, 2}}, {{0, 1}}, {}, {UFam::ActivityA});
    std::vector<double> cross(static_cast<std::size_t>(s.model.counts.nAB()));
    const std::string out = captured([&](Console& c) { graph_binary_attribute_stats(s.ctx(), s.A, s.B, cross, c); });
    const std::string matrix = " 0:  0  1  0\n 1:  1  0  0\n 2:  0  0  0\n";
    EXPECT_EQ(out, matrix + matrix + matrix + "here B is again!!\n" + matrix);
}

// Rows 0 to 9 pad their number to two columns and row 10 fills both, so the entries stay aligned.
// The edge {0,10} puts its ones at the far corners, the last column of row 0 and the first column
// of row 10.
TEST(GraphWholeStats, BinaryRowNumbersWidenPastNine) {
    SmallWorld s(11, {}, {{0, 10}}, {}, {});
    std::vector<double> cross;
    const std::string out = captured([&](Console& c) { graph_binary_attribute_stats(s.ctx(), s.A, s.B, cross, c); });
    // The slice keeps the newline, so the comparison also rules out trailing text. Without any
    // newline npos + 1 wraps to 0, the slice is empty and the check fails.
    const std::string first = out.substr(0, out.find('\n') + 1);
    EXPECT_EQ(first, " 0:  0  0  0  0  0  0  0  0  0  0  1\n");
    EXPECT_NE(out.find("\n10:  1  0  0  0  0  0  0  0  0  0  0\n"), std::string::npos);
}

// The matrix up to the limit and one line above it, on both forms: the edge {0, 2} of a
// 3- or 4-actor network against limits of 2 to 4.
struct PrintCase {
    int n;
    int limit;
    const char* expected;
};

TEST(GraphWholeStats, AdjacencyPrintsUpToTheLimitAndOneLineAbove) {
    // The limit is inclusive: n equal to it still prints the matrix, and n one above it gives the
    // single line. Both forms are held to the same text.
    const PrintCase cases[] = {
        {3, 3, " 0:  0  0  1\n 1:  0  0  0\n 2:  1  0  0\n"},
        {3, 4, " 0:  0  0  1\n 1:  0  0  0\n 2:  1  0  0\n"},
        {3, 2, "more than 2 actors: the adjacency matrix of the 3 actors is left out\n"},
        {4, 4, " 0:  0  0  1  0\n 1:  0  0  0  0\n 2:  1  0  0  0\n 3:  0  0  0  0\n"},
        {4, 3, "more than 3 actors: the adjacency matrix of the 4 actors is left out\n"},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE("n " + std::to_string(c.n) + ", limit " + std::to_string(c.limit));
        const Graph dense = graph_from_edges(c.n, {{0, 2}});
        const SparseGraph sparse = sparse_graph_from_sorted_edges(c.n, SparseCounts::OnDemand, {{0, 2}});
        EXPECT_EQ(captured([&](Console& out) { graph_print_adjacency(dense, out, c.limit); }), c.expected);
        EXPECT_EQ(captured([&](Console& out) { graph_print_adjacency(sparse, out, c.limit); }), c.expected);
    }
}

// One actor past the limit of the runs: each of the four matrices of the binary routine is
// one line, the other lines stay, and the statistics are still counted; on both forms.
TEST(GraphWholeStats, BinaryRoutineLeavesOutTheMatrixPastFiveThousandActors) {
    // The expected lines spell out 5000 and 5001, so a changed constant stops the test here
    // instead of failing later as a puzzling text difference.
    ASSERT_EQ(kAdjacencyPrintActors, 5000);
    const int n = kAdjacencyPrintActors + 1;
    AttributeData data;
    data.table = attribute_table_create(n, 1, 0, 0);
    data.table.binaryNames = {"b"};
    // Even actors hold the attribute: 0 and 2 do, 1 does not.
    for (int v = 0; v < n; v += 2) data.table.actors[v].binary[0] = 1;
    Model model = model_reset(NetworkKind::Undirected);
    model.counts.binaryAttributes = 1;
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    // Builds the model by hand. Each binary family gets one entry, switched on, for the single
    // attribute; the other kinds have no attribute and get empty vectors. The b count of the
    // family's block rises in step with the entries, and this has to be finished before the
    // parameters are taken and the statistics vectors are sized from nA, nB and nAB.
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        const bool binary = cat.families[f].kind == AttrKind::Binary;
        model.families[f].include.assign(binary ? 1 : 0, 1);
        model.families[f].value.assign(binary ? 1 : 0, 1.0);
        if (binary) ++model.counts.block(cat.families[f].block).b;
    }
    const ParamVector params = model_params(model);
    const StatContext ctx{model, data, params};
    const ModelCounts& c = model.counts;
    // A: the edges {0, 2} (both 1) and {0, 1}; B: {0, 2}, so {0, 2} is multiplex.
    const Edges edgesA = {{0, 1}, {0, 2}}, edgesB = {{0, 2}};
    const std::string line = "more than 5000 actors: the adjacency matrix of the 5001 actors is left out\n";
    const std::string expected = line + line + line + "here B is again!!\n" + line;

    std::vector<double> denseCross(c.nAB(), 0.0);
    // The dense graphs carry their own statistics, sized here, and only the cross statistics go to
    // a separate vector. The sparse graphs below are const, so all three vectors are passed in.
    Graph A = graph_from_edges(n, edgesA, c.nA()), B = graph_from_edges(n, edgesB, c.nB());
    EXPECT_EQ(captured([&](Console& out) { graph_stats_all(ctx, A, B, denseCross, out); }), expected);

    const SparseGraph sA = sparse_graph_from_sorted_edges(n, SparseCounts::OnDemand, edgesA);
    const SparseGraph sB = sparse_graph_from_sorted_edges(n, SparseCounts::OnDemand, edgesB);
    std::vector<double> statsA(c.nA(), 0.0), statsB(c.nB(), 0.0), cross(c.nAB(), 0.0);
    EXPECT_EQ(captured([&](Console& out) { graph_stats_all(ctx, sA, sB, statsA, statsB, cross, out); }), expected);
    // Exact equality, sizes included: both forms must give the same numbers, not merely close
    // ones.
    EXPECT_EQ(statsA, A.stats);
    EXPECT_EQ(statsB, B.stats);
    EXPECT_EQ(cross, denseCross);
    // InteractionAB counts the multiplex dyads with both values 1: {0, 2}.
    const int interaction = graph_group_starts(c.AB).binary;
    EXPECT_EQ(cross[interaction], 1.0);
}

// Without attributes of a kind, its routine does not run: nothing printed, nothing written.
TEST(GraphWholeStats, AllRoutinesSkipKindsWithoutAttributes) {
    SmallWorld s(3, {{0, 1}}, {{0, 1}}, {UEff::EdgeA, UEff::EdgeB, UEff::EdgeAB});
    // Only the attribute counts are cleared. The structural effects do not depend on them, so the
    // shared edge {0,1} still gives 1 for EdgeA, EdgeB and EdgeAB.
    s.model.counts.binaryAttributes = 0;
    s.model.counts.continuousAttributes = 0;
    s.model.counts.categoricalAttributes = 0;
    s.model.counts.covariateNetworks = 0;
    std::vector<double> cross(static_cast<std::size_t>(s.model.counts.nAB()));
    const std::string out = captured([&](Console& c) { graph_stats_all(s.ctx(), s.A, s.B, cross, c); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(s.A.stats[0], 1.0);
    EXPECT_EQ(s.B.stats[0], 1.0);
    EXPECT_EQ(cross[0], 1.0);
}

// Effects outside the model are left as they were.
TEST(GraphWholeStats, EffectsOutsideTheModelAreNotTouched) {
    SmallWorld s(5, kStarA, kPathB, {UEff::TriangleA, UEff::EdgeAB}, {UFam::ActivityA});
    // The vectors are longer than the model needs and filled with -7, a value no count can take,
    // so any stray write shows.
    s.A.stats.assign(5, -7.0);
    s.B.stats.assign(3, -7.0);
    std::vector<double> cross(3, -7.0);
    graph_stats_all(s.ctx(), s.A, s.B, cross, quiet_console());
    // TriangleA and ActivityA own the first two positions and are overwritten, not added to: the
    // one triangle reads 1, not -6, and ActivityA reads 0 because no actor was given the
    // attribute. B has nothing in the model, and EdgeAB owns only the first cross position.
    EXPECT_EQ(s.A.stats, (std::vector<double>{1.0, 0.0, -7.0, -7.0, -7.0}));
    EXPECT_EQ(s.B.stats, std::vector<double>(3, -7.0));
    EXPECT_EQ(cross, (std::vector<double>{1.0, -7.0, -7.0}));
}

}  // namespace
