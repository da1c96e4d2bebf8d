// The numerical routines of the goodness-of-fit report, the further features against the
// descriptive statistics, the geodesic quartiles, and the report sections built from
// hand-made samples (labels, zero deviations, quartile positions for few samples).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "describe/describe.h"
#include "gof/gof.h"
#include "model/model.h"
#include "core/console.h"
#include "core/rng.h"
#include "network_builders.h"

namespace {

using namespace testsupport;

// Seeds its own generator on each call, so a network depends only on the arguments and not on
// which tests ran before. The i != j test comes first in the condition, so a self-pair uses up no
// draw and n nodes take n(n - 1) draws.
Digraph random_digraph(std::uint32_t seed, int n, double density) {
    Rng rng;
    rng.seed(seed);
    Ties arcs;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i != j && rng_accept(rng, density)) arcs.emplace_back(i, j);
        }
    }
    return digraph_from_arcs(n, arcs);
}

// Undirected counterpart of random_digraph: j starts at i + 1, so each unordered pair gets a
// single draw and an edge is never listed twice. Four nodes take 6 draws where the directed
// builder takes 12.
Graph random_graph(std::uint32_t seed, int n, double density) {
    Rng rng;
    rng.seed(seed);
    Ties edges;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (rng_accept(rng, density)) edges.emplace_back(i, j);
        }
    }
    return graph_from_edges(n, edges);
}

// ---- mean, variance, spread ------------------------------------------------------------

struct MomentCase {
    const char* name;
    std::vector<double> x;
    double mean;
    // Sample variance, with divisor n - 1: for 1, 2, 3, 4 the squared deviations from 2.5 sum to
    // 5, giving 5/3.
    double variance;
};

// Fixes the results where the formulas would divide by zero: an empty list has mean 0 and variance
// 0, and a single value has variance 0 rather than 0/0.
TEST(GofMoments, MeanAndSampleVarianceOfDoubles) {
    const MomentCase cases[] = {
        {"empty", {}, 0.0, 0.0},
        {"one value has no sample variance", {5.0}, 5.0, 0.0},
        {"four values", {1.0, 2.0, 3.0, 4.0}, 2.5, 5.0 / 3.0},
        {"equal values", {2.0, 2.0, 2.0}, 2.0, 0.0},
        {"negative values", {-1.0, 1.0}, 0.0, 2.0},
    };
    for (const MomentCase& c : cases) {
        EXPECT_DOUBLE_EQ(mean_double(c.x), c.mean) << c.name;
        EXPECT_DOUBLE_EQ(sample_variance_double(c.x), c.variance) << c.name;
    }
}

// Expected values use the population divisor n, unlike MomentCase. For 0, 0, 3 the mean is 1, the
// squared deviations 1, 1, 4 give sd sqrt(6/3), and the cubes -1, -1, 8 give a third moment of 2,
// which is divided by sd cubed.
struct SpreadCase {
    const char* name;
    std::vector<int> x;
    double sd;
    double skew;
};

TEST(GofMoments, PopulationSpreadAndSkewOfInts) {
    const SpreadCase cases[] = {
        {"empty", {}, 0.0, 0.0},
        {"equal values: sd 0, skew 0 rather than 0/0", {3, 3, 3}, 0.0, 0.0},
        {"symmetric", {1, 2, 3}, std::sqrt(2.0 / 3.0), 0.0},
        {"right tail", {0, 0, 3}, std::sqrt(2.0), 2.0 / std::pow(std::sqrt(2.0), 3)},
        {"left tail", {3, 3, 0}, std::sqrt(2.0), -2.0 / std::pow(std::sqrt(2.0), 3)},
    };
    for (const SpreadCase& c : cases) {
        EXPECT_NEAR(population_sd_int(c.x), c.sd, 1e-12) << c.name;
        EXPECT_NEAR(skewness_int(c.x), c.skew, 1e-12) << c.name;
        EXPECT_FALSE(std::isnan(skewness_int(c.x))) << c.name;
    }
}

