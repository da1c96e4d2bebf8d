// The estimation report's fixed texts: the header, the three kinds of summary line, the
// star rule, and the summary table walked over a model of both kinds, with one attribute
// selected for two families.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "estimation/estimation.h"

namespace {

// Stands for an undefined standard error or t-ratio. Every ordered comparison with it is false, so
// it can satisfy neither condition for a star.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(EstimationReport, HeaderNamesTheRunAndItsSettings) {
    // The values are positional: 3 is the multiplication factor, 5 the sub-phases, 500 the phase 3
    // steps and 0.1 the starting a-value. The last one has no line in the header, and the number
    // of runs is passed separately. As the numbers differ, two swapped fields would show.
    const EstimationSettings settings{3, 5, 500, 0.1f, 0};
    EXPECT_EQ(estimation_header("club", settings, 2),
              "*STOCHASTIC ESTIMATION FOR NETWORK club\n"
              "*ESTIMATION SETTINGS\n"
              "* Number of sub-phases in estimation (phase 2) = 5\n"
              "* Starting a-value in estimation (phase 2) = 0.100000\n"
              "* Multiplication factor for estimation (phase 2) = 3\n"
              "* Number of steps in final simulation (phase 3) = 500\n"
              "* Number of estimation runs = 2\n\n");
}

TEST(EstimationReport, SummaryLineForms) {
    // Observation, estimate and standard error take six decimals, the t-ratio three. The star is
    // earned: 1.436 exceeds 2 * 0.38 and 0.0423 is below 0.1.
    EXPECT_EQ(estimation_summary_structural("ArcA", 73.0, -1.4363879, 0.38, 0.0423),
              "ArcA\t73.000000\t-1.436388\t0.380000\t0.042\t*\n");
    // The estimate is more than five standard errors from zero, but a t-ratio of 0.409 rules the
    // star out. The tab before the empty star field stays, so every line has the same number of
    // fields.
    EXPECT_EQ(estimation_summary_alternating("AS-A", 2.0f, 306.862305, -6.5987, 1.25, 0.409),
              "AS-A(2.00)\t306.862305\t-6.598700\t1.250000\t0.409\t\n");
    // The lambda is a float printed with two decimals. The float nearest to 1.255 lies just below
    // it, so the text is 1.25 and not 1.26.
    EXPECT_EQ(estimation_summary_alternating("AT-ABA", 1.255f, 1.0, 0.0, 1.0, 0.0),
              "AT-ABA(1.25)\t1.000000\t0.000000\t1.000000\t0.000\t\n");
    EXPECT_EQ(estimation_summary_family("Sender-A for Attribute", "sex", 50.0, 0.68, 0.34, -0.831),
              "Sender-A for Attribute-sex\t50.000000\t0.680000\t0.340000\t-0.831\t\n");
    // Undefined standard errors and t-ratios print as nan and never get a star.
    EXPECT_EQ(estimation_summary_structural("IsolateA", 0.0, 10.2, kNaN, kNaN),
              "IsolateA\t0.000000\t10.200000\tnan\tnan\t\n");
}

// A star needs |t| < 0.1 and |estimate| > 2 se.
TEST(EstimationReport, StarMarksConvergedParametersFarFromZero) {
    // The limit on t is stricter than that of estimation_converged, which accepts exactly 0.1. The
    // two rules cannot share one comparison without changing which lines get a star.
    struct Case {
        double estimate, se, t;
        bool star;
    } cases[] = {
        {3.0, 1.0, 0.05, true},
        {-3.0, 1.0, -0.05, true},
        {2.0, 1.0, 0.0, false},    // exactly twice the standard error
        {2.0000001, 1.0, 0.0, true},
        {3.0, 1.0, 0.1, false},    // converged, but not below 0.1
        {3.0, 1.0, -0.1, false},
        {3.0, 1.0, 0.25, false},
        {3.0, kNaN, 0.0, false},
        {3.0, 1.0, kNaN, false},
    };
    for (const Case& c : cases) {
        const std::string line = estimation_summary_structural("X", 0.0, c.estimate, c.se, c.t);
        // A line without a star ends in a tab and a newline, so its last two characters tell the
        // forms apart. The size check comes first because size() - 2 would wrap around on a
        // shorter line and make substr throw.
        const bool star = line.size() >= 2 && line.substr(line.size() - 2) == "*\n";
        EXPECT_EQ(star, c.star) << line;
        EXPECT_EQ(line.back(), '\n');
    }
}

