/*
 * Checks the descriptive statistics of directed networks: distances, triad census, clustering and
 * degree counts. Each test builds a Digraph from arcs or a seed, runs the functions that fill its
 * fields, and compares those fields with expected values. Small networks are checked against a
 * table of fixed numbers, random ones against plain loops over pairs or triples and helpers such
 * as floyd_warshall. Distances must be computed before their distribution, and the quartiles read
 * that distribution, so they come after both.
 */
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

#include "describe_fixtures.h"

namespace {

using namespace desctest;

// The position of a label is the index of its type in the census arrays here, and triad_patterns()
// has to list its patterns in the same order. Reordering one without the other makes the expected
// counts land under the wrong type.
const char* const kTriadLabels[16] = {"300", "210", "120C", "120D", "120U", "201", "111D", "111U",
                                      "030T", "030C", "102", "021D", "021C", "021U", "012", "003"};

int triad_index(const std::string& label) {
    for (int t = 0; t < 16; ++t) {
        if (label == kTriadLabels[t]) return t;
    }
    ADD_FAILURE() << "no triad type " << label;
    return 0;
}

std::array<std::int64_t, 16> census_of(std::initializer_list<std::pair<const char*, std::int64_t>> counts) {
    std::array<std::int64_t, 16> census{};
    for (auto [label, count] : counts) census[triad_index(label)] = count;
    return census;
}

// The product is formed in 64 bits before the division, which is exact because a product of three
// consecutive integers is divisible by 6. For n = 2400 it gives 2,301,120,800.
std::int64_t choose3(std::int64_t n) { return n < 3 ? 0 : n * (n - 1) * (n - 2) / 6; }

struct DigraphCase {
    const char* name;
    int n;
    Ties arcs;
    // Slot d - 1 counts the ordered pairs at distance d, and the last slot, n - 1, the pairs
    // without a path. The path on 4 actors has {3, 2, 1, 6}: three pairs at distance 1, two at 2,
    // one at 3 and six unreachable, together 4 * 3 = 12.
    std::vector<int> geodesicDist;
    std::array<std::int64_t, 16> census;
    DigraphClustering clustering;
    std::vector<int> inDegreeDist;
    std::vector<int> outDegreeDist;
    // Elements of the sorted list of pair distances, unreachable pairs standing as n, at index t /
    // 4 * (size - 1) rounded down for t = 1 to 4. For the path the 12 distances are 1, 1, 1, 2, 2,
    // 3 and six 4s; indices 2, 5, 8 and 11 give {1, 3, 4, 4}.
    std::vector<int> quartiles;
    double meanDegree;
};

std::vector<DigraphCase> small_digraphs() {
    const Ties complete4 = {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3},
                            {2, 0}, {2, 1}, {2, 3}, {3, 0}, {3, 1}, {3, 2}};
    // The entries of a census add up to C(n, 3). In the last row that is 10: the cycle itself is
    // 030C, two cycle actors with one of the pair give 3 * 2 = 6 times 012, and one cycle actor
    // with the whole pair gives 3 times 102.
    return {
        {"no actors", 0, {}, {}, census_of({}), {}, {}, {}, {0, 0, 0, 0}, 0.0},
        {"one actor", 1, {}, {0}, census_of({}), {}, {1}, {1}, {0, 0, 0, 0}, 0.0},
        {"two actors, one arc", 2, {{0, 1}}, {1, 1}, census_of({}), {}, {1, 1}, {1, 1}, {1, 1, 1, 2}, 0.5},
        {"two actors, mutual", 2, {{0, 1}, {1, 0}}, {2, 0}, census_of({}), {}, {0, 2}, {0, 2}, {1, 1, 1, 1}, 1.0},
        {"empty on 4", 4, {}, {0, 0, 0, 12}, census_of({{"003", 4}}), {}, {4, 0, 0, 0}, {4, 0, 0, 0},
         {4, 4, 4, 4}, 0.0},
        {"complete on 4", 4, complete4, {12, 0, 0, 0}, census_of({{"300", 4}}), {1.0, 1.0, 1.0, 1.0},
         {0, 0, 0, 4}, {0, 0, 0, 4}, {1, 1, 1, 1}, 3.0},
        {"3-cycle", 3, {{0, 1}, {1, 2}, {2, 0}}, {3, 3, 0}, census_of({{"030C", 1}}), {0.0, 0.0, 0.0, 1.0},
         {0, 3, 0}, {0, 3, 0}, {1, 1, 2, 2}, 1.0},
        {"transitive triple", 3, {{0, 1}, {1, 2}, {0, 2}}, {3, 0, 3}, census_of({{"030T", 1}}),
         {0.5, 0.5, 1.0, 0.0}, {1, 1, 1}, {1, 1, 1}, {1, 1, 3, 3}, 1.0},
        {"mutual pair and isolate", 3, {{0, 1}, {1, 0}}, {2, 0, 4}, census_of({{"102", 1}}), {}, {1, 2, 0},
         {1, 2, 0}, {1, 3, 3, 3}, 2.0 / 3.0},
        {"out-star", 4, {{0, 1}, {0, 2}, {0, 3}}, {3, 0, 0, 9}, census_of({{"021D", 3}, {"003", 1}}), {},
         {1, 3, 0, 0}, {3, 0, 0, 1}, {1, 4, 4, 4}, 0.75},
        {"in-star", 4, {{1, 0}, {2, 0}, {3, 0}}, {3, 0, 0, 9}, census_of({{"021U", 3}, {"003", 1}}), {},
         {3, 0, 0, 1}, {1, 3, 0, 0}, {1, 4, 4, 4}, 0.75},
        {"path", 4, {{0, 1}, {1, 2}, {2, 3}}, {3, 2, 1, 6}, census_of({{"021C", 2}, {"012", 2}}), {},
         {1, 3, 0, 0}, {1, 3, 0, 0}, {1, 3, 4, 4}, 0.75},
        {"3-cycle and mutual pair", 5, {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 3}}, {5, 3, 0, 0, 12},
         census_of({{"030C", 1}, {"012", 6}, {"102", 3}}), {0.0, 0.0, 0.0, 1.0}, {0, 5, 0, 0, 0},
         {0, 5, 0, 0, 0}, {1, 5, 5, 5}, 1.0},
    };
}