// The features take the spread from the descriptive statistics' distribution routine; the
// list routines of the report must agree with it on the degree arrays of any network.
TEST(GofMoments, IntSpreadAgreesWithTheDegreeDistributionSpread) {
    // The seed also sets the shape: n runs from 2 to 14 and the density from 0.05 to 0.43, so the
    // networks range from tiny and sparse to moderately dense.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const int n = 2 + static_cast<int>(seed % 13);
        Digraph g = random_digraph(seed, n, 0.05 + 0.02 * (seed % 20));
        // Must come before the two spreads below, which read the distribution arrays of g.
        digraph_degree_distributions(g);
        const Spread in = distribution_spread(g.inDegreeDist, n);
        const Spread out = distribution_spread(g.outDegreeDist, n);
        // The list routine sees one degree per node and the distribution routine the degree
        // distribution together with n. They add up in different ways, so the results are compared
        // within a tolerance and not bit for bit.
        EXPECT_NEAR(population_sd_int(g.inDegree), in.sd, 1e-9) << "seed " << seed;
        EXPECT_NEAR(skewness_int(g.inDegree), in.skew, 1e-9) << "seed " << seed;
        EXPECT_NEAR(population_sd_int(g.outDegree), out.sd, 1e-9) << "seed " << seed;
        EXPECT_NEAR(skewness_int(g.outDegree), out.skew, 1e-9) << "seed " << seed;
    }
}

// ---- sorting and shares ----------------------------------------------------------------

struct SortCase {
    const char* name;
    std::vector<int> x;
    // Both bounds are inclusive array indices.
    int lo;
    int hi;
    std::vector<int> sorted;
};

// The whole vector is compared, so elements outside the range are shown to stay in place: sorting
// 1 to 3 of 9 3 1 2 0 must leave the 9 and the 0. A reversed range changes nothing, and bounds
// beyond the ends are cut back instead of being read.
TEST(GofSort, SortsTheInclusiveRangeOnly) {
    const SortCase cases[] = {
        {"whole array", {3, 1, 2}, 0, 2, {1, 2, 3}},
        {"inner range", {9, 3, 1, 2, 0}, 1, 3, {9, 1, 2, 3, 0}},
        {"ties", {2, 1, 2, 1}, 0, 3, {1, 1, 2, 2}},
        {"one element", {2, 1}, 1, 1, {2, 1}},
        {"lo above hi", {2, 1}, 1, 0, {2, 1}},
        {"bounds clipped to the array", {3, 2, 1}, -5, 10, {1, 2, 3}},
        {"empty", {}, 0, -1, {}},
    };
    for (const SortCase& c : cases) {
        // The sort works in place and the cases are const, so each one is run on a copy.
        std::vector<int> x = c.x;
        sort_ascending_int(x, c.lo, c.hi);
        EXPECT_EQ(x, c.sorted) << c.name;
    }
}

struct FractionCase {
    std::vector<int> x;
    int v;
    float below;
    float above;
};

// Values equal to v count on neither side, so the two shares need not add up to 1: for 1 2 2 3 and
// v = 2 one value of four lies below and one above, 0.25 each. An empty list gives 0 for both.
TEST(GofSort, SharesBelowAndAboveCountStrictlyAndInSinglePrecision) {
    const FractionCase cases[] = {
        {{1, 2, 2, 3}, 2, 0.25f, 0.25f},
        {{1, 2, 2, 3}, 0, 0.0f, 1.0f},
        {{1, 2, 2, 3}, 4, 1.0f, 0.0f},
        {{5, 5, 5}, 5, 0.0f, 0.0f},
        {{1, 2, 3}, 3, 2.0f / 3.0f, 0.0f},
        {{}, 1, 0.0f, 0.0f},
    };
    for (const FractionCase& c : cases) {
        // Exact comparison is intended. The expected 2.0f / 3.0f is a float quotient, and a share
        // returned in double precision would not equal it.
        EXPECT_EQ(fraction_below(c.x, c.v), c.below);
        EXPECT_EQ(fraction_above(c.x, c.v), c.above);
    }
}

// ---- t-ratios --------------------------------------------------------------------------

struct RatioCase {
    const char* name;
    double observed, mean, sd;
    // The ratio is compared as printed text because the report shows it that way, and the same
    // comparison then covers finite values and infinities.
    const char* printed;  // "%.3f"
};