// The loops take their bounds from the catalogue, so an effect added there without a label fails
// here.
TEST(EstimationReport, LabelTablesCoverEveryEffect) {
    for (NetworkKind kind : {NetworkKind::Undirected, NetworkKind::Directed}) {
        const Catalogue& cat = catalogue(kind);
        // Holds views, not copies, so the characters of a label must outlive the call that returns
        // it. The set is new for each kind: both kinds may use the same label.
        std::set<std::string_view> structural;
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            const std::string_view label = estimation_structural_label(kind, static_cast<int>(e));
            EXPECT_FALSE(label.empty());
            structural.insert(label);
        }
        // A set drops duplicates, so equal sizes mean that no two structural effects of a kind
        // share a label. Family labels are only checked for being present.
        EXPECT_EQ(structural.size(), cat.structural.size()) << "structural labels repeat";
        for (std::size_t f = 0; f < cat.families.size(); ++f) {
            EXPECT_FALSE(estimation_family_label(kind, static_cast<int>(f)).empty());
        }
    }
    // A few rows whose labels differ from the parameter echo.
    EXPECT_EQ(estimation_structural_label(NetworkKind::Directed, idx(DEff::InStar2A)), "In2StarA");
    EXPECT_EQ(estimation_structural_label(NetworkKind::Directed, idx(DEff::AinSA)), "In-AS-A");
    // Matched character for character, case included; the undirected counterpart below is
    // IsolateAB.
    EXPECT_EQ(estimation_structural_label(NetworkKind::Directed, idx(DEff::IsoAB)), "isoAB");
    EXPECT_EQ(estimation_structural_label(NetworkKind::Directed, idx(DEff::UA2PB)), "A2P-UB");
    EXPECT_EQ(estimation_structural_label(NetworkKind::Undirected, idx(UEff::Star2A)), "2StarA");
    EXPECT_EQ(estimation_structural_label(NetworkKind::Undirected, idx(UEff::IsolatesAB)), "IsolateAB");
    EXPECT_EQ(estimation_family_label(NetworkKind::Directed, idx(DFam::T1au12B)), "t1au12 for Bttribute");
    EXPECT_EQ(estimation_family_label(NetworkKind::Directed, idx(DFam::ReceiverContA)),
              "RenderA of Continuous Attribute");
    EXPECT_EQ(estimation_family_label(NetworkKind::Directed, idx(DFam::MismatchingReciprocityAB)),
              "M-different-category-m for Attribute");
    EXPECT_EQ(estimation_family_label(NetworkKind::Undirected, idx(UFam::ActivityA)), "rA for Attribute");
    EXPECT_EQ(estimation_family_label(NetworkKind::Undirected, idx(UFam::O1buB)), "O1buB for Bttribute");
    EXPECT_EQ(estimation_family_label(NetworkKind::Undirected, idx(UFam::InteractionAB)), "M-b for Attribute");
    EXPECT_EQ(estimation_family_label(NetworkKind::Undirected, idx(UFam::CovariateEdgeAB)),
              "Covariate EdgeAB for Attribute");
}

