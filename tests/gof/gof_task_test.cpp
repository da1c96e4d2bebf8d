// The goodness-of-fit task procedures through the run driver (bad sections and unwritable
// files end the run with one error line and, where the check comes first, no file), and
// the assessment after an estimation: its settings and a whole run over the catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "run/gof_after_estimation.h"
#include "gof_test_support.h"

namespace {

using namespace goftest;

// Directed structural ids used below (reading order of the directed catalogue).
constexpr int kArcA = 0, kReciprocityA = 1, kArcB = 24, kArcAB = 48;
// Undirected.
constexpr int kEdgeA = 0, kTriangleA = 3, kEdgeB = 8, kEdgeAB = 16;

class GofTaskTest : public GofDirTest {
protected:
    // Observed networks A and B of n actors: a ring in A, every other ring tie in B.
    void write_networks(int n, bool symmetric) {
        std::vector<std::pair<int, int>> a, b;
        for (int i = 0; i < n; ++i) {
            a.emplace_back(i, (i + 1) % n);
            if (i % 2 == 0) b.emplace_back(i, (i + 1) % n);
        }
        write("A.txt", matrix_text(n, a, symmetric));
        write("B.txt", matrix_text(n, b, symmetric));
    }

    fs::path digraph_config(int n, const std::string& tail, int dyadMode = 0) {
        write_networks(n, false);
        return write_config("config.txt", config_head(3, 2, n, 0, dyadMode) +
                                       digraph_structural({{kArcA, -1.0}, {kReciprocityA, 0.5}, {kArcB, -1.0},
                                                           {kArcAB, 0.5}}) +
                                       tail);
    }

    fs::path graph_config(int n, const std::string& tail, int dyadMode = 0) {
        write_networks(n, true);
        return write_config("config.txt", config_head(3, 1, n, 0, dyadMode) +
                                       graph_structural({{kEdgeA, -1.0}, {kTriangleA, 0.2}, {kEdgeB, -1.0},
                                                         {kEdgeAB, 0.5}}) +
                                       tail);
    }
};

// ---- task procedures -------------------------------------------------------------------

TEST_F(GofTaskTest, SectionWithoutASampleEndsTheRunBeforeAnyFileIsWritten) {
    // 5 proposals in 10 samples: an interval of 0 and no sample.
    for (bool directed : {true, false}) {
        SCOPED_TRACE(directed ? "directed" : "undirected");
        const fs::path config = directed ? digraph_config(6, gof_tail(10, 5, 10)) : graph_config(6, gof_tail(10, 5, 10));
        RunResult r = run(config);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("quelt: error: run configuration \"" + config.string() + "\""), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("sampleCount 10"), std::string::npos) << r.err;
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        EXPECT_TRUE(outputs().empty());
    }
}

TEST_F(GofTaskTest, DyadsThatCanNeverChangeEndTheRunBeforeAnyFileIsWritten) {
    // Dyad mode 3 with permitted-dyad networks without a single tie.
    for (bool directed : {true, false}) {
        SCOPED_TRACE(directed ? "directed" : "undirected");
        write("none.txt", matrix_text(6, {}, false));
        std::string text = read_file(directed ? digraph_config(6, gof_tail(10, 100, 10), 3)
                                              : graph_config(6, gof_tail(10, 100, 10), 3));
        // The permitted block: a label line, then the path as the whole next line.
        const std::string none = (dir() / "none.txt").string();
        text = replace_all(text, "ObservedA", "Permitted dyads of A\n" + none + "\nPermitted dyads of B\n" + none +
                                                  "\nObservedA");
        const fs::path config = write_config("config.txt", text);
        RunResult r = run(config);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("no dyad"), std::string::npos) << r.err;  // the sampler check
        EXPECT_TRUE(outputs().empty());
    }
}

TEST_F(GofTaskTest, UnwritableOutputFileEndsTheRunWithItsName) {
    // A directory standing where a result file goes: the error names that file.
    for (const char* blocked : {"simulation-t.sps", "gof-t.txt", "accept-t.txt", "simulation-t.txt"}) {
        for (bool directed : {true, false}) {
            SCOPED_TRACE(std::string(blocked) + (directed ? " directed" : " undirected"));
            fs::remove_all(out_dir());
            fs::create_directories(out_dir() / blocked);
            const std::string tail = gof_tail(10, 100, 10);
            RunResult r = run(directed ? digraph_config(6, tail) : graph_config(6, tail));
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find((out_dir() / blocked).string()), std::string::npos) << r.err;
            EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        }
    }
}