// With a standard deviation of 0 the sign of observed - mean decides: 5 against 4 gives inf, 3
// against 4 gives -inf, and 4 against 4 gives 0 where plain division would yield NaN.
TEST(GofTRatio, ZeroDeviationIsZeroAndAnOffsetOverNoSpreadIsInfinite) {
    const RatioCase cases[] = {
        {"ordinary", 3.0, 1.0, 2.0, "1.000"},
        {"negative", 0.0, 1.0, 4.0, "-0.250"},
        {"observation equals a constant sample", 4.0, 4.0, 0.0, "0.000"},
        {"observation above a constant sample", 5.0, 4.0, 0.0, "inf"},
        {"observation below a constant sample", 3.0, 4.0, 0.0, "-inf"},
        {"zero everywhere", 0.0, 0.0, 0.0, "0.000"},
    };
    for (const RatioCase& c : cases) {
        const double t = gof_t_ratio(c.observed, c.mean, c.sd);
        EXPECT_FALSE(std::isnan(t)) << c.name;
        EXPECT_EQ(strprintf("%.3f", t), c.printed) << c.name;
    }
}

TEST(GofTRatio, RowOfEqualSamplesHasThatMeanExactlyAndNoDeviation) {
    // 0.1 summed a thousand times and divided by 1000 is not 0.1, and the deviations
    // from that mean are not 0: the summary must not turn this row into a huge t-ratio.
    const std::vector<double> row(1000, 0.1);
    const GofRowSummary s = gof_row_summary(row);
    // Exact equality matters here and in the next two lines. If the mean were off in its last bit
    // while the deviation was 0, the ratio for an observed 0.1 would be infinite instead of 0.
    EXPECT_EQ(s.mean, 0.1);
    EXPECT_EQ(s.sd, 0.0);
    EXPECT_EQ(gof_t_ratio(0.1, s.mean, s.sd), 0.0);

    const GofRowSummary one = gof_row_summary(std::vector<double>{7.5});
    EXPECT_EQ(one.mean, 7.5);
    EXPECT_EQ(one.sd, 0.0);

    // The deviation here uses the sample divisor: the squares 1, 0, 1 sum to 2, and 2 / (3 - 1)
    // gives 1. The population divisor would give about 0.816.
    const GofRowSummary spread = gof_row_summary(std::vector<double>{1.0, 2.0, 3.0});
    EXPECT_DOUBLE_EQ(spread.mean, 2.0);
    EXPECT_DOUBLE_EQ(spread.sd, 1.0);
}

// ---- sample count ----------------------------------------------------------------------

TEST(GofSampleCount, IsTheWholeNumberOfIntervalsInTheProposals) {
    // Proposals left over after the last full interval give no sample: 1050 / 100 is 10.5 and
    // counts as 10. When p equals k there is exactly one sample, at the last proposal.
    const struct {
        double p, k;
        int m;
    } cases[] = {{1000, 100, 10}, {1050, 100, 10}, {100, 100, 1}, {1e6, 1000, 1000}, {2e7, 20000, 1000}};
    for (const auto& c : cases) EXPECT_EQ(gof_sample_count(c.p, c.k), c.m) << c.p << " / " << c.k;
}

// Each row names a fragment of the message, so a run must be refused for the right reason. The NaN
// interval needs its own row because ordinary comparisons such as k < 1 are false for it, and 1e12
// samples would not fit a 32-bit int.
TEST(GofSampleCount, RefusesRunsWithoutASampleOrWithAnIntervalBelowOne) {
    const struct {
        double p, k;
        const char* says;
    } cases[] = {
        {99, 100, "give no sample"},
        {0, 1, "give no sample"},
        {-10, 1, "give no sample"},
        {10, 0, "not a whole number of at least 1"},
        {10, -1, "not a whole number of at least 1"},
        {10, 2.5, "not a whole number of at least 1"},
        {10, std::numeric_limits<double>::quiet_NaN(), "not a whole number of at least 1"},
        {1e12, 1, "more than"},
    };
    for (const auto& c : cases) {
        // A try block is used instead of EXPECT_THROW because the message text is checked as well.
        // Reaching ADD_FAILURE means nothing was thrown; it is non-fatal, so the remaining rows
        // still run.
        try {
            (void)gof_sample_count(c.p, c.k);
            ADD_FAILURE() << c.p << " / " << c.k << " was accepted";
        } catch (const RunError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message must stay on one line.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        }
    }
}

// ---- geodesic quartiles ----------------------------------------------------------------