class SmallDigraphs : public ::testing::TestWithParam<DigraphCase> {};

TEST_P(SmallDigraphs, MatchValuesWorkedOutByHand) {
    const DigraphCase& c = GetParam();
    Digraph g = digraph_from_arcs(c.n, c.arcs);
    digraph_describe(g);
    EXPECT_EQ(g.geodesicDist, c.geodesicDist);
    EXPECT_EQ(g.triadCensus, c.census);
    EXPECT_EQ(g.inDegreeDist, c.inDegreeDist);
    EXPECT_EQ(g.outDegreeDist, c.outDegreeDist);
    EXPECT_EQ(geodesic_quartiles(g, 4), c.quartiles);
    const DigraphClustering k = digraph_clustering(g);
    // These comparisons allow a few units in the last place, but NaN fails them, so a 0 / 0 in a
    // network without 2-stars would show up here.
    EXPECT_DOUBLE_EQ(k.cto, c.clustering.cto);
    EXPECT_DOUBLE_EQ(k.cti, c.clustering.cti);
    EXPECT_DOUBLE_EQ(k.ctm, c.clustering.ctm);
    EXPECT_DOUBLE_EQ(k.ccm, c.clustering.ccm);
    EXPECT_DOUBLE_EQ(digraph_mean_degree(g), c.meanDegree);
}