TEST_F(GofTaskTest, MissingOutputDirectoryEndsTheRun) {
    fs::remove_all(out_dir());
    RunResult r = run(graph_config(6, gof_tail(10, 100, 10)));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(out_dir().string()), std::string::npos) << r.err;
}

TEST_F(GofTaskTest, UndirectedTaskPrintsNoCountLineAndDirectedTaskWritesStartStatistics) {
    RunResult u = run(graph_config(6, gof_tail(10, 100, 10)));
    ASSERT_EQ(u.status, 0) << u.err;
    EXPECT_EQ(u.console.find("num_std_statistics"), std::string::npos);
    EXPECT_FALSE(fs::exists(out_dir() / "start-statisticsA-t.txt"));

    RunResult d = run(digraph_config(6, gof_tail(10, 100, 10)));
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_TRUE(fs::exists(out_dir() / "start-statisticsA-t.txt"));
    EXPECT_TRUE(fs::exists(out_dir() / "start-statisticsB-t.txt"));
    // A second run appends a second report to the gof file, while the statistic and accept
    // files start afresh.
    RunResult again = run(digraph_config(6, gof_tail(10, 100, 10)));
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string gof = output("gof-t.txt");
    EXPECT_NE(gof.find("* GOODNESS OF FIT"), gof.rfind("* GOODNESS OF FIT"));
    EXPECT_EQ(split_lines(output("simulation-t.txt")).size(), 11u);
}

// ---- the assessment after an estimation ------------------------------------------------

TEST(GofAssessmentSettings, FollowTheActorCountDensityAndMultiplicationFactor) {
    const struct {
        int n;
        double d;
        int c;
        double burnIn, proposals, interval;
    } cases[] = {
        // d n n = 40 and 1000 c n n d (1 - d) = 72000 are below the floors.
        {20, 0.1, 2, 100000, 1000000, 1000},
        // 20000 below the burn-in floor; 1000 x 2 x 40000 x 0.25 proposals.
        {200, 0.5, 2, 100000, 20000000, 20000},
        {1000, 0.5, 1, 500000, 250000000, 250000},
        // n x n passes the int range; every product stays exact in double precision.
        {100000, 0.5, 2, 5e9, 5e12, 5e9},
        {0, 0.0, 2, 100000, 1000000, 1000},
        // A negative factor cannot take the proposals below the floor.
        {50, 0.2, -3, 100000, 1000000, 1000},
    };
    for (const auto& c : cases) {
        const GofAssessmentSettings g = gof_assessment_settings(c.n, c.d, c.c);
        EXPECT_EQ(g.burnIn, c.burnIn) << c.n;
        EXPECT_EQ(g.proposalCount, c.proposals) << c.n;
        EXPECT_EQ(g.sampleInterval, c.interval) << c.n;
        EXPECT_EQ(gof_sample_count(g.proposalCount, g.sampleInterval), 1000) << c.n;
    }
}

// The estimation tail after the model section: subphases, gain, factor, phase-3 steps,
// runs, and the goodness-of-fit switch.
const char* const kEstimationTail =
    "SubphaseCount 2\nInitialGain 0.1\nMultiplicationFactor 2\nPhase3Steps 50\nEstimationRuns 1\nGofAfterEstimation 1\n";

class GofAfterEstimationTest : public GofTaskTest {};