TEST(GofQuartiles, CompleteDigraphHasAllQuartilesOne) {
    Ties arcs;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            if (i != j) arcs.emplace_back(i, j);
        }
    }
    Digraph g = digraph_from_arcs(5, arcs);
    // The parentheses around the expected array are needed: the preprocessor would otherwise split
    // the macro arguments at the commas inside the braces.
    EXPECT_EQ(gof_geodesic_quartiles(describe_network(g)), (std::array<int, 4>{1, 1, 1, 1}));
}

TEST(GofQuartiles, UnconnectedPairsCountAsDistanceN) {
    // Directed path 0 -> 1 -> 2 -> 3: 6 ordered pairs reachable (3 at 1, 2 at 2, 1 at 3),
    // 6 unreachable at distance 4. List 1 1 1 2 2 3 4 4 4 4 4 4: positions 2, 5, 8, 11.
    Digraph g = digraph_from_arcs(4, {{0, 1}, {1, 2}, {2, 3}});
    EXPECT_EQ(gof_geodesic_quartiles(describe_network(g)), (std::array<int, 4>{1, 3, 4, 4}));

    // Undirected path: 3 pairs at 1, 2 at 2, 1 at 3; positions 1, 2, 3, 5 of 1 1 1 2 2 3.
    Graph p = graph_from_edges(4, {{0, 1}, {1, 2}, {2, 3}});
    EXPECT_EQ(gof_geodesic_quartiles(describe_network(p)), (std::array<int, 4>{1, 1, 2, 3}));

    // An isolate makes the largest distance n.
    Graph q = graph_from_edges(4, {{0, 1}, {1, 2}});
    // Node 3 has no edge, so the six pairs have distances 1 1 2 4 4 4. The last quartile is the
    // largest entry, 4, which no real path among four nodes can reach.
    EXPECT_EQ(gof_geodesic_quartiles(describe_network(q))[3], 4);
}

// With n = 0 or 1 the list of distances is empty and has no quartile position to read, so the
// result is four zeros.
TEST(GofQuartiles, NetworkWithoutPairsHasZeroQuartiles) {
    for (int n : {0, 1}) {
        Digraph d = digraph_create(n, 0);
        EXPECT_EQ(gof_geodesic_quartiles(describe_network(d)), (std::array<int, 4>{0, 0, 0, 0})) << n;
        Graph g = graph_create(n, 0);
        EXPECT_EQ(gof_geodesic_quartiles(describe_network(g)), (std::array<int, 4>{0, 0, 0, 0})) << n;
    }
}

// ---- further features ------------------------------------------------------------------

TEST(GofFeatures, DirectedFeaturesAreTheDescriptiveSpreadAndClustering) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const int n = 3 + static_cast<int>(seed % 9);
        Digraph g = random_digraph(seed, n, 0.1 + 0.03 * (seed % 10));
        const NetworkDescription d = describe_network(g);
        double f[8];
        gof_features(d, f);
        const Spread in = distribution_spread(d.inDegreeDist, n);
        const Spread out = distribution_spread(d.outDegreeDist, n);
        const DigraphClustering c = digraph_clustering(g);
        // This order is the contract of gof_features for digraphs: spread and skew of the
        // in-degrees, then of the out-degrees, then the four clustering coefficients. Reordering
        // it would put values under the wrong report labels.
        const double expected[8] = {in.sd, in.skew, out.sd, out.skew, c.cto, c.cti, c.ctm, c.ccm};
        for (int k = 0; k < 8; ++k) EXPECT_EQ(f[k], expected[k]) << "seed " << seed << " feature " << k;
    }
}

TEST(GofFeatures, UndirectedFeaturesAreTheDescriptiveSpreadAndClustering) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const int n = 2 + static_cast<int>(seed % 11);
        Graph g = random_graph(seed, n, 0.1 + 0.04 * (seed % 10));
        const NetworkDescription desc = describe_network(g);
        double f[5];
        gof_features(desc, f);
        // Reads the degree distribution from g, not from the description, so describe_network has
        // to run first.
        const Spread d = distribution_spread(g.degreeDist, n);
        EXPECT_EQ(f[0], d.sd) << "seed " << seed;
        EXPECT_EQ(f[1], d.skew) << "seed " << seed;
        EXPECT_EQ(f[2], graph_global_clustering(g)) << "seed " << seed;
        // Over all n actors, not only those of degree 2 or more.
        graph_local_clustering(g);
        // Reads the array that graph_local_clustering has just been called for. Both this mean and
        // the sample variance below run over its entries, one per actor.
        EXPECT_EQ(f[3], mean_double(g.localClustering)) << "seed " << seed;
        EXPECT_EQ(f[4], sample_variance_double(g.localClustering)) << "seed " << seed;
    }
}