INSTANTIATE_TEST_SUITE_P(Describe, SmallDigraphs, ::testing::ValuesIn(small_digraphs()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(DigraphGeodesics, EmptyDigraphHasNoPathOffTheDiagonal) {
    Digraph g = digraph_from_arcs(5, {});
    digraph_geodesics(g);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(g.geodesic[i][j], i == j ? 0 : kNoGeodesic);
}

TEST(DigraphGeodesics, FollowArcDirections) {
    Digraph g = digraph_from_arcs(4, {{0, 1}, {1, 2}, {2, 3}});
    digraph_geodesics(g);
    EXPECT_EQ(g.geodesic[0][3], 3);
    EXPECT_EQ(g.geodesic[3][0], kNoGeodesic);
    EXPECT_EQ(g.geodesic[1][3], 2);
}

// After arcs change, a fresh description reflects the new network, not the old one.
TEST(DigraphDescribe, RecomputesAfterArcChanges) {
    Digraph g = digraph_from_arcs(3, {{0, 1}, {1, 2}, {2, 0}});
    digraph_describe(g);
    // Each arc change is followed by the matching two-path update, with 0 after a removal and 1
    // after an addition. Turning 2->0 into 0->2 makes the 3-cycle a transitive triple.
    digraph_remove_arc(g, 2, 0);
    digraph_update_two_paths(g, 2, 0, 0);
    digraph_add_arc(g, 0, 2);
    digraph_update_two_paths(g, 0, 2, 1);
    digraph_describe(g);
    EXPECT_EQ(g.triadCensus, census_of({{"030T", 1}}));
    EXPECT_EQ(g.geodesicDist, (std::vector<int>{3, 0, 3}));
}

// 003 alone is C(n, 3), which passes 2^31 - 1 from 2346 actors on.
TEST(DigraphTriadCensus, CountsBeyondThirtyTwoBits) {
    const int n = 2400;
    // The two ties share no actor, so no triad holds both. Each forms a triad with the other n - 2
    // = 2398 actors, which leaves 2,301,120,800 - 4,796 triads of type 003.
    Digraph g = digraph_from_arcs(n, {{0, 1}, {5, 7}, {7, 5}});
    digraph_triad_census(g);
    const std::int64_t all = choose3(n);
    ASSERT_GT(all, std::int64_t{2147483647});
    EXPECT_EQ(g.triadCensus[triad_index("012")], n - 2);
    EXPECT_EQ(g.triadCensus[triad_index("102")], n - 2);
    EXPECT_EQ(g.triadCensus[triad_index("003")], all - 2 * (n - 2));
}

// Every network of fewer than 3 actors: no triad, no out-of-range index.
TEST(DigraphTriadCensus, NoTriadsBelowThreeActors) {
    for (int n = 0; n < 3; ++n) {
        Digraph g = digraph_from_arcs(n, n == 2 ? Ties{{0, 1}, {1, 0}} : Ties{});
        // Old values must be overwritten even when there is nothing to count; without the fill, a
        // census that returned early could pass on an array that was already zero.
        g.triadCensus.fill(7);
        digraph_triad_census(g);
        EXPECT_EQ(g.triadCensus, census_of({})) << "n = " << n;
    }
}

TEST(DigraphClustering, CountsOfTheTransitiveTriple) {
    Digraph g = digraph_from_arcs(3, {{0, 1}, {1, 2}, {0, 2}});
    const DigraphClusteringCounts c = digraph_clustering_counts(g);
    EXPECT_EQ(c.transitive, 1);
    EXPECT_EQ(c.cyclicSum, 0);
    EXPECT_EQ(c.in2Stars, 1);
    EXPECT_EQ(c.out2Stars, 1);
    EXPECT_EQ(c.mixed2Stars, 1);
}

TEST(DigraphDegreeDistributions, RecountFromTheDegreeArrays) {
    Digraph g = digraph_from_arcs(4, {{0, 1}, {0, 2}, {3, 2}});
    // The wrong counts show that the distributions are rebuilt rather than added to. In-degrees
    // are 0, 1, 2, 0 and out-degrees 2, 0, 0, 1, so both come out as {2, 1, 1, 0}.
    g.inDegreeDist.assign(4, 99);
    g.outDegreeDist.assign(4, 99);
    digraph_degree_distributions(g);
    EXPECT_EQ(g.inDegreeDist, (std::vector<int>{2, 1, 1, 0}));
    EXPECT_EQ(g.outDegreeDist, (std::vector<int>{2, 1, 1, 0}));
}

// The reference patterns of the brute-force census are 16 different triads, one for each
// type, and every one of them is counted under its own type.
TEST(DigraphTriadCensus, ReferencePatternsAreTheSixteenTypes) {
    std::set<int> codes;
    for (int t = 0; t < 16; ++t) {
        const Ties& arcs = triad_patterns()[t];
        Digraph g = digraph_from_arcs(3, arcs);
        codes.insert(canonical_triad_code(0, 1, 2, [&](int x, int y) { return g.has(x, y) ? 1 : 0; }));
        digraph_triad_census(g);
        std::array<std::int64_t, 16> expected{};
        expected[t] = 1;
        EXPECT_EQ(g.triadCensus, expected) << kTriadLabels[t];
        EXPECT_EQ(brute_triad_census(g), expected) << kTriadLabels[t];
    }
    EXPECT_EQ(codes.size(), 16u);
}

// ---- Properties over random digraphs ------------------------------------------------------

struct RandomCase {
    int n;
    double density;
    double reciprocity;
};

std::vector<RandomCase> random_cases() {
    std::vector<RandomCase> cases;
    // Sizes around the 64-bit word edges and large enough for rows with many mutual
    // partners (the word-by-word paths) next to sparse ones (the list paths).
    for (int n : {3, 4, 5, 7, 12, 63, 64, 65, 130}) {
        for (double density : {0.03, 0.15, 0.5, 0.95}) {
            for (double reciprocity : {0.0, 0.4, 1.0}) cases.push_back({n, density, reciprocity});
        }
    }
    return cases;
}

class RandomDigraphs : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomDigraphs, TriadCensusAgreesWithEveryTriple) {
    const RandomCase& c = GetParam();
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        Digraph g = random_digraph(seed * 7919u + static_cast<std::uint32_t>(c.n), c.n, c.density, c.reciprocity);
        digraph_triad_census(g);
        std::int64_t total = 0;
        for (std::int64_t count : g.triadCensus) total += count;
        EXPECT_EQ(total, choose3(c.n));
        EXPECT_EQ(g.triadCensus, brute_triad_census(g)) << "seed " << seed;
    }
}