TEST_F(GofAfterEstimationTest, DirectedAssessmentCoversTheWholeCatalogue) {
    const int n = 5;
    write_networks(n, false);
    const fs::path config = write_config("config.txt", config_head(2, 2, n) +
                                                    digraph_structural({{kArcA, -1.0}, {kArcB, -1.2}}) +
                                                    kEstimationTail);
    LoadedGof<Digraph> L(config, 9);
    RunState& s = L.state();
    // As the estimation leaves it: the estimate copied back into ArcA; ArcB keeps the
    // value of the section; ReciprocityA was not estimated and keeps 0.
    s.model[DEff::ArcA].value = -1.25;
    gof_after_estimation(s, (dir() / "A.txt").string(), (dir() / "B.txt").string(), 2);

    EXPECT_EQ(s.model.counts.A.s, 24);
    EXPECT_EQ(s.model.counts.B.s, 24);
    EXPECT_EQ(s.model.counts.AB.s, 30);
    EXPECT_EQ(s.params.size(), 78u);
    EXPECT_EQ(s.cross.size(), 30u);
    for (const StatVector& w : s.work) EXPECT_EQ(w.size(), 78u);

    const std::string gof = output("gof-t.txt");
    EXPECT_NE(gof.find(" # ArcA: -1.25000\n"), std::string::npos);
    EXPECT_NE(gof.find(" # ArcB: -1.20000\n"), std::string::npos);
    EXPECT_NE(gof.find(" # ReciprocityA:  0.00000\n"), std::string::npos);
    EXPECT_NE(gof.find("* There are 1000000 proposed digraphs.\n* Statistic samples are picked up at 1 per 1000 "
                       "digraphs.\n"),
              std::string::npos);

    // One line per effect of the catalogue, in its order, lambdas shown on the alternating
    // ones (the cross-network lambdas 2.0 from the reset), then the 16 features.
    const auto rows = [&] {
        std::vector<std::vector<std::string>> r;
        bool in = false;
        for (const std::string& line : split_lines(gof)) {
            if (line == "Statistics\tObsered\tMean\tStdDev\tt-ratio") in = true;
            else if (line.rfind("SAMPLE GEODESIC", 0) == 0) break;
            else if (in) r.push_back(split_tabs(line));
        }
        return r;
    }();
    ASSERT_EQ(rows.size(), 78u + kGofFeaturesDigraph);
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    for (int e = 0; e < 78; ++e) {
        std::string label(gof_structural_label(NetworkKind::Directed, e));
        if (cat.structural[e].alternating) {
            label += strprintf("(%.2f)", static_cast<double>(s.model.structural[e].lambda));
        }
        EXPECT_EQ(rows[e][0], label) << e;
    }
    EXPECT_EQ(rows[55][0], "In3StarAAB");
    EXPECT_EQ(rows[70][0], "AT-T-ABA(2.00)");
    EXPECT_EQ(gof.find("nan"), std::string::npos);

    EXPECT_EQ(split_lines(output("simulation-t.txt")).size(), 1001u);
    EXPECT_EQ(split_lines(output("accept-t.txt")).size(), 1003u);
    EXPECT_NE(output("simulation-t.sps").find("in3saab"), std::string::npos);
}

TEST_F(GofAfterEstimationTest, UndirectedAssessmentPutsEveryFamilyOfEveryAttributeIn) {
    // The golden data: eight actors, one attribute of each kind and one covariate network.
    const fs::path data = data_dir("undirected");
    std::string text = read_file(data / "config.txt");
    text = replace_all(text, "TaskAndNetworkKind 3 1", "TaskAndNetworkKind 2 1");
    text = text.substr(0, text.find("IgnoredSwitch")) + kEstimationTail;
    const fs::path config = write_config("config.txt", text, data);
    LoadedGof<Graph> L(config, 4);
    RunState& s = L.state();
    gof_after_estimation(s, (data / "A.txt").string(), (data / "B.txt").string(), 2);

    // 25 structural, binary 10 + 10 + 2, continuous 3 + 3 + 2, categorical 2 + 2 + 2 and
    // three covariate statistics, each over the one attribute (network).
    const ModelCounts& c = s.model.counts;
    EXPECT_EQ(c.total(), 25 + 22 + 8 + 6 + 3);
    const std::string report = output("gof-golden.txt");
    for (const char* line : {"\nT3uAA-member\t", "\nRB-member\t", "\nmr-member\t", "\nProductB-tenure\t",
                             "\nmdiff-tenure\t", "\nMismatching EdgeAB-team\t", "\nCovariate EdgeB-contact\t",
                             "\nAKTBAB(2.00)\t", "\nIsolate-AB\t"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line;
    }
    EXPECT_NE(report.find("* There are 1000000 proposed graphs.\n"), std::string::npos);
    EXPECT_EQ(report.find("nan"), std::string::npos);
    EXPECT_EQ(split_lines(output("simulation-golden.txt")).size(), 1001u);
}

}  // namespace