TEST(GofFeatures, UndirectedFeaturesOfATrianglePlusAnIsolate) {
    // Degrees 2 2 2 0: mean 1.5, population sd sqrt(0.75), skew of a left tail; global
    // clustering 1; local clustering 1 1 1 0 over all four actors: mean 0.75 and sample
    // variance 0.25.
    Graph g = graph_from_edges(4, {{0, 1}, {1, 2}, {0, 2}});
    const NetworkDescription d = describe_network(g);
    double f[5];
    gof_features(d, f);
    EXPECT_DOUBLE_EQ(f[0], std::sqrt(0.75));
    EXPECT_NEAR(f[1], skewness_int(std::vector<int>{2, 2, 2, 0}), 1e-12);
    // States the direction separately, since the line above only compares two routines with each
    // other. The cubed deviations sum to 3(0.125) - 3.375 = -3, so the skew is negative.
    EXPECT_LT(f[1], 0.0);
    EXPECT_DOUBLE_EQ(f[2], 1.0);
    EXPECT_DOUBLE_EQ(f[3], 0.75);
    EXPECT_DOUBLE_EQ(f[4], 0.25);
    EXPECT_EQ(d.giantSize, 3);
}

// Guards the zero denominators: equal degrees have sd 0, which would make the skew 0/0, and
// without a triangle each clustering value is 0. All five must come out as exactly 0.
TEST(GofFeatures, RegularGraphHasNoSpreadAndNoSkew) {
    // A 5-cycle: every degree 2, no triangle.
    Graph g = graph_from_edges(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}});
    double f[5];
    gof_features(describe_network(g), f);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(f[k], 0.0) << "feature " << k;
}

// ---- report sections -------------------------------------------------------------------

// A directed model by hand: ArcA (slot 0), AinS-A (slot 1, lambda 2.5), Sender-A over the
// second of two binary attributes, and the cross-network 3-in-star AAB (slot 0).
struct HandModel {
    Model model = model_reset(NetworkKind::Directed);
    AttributeData data;

    HandModel() {
        model[DEff::ArcA].slot = 0;
        model[DEff::AinSA].slot = 1;
        model[DEff::AinSA].lambda = 2.5f;
        // Has to match the slots handed out above: two structural statistics in A's block,
        // numbered 0 and 1.
        model.counts.A.s = 2;
        model.counts.binaryAttributes = 2;
        // Gives each attribute family in this inclusive range one entry per binary attribute. It
        // has to run before include[1] is set below, so that the index exists.
        for (int f = idx(DFam::InteractionA); f <= idx(DFam::MrbmAB); ++f) {
            model.families[f].include.assign(2, 0);
            model.families[f].value.assign(2, 0.0);
        }
        // Index 1 selects the second entry of binaryNames, "sex", which is why the table line
        // reads RsA-sex.
        model[DFam::SenderA].include[1] = 1;
        model.counts.A.b = 1;
        // Slots count from 0 within each block. The cross block comes after A's two structural and
        // one attribute statistic, so slot 0 here is table row 3.
        model[DEff::InStar3AAB].slot = 0;
        model.counts.AB.s = 1;
        data.table.binaryNames = {"x", "sex"};
    }
};

