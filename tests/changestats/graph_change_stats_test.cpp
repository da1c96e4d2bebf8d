// Hand-checked changes that pin the formulas, one small network per case.
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "changestats/graph_change_stats.h"
#include "changestats/graph_test_support.h"

namespace {

using namespace graph_test;

double w(float lambda, int k) { return std::pow(1.0 - 1.0 / lambda, k); }

struct StructuralCase {
    const char* name;
    int n;
    Edges a;
    Edges b;
    int i;
    int j;
    bool inA;
    UEff effect;
    float lambda;
    double expected;
};

void PrintTo(const StructuralCase& c, std::ostream* os) { *os << c.name; }

const Edges kDegrees3And4 = {{0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}};
const Edges kPathThrough2 = {{0, 2}, {1, 2}};

class GraphStructuralChange : public ::testing::TestWithParam<StructuralCase> {};

TEST_P(GraphStructuralChange, MatchesHandCount) {
    const StructuralCase& c = GetParam();
    SmallWorld s(c.n, c.a, c.b, {c.effect}, {}, c.lambda);
    const double sum = s.run(c.i, c.j, c.inA);
    EXPECT_NEAR(s.at(c.effect), c.expected, 1e-6);
    EXPECT_NEAR(sum, c.expected, 1e-6) << "value 1: the sum is the change";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphStructuralChange,
    ::testing::Values(
        // An empty network.
        StructuralCase{"EmptyEdge", 4, {}, {}, 0, 1, true, UEff::EdgeA, 2.0f, 1.0},
        StructuralCase{"Empty2Star", 4, {}, {}, 0, 1, true, UEff::Star2A, 2.0f, 0.0},
        StructuralCase{"Empty3Star", 4, {}, {}, 0, 1, true, UEff::Star3A, 2.0f, 0.0},
        StructuralCase{"EmptyTriangle", 4, {}, {}, 0, 1, true, UEff::TriangleA, 2.0f, 0.0},
        StructuralCase{"EmptyIsolates", 4, {}, {}, 0, 1, true, UEff::IsolateA, 2.0f, -2.0},
        StructuralCase{"EmptyAS", 4, {}, {}, 0, 1, true, UEff::ASA, 2.0f, 0.0},
        StructuralCase{"EmptyAT", 4, {}, {}, 0, 1, true, UEff::ATA, 2.0f, 0.0},
        StructuralCase{"EmptyA2P", 4, {}, {}, 0, 1, true, UEff::A2PA, 2.0f, 0.0},
        // Degrees 3 and 4.
        StructuralCase{"Degrees2Star", 9, kDegrees3And4, {}, 0, 1, true, UEff::Star2A, 2.0f, 7.0},
        StructuralCase{"Degrees3Star", 9, kDegrees3And4, {}, 0, 1, true, UEff::Star3A, 2.0f, 9.0},
        StructuralCase{"Degrees3StarB", 9, {}, kDegrees3And4, 1, 0, false, UEff::Star3B, 2.0f, 9.0},
        StructuralCase{"DegreesIsolates", 9, kDegrees3And4, {}, 0, 1, true, UEff::IsolateA, 2.0f, 0.0},
        StructuralCase{"DegreesAS", 9, kDegrees3And4, {}, 0, 1, true, UEff::ASA, 2.0f,
                       2.0 * (2.0 - w(2.0f, 3) - w(2.0f, 4))},
        // One common neighbour: the edge closes a triangle.
        StructuralCase{"ClosesTriangle", 3, kPathThrough2, {}, 0, 1, true, UEff::TriangleA, 2.0f, 1.0},
        StructuralCase{"ClosesTriangleB", 3, {}, kPathThrough2, 0, 1, false, UEff::TriangleB, 2.0f, 1.0},
        // lambda (1 - w(1)) for the new edge, w(0) for each of {0,2} and {1,2}.
        StructuralCase{"ClosesAT", 3, kPathThrough2, {}, 0, 1, true, UEff::ATA, 2.0f, 2.0 * 0.5 + 1.0 + 1.0},
        StructuralCase{"ClosesATLambda1", 3, kPathThrough2, {}, 0, 1, true, UEff::ATA, 1.0f, 1.0 + 2.0},
        // New 2-paths 0-1-2 and 1-0-2, each over a pair without shared partners.
        StructuralCase{"ClosesA2P", 3, kPathThrough2, {}, 0, 1, true, UEff::A2PA, 2.0f, 2.0},
        StructuralCase{"PathA2P", 3, {{0, 2}}, {}, 0, 1, true, UEff::A2PA, 3.0f, 1.0},
        StructuralCase{"PathA2PLambda1", 3, {{0, 2}}, {}, 0, 1, true, UEff::A2PA, 1.0f, 1.0},
        // lambda 1: the number of ends with a degree above 0; lambda below 1: nothing.
        StructuralCase{"ASLambda1", 9, {{1, 5}, {1, 6}}, {}, 0, 1, true, UEff::ASA, 1.0f, 1.0},
        StructuralCase{"ASLambdaBelow1", 9, kDegrees3And4, {}, 0, 1, true, UEff::ASA, 0.5f, 0.0},
        StructuralCase{"ATLambdaBelow1", 3, kPathThrough2, {}, 0, 1, true, UEff::ATA, 0.5f, 0.0},
        StructuralCase{"A2PLambda0", 3, kPathThrough2, {}, 0, 1, true, UEff::A2PA, 0.0f, 0.0},
        // Cross-network structure: adding {0,1} to A where B holds it, and where it does not.
        StructuralCase{"EdgeABMultiplex", 3, {}, {{0, 1}}, 0, 1, true, UEff::EdgeAB, 2.0f, 1.0},
        StructuralCase{"EdgeABSingle", 3, {}, {{0, 2}}, 0, 1, true, UEff::EdgeAB, 2.0f, 0.0},
        // B-degrees 2 (one of them the new A partner) and 1: 2 + 1 - 2.
        StructuralCase{"Star2AB", 4, {}, {{0, 1}, {0, 3}}, 0, 1, true, UEff::Star2AB, 2.0f, 1.0},
        // A B edge between A-degrees 3 and 2, not A-adjacent: C(3,2) + C(2,2).
        StructuralCase{"Star3AAB", 7, {{0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}}, {}, 0, 1, false, UEff::Star3AAB,
                       2.0f, 4.0},
        // A new A edge at 0 (A-tied to 2, B-tied to 2 and 3) and 1 (B-tied to 4): the
        // 3-star centred on 0 with A arms 1, 2 and B arm 3 is the only new one.
        StructuralCase{"Star3AABOnA", 5, {{0, 2}}, {{0, 2}, {0, 3}, {1, 4}}, 0, 1, true, UEff::Star3AAB, 2.0f,
                       1.0},
        StructuralCase{"TriangleAABOnB", 3, kPathThrough2, {}, 0, 1, false, UEff::TriangleAAB, 2.0f, 1.0},
        // Mixed 2-paths: A 0-2 with B 2-1, and B 0-3 with A 3-1.
        StructuralCase{"TriangleAABOnA", 4, {{0, 2}, {1, 3}}, {{1, 2}, {0, 3}}, 0, 1, true, UEff::TriangleAAB,
                       2.0f, 2.0},
        StructuralCase{"ATABAOnB", 3, kPathThrough2, {}, 0, 1, false, UEff::ATABA, 2.0f, 2.0 * 0.5},
        // A 2-path 0-1 plus B tie 0-2 and A tie 1-2: the new A edge makes 2-path 0-1-2 over
        // the B-adjacent pair {0,2}, which had no A partner: w(0).
        StructuralCase{"ATABAOnA", 3, {{1, 2}}, {{0, 2}}, 0, 1, true, UEff::ATABA, 2.0f, 1.0},
        StructuralCase{"ATBABOnA", 3, {}, kPathThrough2, 0, 1, true, UEff::ATBAB, 3.0f, 3.0 * (1.0 - w(3.0f, 1))}),
    [](const ::testing::TestParamInfo<StructuralCase>& info) { return std::string(info.param.name); });

struct IsolatesCase {
    const char* name;
    Edges a;
    Edges b;
    double expected;
};

void PrintTo(const IsolatesCase& c, std::ostream* os) { *os << c.name; }

class GraphIsolatesABChange : public ::testing::TestWithParam<IsolatesCase> {};

TEST_P(GraphIsolatesABChange, CountsEndsIsolatedInBoth) {
    const IsolatesCase& c = GetParam();
    for (bool inA : {true, false}) {
        SmallWorld s(5, c.a, c.b, {UEff::IsolatesAB});
        s.run(0, 1, inA);
        EXPECT_EQ(s.at(UEff::IsolatesAB), c.expected) << (inA ? "toggling A" : "toggling B");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphIsolatesABChange,
                         ::testing::Values(IsolatesCase{"BothIsolated", {}, {}, -2.0},
                                           IsolatesCase{"OneTiedInA", {{0, 2}}, {}, -1.0},
                                           IsolatesCase{"OneTiedInB", {}, {{1, 3}}, -1.0},
                                           IsolatesCase{"TiedInEither", {{1, 4}}, {{0, 3}}, 0.0}),
                         [](const ::testing::TestParamInfo<IsolatesCase>& info) { return std::string(info.param.name); });

// The binary families on one common neighbour, every actor holding the attribute.
TEST(GraphBinaryChange, OneCommonNeighbourAllHolding) {
    const std::vector<std::pair<UFam, double>> expected = {
        {UFam::T3uA, 1}, {UFam::T2uA, 3}, {UFam::T1uA, 3}, {UFam::O3uA, 2}, {UFam::O2auA, 4},
        {UFam::O2bA, 2}, {UFam::O1auA, 2}, {UFam::O1buA, 4}, {UFam::InteractionA, 1}, {UFam::ActivityA, 2}};
    std::vector<UFam> families;
    for (auto [f, v] : expected) families.push_back(f);
    SmallWorld s(3, kPathThrough2, {}, {}, families);
    s.set_binary({1, 1, 1});
    const double sum = s.run(0, 1, true);
    double total = 0.0;
    for (auto [f, v] : expected) {
        EXPECT_EQ(s.change[s.position(f)], v) << catalogue(NetworkKind::Undirected).families[idx(f)].label;
        total += v;
    }
    EXPECT_EQ(sum, total);
}

// The same on B, with B's families.
TEST(GraphBinaryChange, OneCommonNeighbourOnB) {
    const std::vector<std::pair<UFam, double>> expected = {
        {UFam::T3uB, 1}, {UFam::T2uB, 3}, {UFam::T1uB, 3}, {UFam::O3uB, 2}, {UFam::O2auB, 4},
        {UFam::O2bB, 2}, {UFam::O1auB, 2}, {UFam::O1buB, 4}, {UFam::InteractionB, 1}, {UFam::ActivityB, 2}};
    std::vector<UFam> families;
    for (auto [f, v] : expected) families.push_back(f);
    SmallWorld s(3, {}, kPathThrough2, {}, families);
    s.set_binary({1, 1, 1});
    s.run(1, 0, false);
    for (auto [f, v] : expected) {
        EXPECT_EQ(s.change[s.position(f)], v) << catalogue(NetworkKind::Undirected).families[idx(f)].label;
    }
}

// With a(i) = 0 the families that need both ends holding give 0 on any network.
TEST(GraphBinaryChange, FamiliesNeedingBothEndsGiveZeroWhenOneLacks) {
    Rng rng;
    rng.seed(3);
    for (int trial = 0; trial < 20; ++trial) {
        SmallWorld s(8, {}, {}, {}, {UFam::T3uA, UFam::O3uA, UFam::InteractionA});
        s.A = random_graph(rng, 8, uniform(rng), s.model.counts.nA());
        std::vector<int> values(8);
        for (int& v : values) v = rng_mod(rng, 2);
        values[0] = 0;
        s.set_binary(values);
        const int j = 1 + rng_mod(rng, 7);
        if (s.A.has(0, j)) remove_tie(s.A, 0, j);
        s.run(0, j, true);
        EXPECT_EQ(s.change[s.position(UFam::T3uA)], 0.0);
        EXPECT_EQ(s.change[s.position(UFam::O3uA)], 0.0);
        EXPECT_EQ(s.change[s.position(UFam::InteractionA)], 0.0);
    }
}

// The dyadic families take the dyad's value; the cross families only on a multiplex dyad.
TEST(GraphDyadChange, ContinuousCategoricalAndCrossFamilies) {
    const std::vector<UFam> families = {UFam::SumA,         UFam::DifferenceA, UFam::ProductA,
                                        UFam::MatchingEdgeA, UFam::MismatchingEdgeA, UFam::InteractionAB,
                                        UFam::ActivityAB,    UFam::MsumnAB,     UFam::MdiffnAB,
                                        UFam::MsamecnAB,     UFam::MdiffcnAB};
    for (bool multiplex : {false, true}) {
        SmallWorld s(3, {}, multiplex ? Edges{{0, 1}} : Edges{}, {}, families);
        s.set_binary({1, 1, 0});
        s.set_continuous({2.5f, -1.0f, 4.0f});
        s.data.table.actors[0].categorical[0] = 7;
        s.data.table.actors[1].categorical[0] = 7;
        s.run(1, 0, true);
        const double m = multiplex ? 1.0 : 0.0;
        EXPECT_EQ(s.change[s.position(UFam::SumA)], 1.5);
        EXPECT_EQ(s.change[s.position(UFam::DifferenceA)], 3.5);
        EXPECT_EQ(s.change[s.position(UFam::ProductA)], -2.5);
        EXPECT_EQ(s.change[s.position(UFam::MatchingEdgeA)], 1.0);
        EXPECT_EQ(s.change[s.position(UFam::MismatchingEdgeA)], 0.0);
        EXPECT_EQ(s.change[s.position(UFam::InteractionAB)], m);
        EXPECT_EQ(s.change[s.position(UFam::ActivityAB)], 2.0 * m);
        EXPECT_EQ(s.change[s.position(UFam::MsumnAB)], 1.5 * m);
        EXPECT_EQ(s.change[s.position(UFam::MdiffnAB)], 3.5 * m);
        EXPECT_EQ(s.change[s.position(UFam::MsamecnAB)], m);
        EXPECT_EQ(s.change[s.position(UFam::MdiffcnAB)], 0.0);
    }
}

// An asymmetric covariate matrix: the change reads X(min, max) whichever order the dyad
// comes in, the entry the whole-network statistic sums.
TEST(GraphDyadChange, AsymmetricCovariateReadsTheUpperEntryInBothOrders) {
    for (bool inA : {true, false}) {
        SmallWorld s(3, {}, {}, {}, {inA ? UFam::CovariateEdgeA : UFam::CovariateEdgeB, UFam::CovariateEdgeAB});
        s.data.covariates[0].values[0][2] = 5.0f;
        s.data.covariates[0].values[2][0] = 7.0f;
        add_tie(inA ? s.B : s.A, 0, 2);  // the cross family needs the other network's tie
        for (auto [i, j] : {std::pair{0, 2}, std::pair{2, 0}}) {
            s.run(i, j, inA);
            EXPECT_EQ(s.change[s.position(inA ? UFam::CovariateEdgeA : UFam::CovariateEdgeB)], 5.0);
            EXPECT_EQ(s.change[s.position(UFam::CovariateEdgeAB)], 5.0);
        }
    }
}

// A family switched off for an attribute takes no position: the next pair moves up.
TEST(GraphChangeLayout, SwitchedOffAttributeTakesNoPosition) {
    SmallWorld s(3, kPathThrough2, {}, {UEff::EdgeA}, {UFam::ActivityA});
    s.set_binary({1, 1, 0});
    // Only ActivityA is on: it sits right after EdgeA although eight binary families come
    // before it in vector order.
    EXPECT_EQ(s.position(UFam::ActivityA), 1);
    s.run(0, 1, true);
    EXPECT_EQ(s.change[0], 1.0);
    EXPECT_EQ(s.change[1], 2.0);
}

// Degrees above MaxAltOrder take the weight of MaxAltOrder.
TEST(GraphAlternatingChange, DegreesAboveMaxAltOrderUseTheLastWeight) {
    SmallWorld s(9, kDegrees3And4, {}, {UEff::ASA}, {}, 2.0f, 2);
    s.run(0, 1, true);
    EXPECT_DOUBLE_EQ(s.at(UEff::ASA), 2.0 * (2.0 - 0.25 - 0.25));
}

// lambda exactly 1 counts the ends with a degree; lambda just above 1 comes close.
TEST(GraphAlternatingChange, LambdaOneIsTheLimitOfLambdaAboveOne) {
    for (const Edges& edges : {Edges{}, Edges{{1, 5}}, kDegrees3And4}) {
        SmallWorld exact(9, edges, {}, {UEff::ASA, UEff::ATA, UEff::A2PA}, {}, 1.0f);
        SmallWorld near(9, edges, {}, {UEff::ASA, UEff::ATA, UEff::A2PA}, {}, 1.0001f);
        exact.run(0, 1, true);
        near.run(0, 1, true);
        for (UEff e : {UEff::ASA, UEff::ATA, UEff::A2PA}) EXPECT_NEAR(exact.at(e), near.at(e), 1e-3);
    }
}

// The removal path with stale shared partners gives the change computed on the same
// network built without the edge.
TEST(GraphAlternatingChange, RemovalWithStalePartnersEqualsFreshNetwork) {
    const Edges base = {{0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}, {1, 4}, {4, 5}, {0, 5}};
    const std::vector<UEff> effects = {UEff::TriangleA, UEff::ASA, UEff::ATA, UEff::A2PA, UEff::TriangleAAB,
                                       UEff::ATABA, UEff::ATBAB};
    SmallWorld fresh(6, base, base, effects);
    const double freshSum = fresh.run(0, 1, true);
    Edges withEdge = base;
    withEdge.push_back({0, 1});
    SmallWorld stale(6, withEdge, base, effects);
    graph_remove_edge(stale.A, 0, 1);
    const double staleSum = stale.run(0, 1, true, false);
    for (int p = 0; p < fresh.model.counts.total(); ++p) EXPECT_EQ(stale.change[p], fresh.change[p]) << p;
    EXPECT_EQ(staleSum, freshSum);
}

TEST(GraphChangeSum, ZeroParametersGiveZeroSum) {
    Rng rng;
    rng.seed(11);
    const AttributeShape shape;
    AttributeData data = random_attributes(rng, 12, shape);
    Model model = random_model(rng, shape, ModelOptions{});
    for (StructuralEffect& e : model.structural) e.value = 0.0;
    for (FamilyEffect& f : model.families) std::fill(f.value.begin(), f.value.end(), 0.0);
    ParamVector params = model_params(model);
    Graph A = random_graph(rng, 12, 0.4, model.counts.nA());
    Graph B = random_graph(rng, 12, 0.4, model.counts.nB());
    std::vector<double> change(static_cast<std::size_t>(model.counts.total()));
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            if (i == j || A.has(i, j) || B.has(i, j)) continue;
            EXPECT_EQ(graph_change_stats(StatContext{model, data, params}, A, B, change, GraphToggle{i, j, true, true}), 0.0);
            EXPECT_EQ(graph_change_stats(StatContext{model, data, params}, A, B, change, GraphToggle{i, j, false, true}), 0.0);
        }
    }
}

}  // namespace