TEST_P(RandomDigraphs, GeodesicsAgreeWithFloydWarshall) {
    const RandomCase& c = GetParam();
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        Digraph g = random_digraph(seed * 104729u + static_cast<std::uint32_t>(c.n), c.n, c.density / 4,
                                   c.reciprocity);
        digraph_geodesics(g);
        digraph_geodesic_distribution(g);
        const auto expected = floyd_warshall(c.n, [&](int i, int j) { return g.has(i, j); });
        std::vector<int> dist(c.n, 0);
        for (int i = 0; i < c.n; ++i) {
            for (int j = 0; j < c.n; ++j) {
                ASSERT_EQ(g.geodesic[i][j], expected[i][j]) << "pair " << i << "," << j << " seed " << seed;
                // A shortest path has at most n - 1 steps and so uses slots up to n - 2; slot n -
                // 1 stays free for the unreachable pairs.
                if (i != j) ++dist[expected[i][j] == kNoGeodesic ? c.n - 1 : expected[i][j] - 1];
            }
        }
        EXPECT_EQ(g.geodesicDist, dist);
    }
}

TEST_P(RandomDigraphs, ClusteringCountsAgreeWithEveryTriple) {
    const RandomCase& c = GetParam();
    Digraph g = random_digraph(31337u + static_cast<std::uint32_t>(c.n), c.n, c.density, c.reciprocity);
    DigraphClusteringCounts expected;
    for (int i = 0; i < c.n; ++i) {
        for (int j = 0; j < c.n; ++j) {
            if (j == i) continue;
            for (int k = 0; k < c.n; ++k) {
                if (k == i || k == j) continue;
                // Ordered triples (i, j, k) of distinct actors.
                if (g.has(i, j) && g.has(i, k) && g.has(k, j)) ++expected.transitive;
                // Each 3-cycle is met once from each of its three actors, so cyclicSum is three
                // times the number of cycles.
                if (g.has(i, j) && g.has(j, k) && g.has(k, i)) ++expected.cyclicSum;
                // Both arcs play the same part here, so j < k counts each pair of neighbours once.
                // The mixed 2-star needs no such condition, since swapping j and k gives a
                // different 2-path through i.
                if (j < k && g.has(j, i) && g.has(k, i)) ++expected.in2Stars;
                if (j < k && g.has(i, j) && g.has(i, k)) ++expected.out2Stars;
                if (g.has(j, i) && g.has(i, k)) ++expected.mixed2Stars;
            }
        }
    }
    const DigraphClusteringCounts got = digraph_clustering_counts(g);
    EXPECT_EQ(got.transitive, expected.transitive);
    EXPECT_EQ(got.cyclicSum, expected.cyclicSum);
    EXPECT_EQ(got.in2Stars, expected.in2Stars);
    EXPECT_EQ(got.out2Stars, expected.out2Stars);
    EXPECT_EQ(got.mixed2Stars, expected.mixed2Stars);
    const DigraphClustering k = digraph_clustering(g);
    for (double coefficient : {k.cto, k.cti, k.ctm, k.ccm}) {
        EXPECT_TRUE(std::isfinite(coefficient));
        EXPECT_GE(coefficient, 0.0);
        EXPECT_LE(coefficient, 1.0 + 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Describe, RandomDigraphs, ::testing::ValuesIn(random_cases()),
                         [](const auto& info) {
                             // Whole percentages keep the decimal point, which a test name may not
                             // contain, out of it: n64_d50_r40.
                             return strprintf("n%d_d%d_r%d", info.param.n,
                                              static_cast<int>(info.param.density * 100),
                                              static_cast<int>(info.param.reciprocity * 100));
                         });

}  // namespace