TEST(GofReport, TableLinesFollowTheLayoutWithLabelsLambdasAndNames) {
    HandModel h;
    const ReportModel rm{h.model, h.data};
    GofSample s = gof_sample_create(4, kGofFeaturesDigraph, 2);
    // Row 0 varies; rows 1 and 2 are constant, equal to and above the observation; row 3
    // is constant below it.
    const double rows[4][2] = {{1.0, 3.0}, {2.5, 2.5}, {4.0, 4.0}, {1.0, 1.0}};
    const double observed[4] = {4.0, 2.5, 3.0, 2.0};
    for (int r = 0; r < 4; ++r) {
        s.values[r][0] = rows[r][0];
        s.values[r][1] = rows[r][1];
        s.observed[r] = observed[r];
    }
    // Row 0 shows the arithmetic: samples 1 and 3 have mean 2 and sample deviation 1.414, and (4 -
    // 2) / 1.414 is 1.414. The feature rows held by the same sample must not appear in this table.
    EXPECT_EQ(gof_statistic_table(rm, s, 12.0),
              "* Accepted 12 proposed digraphs.\n\n"
              "t-statistics = (observation - sample mean)/standard deviation\n\n"
              "Statistics\tObsered\tMean\tStdDev\tt-ratio\n"
              "ArcA\t4.000\t2.000\t1.414\t1.414\n"
              "AinS-A(2.50)\t2.500\t2.500\t0.000\t0.000\n"
              "RsA-sex\t3.000\t4.000\t0.000\t-inf\n"
              "In3StarAAB\t2.000\t1.000\t0.000\tinf\n");
}

TEST(GofReport, ModelWithoutEffectsGivesTheHeadingLinesOnly) {
    const Model model = model_reset(NetworkKind::Undirected);
    const AttributeData data;
    // Zero statistic rows but still three samples and the feature rows, so the table must take its
    // lines from the model's effects and not from the rows present.
    const GofSample s = gof_sample_create(0, kGofFeaturesGraph, 3);
    EXPECT_EQ(gof_statistic_table({model, data}, s, 0.0),
              "* Accepted 0 proposed digraphs.\n\n"
              "t-statistics = (observation - sample mean)/standard deviation\n\n"
              "Statistics\tObsered\tMean\tStdDev\tt-ratio\n");
}

TEST(GofReport, EveryCatalogueEntryHasATableLabel) {
    for (NetworkKind kind : {NetworkKind::Directed, NetworkKind::Undirected}) {
        const Catalogue& cat = catalogue(kind);
        // Walks the whole catalogue, so an effect added there without a report label fails here,
        // and the message names it by its catalogue label.
        for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
            EXPECT_FALSE(gof_structural_label(kind, e).empty()) << cat.structural[e].label;
        }
        for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
            EXPECT_FALSE(gof_family_label(kind, f).empty()) << cat.families[f].label;
        }
    }
    // A few labels whose spelling the report fixes, trailing blanks included.
    EXPECT_EQ(gof_structural_label(NetworkKind::Directed, idx(DEff::IsoA)), "IsolatesA");
    EXPECT_EQ(gof_structural_label(NetworkKind::Directed, idx(DEff::KInStarB)), "K-In-StarB");
    // The blank at the end belongs to the label and must not be trimmed.
    EXPECT_EQ(gof_family_label(NetworkKind::Directed, idx(DFam::MExchangeAB)), "mexabm ");
    EXPECT_EQ(gof_family_label(NetworkKind::Directed, idx(DFam::MdiffmAB)), "mdiffm");
    EXPECT_EQ(gof_family_label(NetworkKind::Undirected, idx(UFam::T3uB)), "T3uAB");
    EXPECT_EQ(gof_family_label(NetworkKind::Undirected, idx(UFam::ActivityB)), "RB");
    EXPECT_EQ(gof_structural_label(NetworkKind::Undirected, idx(UEff::IsolatesAB)), "Isolate-AB");
}