// Directed: ArcA and In-AS-A in block A, Sender-A for sex, Receiver-A for sex and club (so
// sex is selected for two families), ArcB, ArcAB and M-rbm for club.
TEST(EstimationReport, DirectedSummaryWalksBlocksStructuralThenFamilies) {
    // The model is filled in by hand, so slots, selections and counts must be kept in step. Slots
    // start again at 0 in each block, which is why ArcA, ArcB and ArcAB all have slot 0.
    Model m = model_reset(NetworkKind::Directed);
    m[DEff::ArcA].slot = 0;
    m[DEff::AinSA].slot = 1;
    m[DEff::AinSA].lambda = 2.5f;
    m[DEff::ArcB].slot = 0;
    m[DEff::ArcAB].slot = 0;
    m.counts.A.s = 2;
    m.counts.B.s = 1;
    m.counts.AB.s = 1;
    m.counts.binaryAttributes = 2;
    // Gives every family an entry for each of the two attributes, none selected. It has to come
    // before the selections below, which it would otherwise wipe out.
    for (FamilyEffect& f : m.families) {
        f.include.assign(2, 0);
        f.value.assign(2, 0.0);
    }
    m[DFam::SenderA].include = {1, 0};
    m[DFam::ReceiverA].include = {1, 1};
    m[DFam::MrbmAB].include = {0, 1};
    // The block totals must add up to the length of the vectors: 2 + 3 for A, 1 for B and 1 + 1
    // for AB make 8.
    m.counts.A.b = 3;
    m.counts.AB.b = 1;
    AttributeData data;
    data.table.binaryNames = {"sex", "club"};

    const ParamVector theta{-1.5, 0.25, 1.0, -3.0, 0.5, -2.0, 4.0, 0.125};
    // Each position has its own multiple of ten, so a line that reads the wrong position is seen
    // at once: 40 belongs to Receiver-A for sex, the fourth entry.
    const std::vector<double> obs{10, 20, 30, 40, 50, 60, 70, 80};
    const std::vector<double> se{0.5, 0.2, 0.5, 1.0, 0.1, 0.75, 1.5, 0.01};
    // The star goes by the unrounded value: -0.0999 prints as -0.100 and is starred, while 0.1
    // prints as 0.100 and is not, although its estimate is three standard errors from zero.
    const std::vector<double> t{0.05, -0.02, 0.0, 0.1, -0.0999, 0.2, -0.04, 0.06};
    EXPECT_EQ(estimation_summary(m, data, theta, obs, se, t),
              "ArcA\t10.000000\t-1.500000\t0.500000\t0.050\t*\n"
              "In-AS-A(2.50)\t20.000000\t0.250000\t0.200000\t-0.020\t\n"
              "Sender-A for Attribute-sex\t30.000000\t1.000000\t0.500000\t0.000\t\n"
              "Receiver-A for Attribute-sex\t40.000000\t-3.000000\t1.000000\t0.100\t\n"
              "Receiver-A for Attribute-club\t50.000000\t0.500000\t0.100000\t-0.100\t*\n"
              "ArcB\t60.000000\t-2.000000\t0.750000\t0.200\t\n"
              "ArcAB\t70.000000\t4.000000\t1.500000\t-0.040\t*\n"
              "M-rbm for Attribute-club\t80.000000\t0.125000\t0.010000\t0.060\t*\n");
}

// Undirected: EdgeA, AT-A, rA for sex in block A; EdgeB; M-b for sex in block AB.
TEST(EstimationReport, UndirectedSummaryUsesItsOwnLabels) {
    Model m = model_reset(NetworkKind::Undirected);
    m[UEff::EdgeA].slot = 0;
    m[UEff::ATA].slot = 1;
    m[UEff::ATA].lambda = 2.0f;
    m[UEff::EdgeB].slot = 0;
    m.counts.A.s = 2;
    // Block AB has no structural effect here, so its one line comes from a family: 2 + 1 for A, 1
    // for B and 1 for AB make 5.
    m.counts.B.s = 1;
    m.counts.binaryAttributes = 1;
    for (FamilyEffect& f : m.families) {
        f.include.assign(1, 0);
        f.value.assign(1, 0.0);
    }
    m[UFam::ActivityA].include = {1};
    m[UFam::InteractionAB].include = {1};
    m.counts.A.b = 1;
    m.counts.AB.b = 1;
    AttributeData data;
    data.table.binaryNames = {"sex"};

    // Two estimates miss the star by size alone: 0.2 is exactly twice 0.1, and 0.3 is below 2 *
    // 0.2. AT-A misses it by its t-ratio of 0.3.
    const ParamVector theta{-1.0, 0.5, 0.2, -2.0, 0.3};
    const std::vector<double> obs{7, 12.5, 3, 9, 2};
    const std::vector<double> se{0.25, 0.2, 0.1, 0.5, 0.2};
    const std::vector<double> t{0.01, 0.3, -0.05, 0.0, 0.09};
    EXPECT_EQ(estimation_summary(m, data, theta, obs, se, t),
              "EdgeA\t7.000000\t-1.000000\t0.250000\t0.010\t*\n"
              "AT-A(2.00)\t12.500000\t0.500000\t0.200000\t0.300\t\n"
              "rA for Attribute-sex\t3.000000\t0.200000\t0.100000\t-0.050\t\n"
              "EdgeB\t9.000000\t-2.000000\t0.500000\t0.000\t*\n"
              "M-b for Attribute-sex\t2.000000\t0.300000\t0.200000\t0.090\t\n");
}

TEST(EstimationReport, SummaryRefusesVectorsThatDoNotFitTheModel) {
    Model m = model_reset(NetworkKind::Undirected);
    m[UEff::EdgeA].slot = 0;
    m.counts.A.s = 1;
    const AttributeData data;
    // The model has one parameter. Four vectors of length 2 agree with each other but not with the
    // model, and in the next call a single vector of the wrong length is enough.
    EXPECT_THROW(estimation_summary(m, data, {1.0, 2.0}, {1.0, 2.0}, {1.0, 2.0}, {1.0, 2.0}), RunError);
    EXPECT_THROW(estimation_summary(m, data, {1.0}, {1.0}, {}, {1.0}), RunError);
}

}  // namespace