// Row 0 is the single statistic, so feature rows start at 1 while the labels start at 0. Samples r
// and r + 2 have mean r + 1 and deviation sqrt(2), and the observation equals the mean. Each row
// thus has its own mean, and swapped rows would show.
TEST(GofReport, FeatureLinesCarryTheirLabelsInRowOrder) {
    GofSample s = gof_sample_create(1, kGofFeaturesGraph, 2);
    for (int r = 1; r <= kGofFeaturesGraph; ++r) {
        s.values[r][0] = r;
        s.values[r][1] = r + 2;
        s.observed[r] = r + 1;
    }
    const std::string text = gof_feature_section(NetworkKind::Undirected, s);
    const std::span<const std::string_view> labels = gof_feature_labels(NetworkKind::Undirected);
    std::string expected;
    for (int r = 1; r <= kGofFeaturesGraph; ++r) {
        expected += std::string(labels[r - 1]) + strprintf("\t%.3f\t%.3f\t%.3f\t0.000\n", r + 1.0, r + 1.0, std::sqrt(2.0));
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(labels[0], "Std Dev degree distA");
    EXPECT_EQ(labels[9], "Variance Local ClusteringB");
    // A digraph has eight features per network with A's first, so index 15 is the last one of B.
    EXPECT_EQ(gof_feature_labels(NetworkKind::Directed)[15], "Global Clustering Ccm B");
}

// Sorted quartile rows 1, 2, ..., M in every row of A and of B; the observed quartile 2.
GofSample quartile_sample(int m) {
    GofSample s = gof_sample_create(0, kGofFeaturesGraph, m);
    for (int net = 0; net < 2; ++net) {
        for (int k = 0; k < 4; ++k) {
            // Ascending values 1 to M make the entry at position p equal to p + 1, so expected
            // quartiles can be read straight from the positions.
            for (int c = 0; c < m; ++c) s.quartiles[net][k][c] = c + 1;
            s.observedQuartiles[net][k] = 2;
        }
    }
    return s;
}

// Cuts out the text from the first such heading, which is A's, through the blank line that ends
// the block; the + 2 keeps both newlines. The heading must be present, since substr throws when
// start is npos.
std::string first_block(const std::string& section) {
    const std::size_t start = section.find("FIRST QUARTILES");
    return section.substr(start, section.find("\n\n", start) + 2 - start);
}

// For M = 4 the positions 1, 2, 3 hold 2, 3, 4: median 3 and range 4 - 2 = 2. Against the observed
// 2, one of four samples is lower (25.00) and two are higher (50.00). For M = 3 the third position
// would be 3, past the end, and is held at 2.
TEST(GofReport, QuartilePositionsStayInsideFewSamples) {
    // Positions trunc(f (M + 1)) for f = 0.25, 0.5, 0.75, at most M - 1.
    const struct {
        int m;
        int median;
        int range;
        const char* lower;
        const char* higher;
    } cases[] = {
        {1, 1, 0, "100.00", "0.00"},  // positions 0, 1, 1 -> 0, 0, 0
        {2, 2, 1, "50.00", "0.00"},    // 0, 1, 2 -> 0, 1, 1
        {3, 3, 1, "33.33", "33.33"},   // 1, 2, 3 -> 1, 2, 2
        {4, 3, 2, "25.00", "50.00"},   // 1, 2, 3
        {1000, 501, 500, "0.10", "99.80"},  // 250, 500, 750
    };
    for (const auto& c : cases) {
        const std::string text = gof_geodesic_section(quartile_sample(c.m));
        const std::string expected = strprintf(
            "FIRST QUARTILES\nMedian of sample G25s: %d\nInterquartile range: %d\nObserved first quartile "
            "geodesic: 2\nIn model samples,%s%% of graphs have lower G25.\nIn model samples,%s%% of graphs "
            "have higher G25.\n\n",
            c.median, c.range, c.lower, c.higher);
        EXPECT_EQ(first_block(text), expected) << "M = " << c.m;
    }
}

TEST(GofReport, GeodesicSectionHasFourBlocksPerNetwork) {
    const std::string text = gof_geodesic_section(quartile_sample(5));
    const std::string head = "Note: geodesic = shortest path between two nodes.\nThe geodesic distribution is not "
                             "based on semi-paths.\n\n";
    ASSERT_EQ(text.find("SAMPLE GEODESIC DISTRIBUTION A\n" + head + "FIRST QUARTILES\n"), 0u);
    const std::size_t b = text.find("SAMPLE GEODESIC DISTRIBUTION B\n" + head + "FIRST QUARTILES\n");
    // Fatal on purpose: b splits the text below, and substr would throw for npos.
    ASSERT_NE(b, std::string::npos);
    // Each network's half is searched on its own, so a block missing from A cannot be hidden by
    // the same block in B.
    for (const std::string& part : {text.substr(0, b), text.substr(b)}) {
        for (const char* block : {"FIRST QUARTILES\n", "SECOND QUARTILES\n", "THIRD QUARTILES\n", "FOURTH QUARTILES\n"}) {
            EXPECT_NE(part.find(block), std::string::npos) << block;
        }
        EXPECT_NE(part.find("Observed median geodesic: 2\n"), std::string::npos);
        EXPECT_NE(part.find("of graphs have higher G100.\n\n"), std::string::npos);
    }
}

}  // namespace
