// Whole estimation tasks through run_driver: the tie-only model's estimate against the
// log-odds of the observed density, the report's counts for one parameter, starting
// values, run blocks when a run converges and when none does, restoration of the observed
// statistics between runs, degenerate models, the update files and the goodness-of-fit
// step, and settings or files that end the run with an error.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using namespace esttest;

struct Kind {
    NetworkKind kind;
    bool directed;
    int tieA, tieB;           // "ArcA" / "EdgeA" and "ArcB" / "EdgeB"
    const char* labelA;       // update-file labels of the tie effects
    const char* labelB;
    const char* structural;   // the structural update file
};

const Kind kDirected{NetworkKind::Directed, true, idx(DEff::ArcA), idx(DEff::ArcB), "ArcA", "ArcB",
                     "distupdate.duon"};
const Kind kUndirected{NetworkKind::Undirected, false, idx(UEff::EdgeA), idx(UEff::EdgeB), "EdgeA", "EdgeB",
                       "stupdate.duon"};

// Number of dyads (directed) or pairs (undirected) of n actors.
int dyads(const Kind& k, int n) { return k.directed ? n * (n - 1) : n * (n - 1) / 2; }

double log_odds(double d) { return std::log(d / (1.0 - d)); }

class EstimationTask : public EstimationDirTest {
protected:
    // Observed networks a.txt and b.txt with the given numbers of ties.
    void networks(const Kind& k, int n, int tiesA, int tiesB) const {
        write_network(dir() / "a.txt", n, tiesA, k.directed, 1u);
        write_network(dir() / "b.txt", n, tiesB, k.directed, 2u);
    }
    fs::path config(const ModelSpec& spec, int n, const EstimationTail& tail, int dyadMode = 0,
                    int sampler = 0) const {
        return write_config("config.txt",
                            estimation_config(spec, n, dir() / "a.txt", dir() / "b.txt", tail, dyadMode, sampler));
    }
};

// A model of the tie effect of A alone: p = 1. Its estimate lands near the log-odds of A's
// density, and the report shows the counts of one parameter: 10 phase-1 steps, nkmin 8 and
// nkmax 208 in subphase 0, gains a, a, a/2, a/4, a/8, and every subphase ending between
// floor(nkmin) + 1 and the ceiling of nkmax iterations. B is sparser than A, so A's
// density sets the proposals per step.
TEST_F(EstimationTask, TieOnlyModelLandsNearTheLogOddsOfTheDensity) {
    for (const Kind& k : {kDirected, kUndirected}) {
        SCOPED_TRACE(k.labelA);
        clear_outputs();
        const int n = 20;
        const int ties = static_cast<int>(0.3 * dyads(k, n));
        networks(k, n, ties, ties / 3);
        const double d = static_cast<double>(ties) / dyads(k, n);
        RunResult r = run(config(model_of(k.kind).effect(k.tieA, 0.0), n, {5, 0.1, 2, 200, 1, 0}));
        ASSERT_EQ(r.status, 0) << r.err;

        const double estimate = std::stod(update_value(update_file(k.structural), k.labelA));
        EXPECT_NEAR(estimate, log_odds(d), 0.1);

        const std::string report = estimation_file();
        EXPECT_EQ(lines_after(report, "* num of steps = ").front(), "10");
        EXPECT_DOUBLE_EQ(std::stod(lines_after(report, "* num of iterations in each step = ").front()),
                         n * n * 2 * d * (1 - d));
        EXPECT_EQ(lines_after(report, "Subphase ").size(), 10u);  // "started" and "has gone up" lines
        const std::vector<std::string> gains = lines_after(report, "Subphase ");
        EXPECT_EQ(gains[0], "0 started with a valued 0.100000");
        EXPECT_EQ(gains[2], "1 started with a valued 0.100000");
        EXPECT_EQ(gains[4], "2 started with a valued 0.050000");
        EXPECT_EQ(gains[6], "3 started with a valued 0.025000");
        EXPECT_EQ(gains[8], "4 started with a valued 0.012500");

        const std::vector<std::string> nkmin = lines_after(r.console, "nkmin==");
        const std::vector<std::string> nkmax = lines_after(r.console, "nkmax==");
        ASSERT_EQ(nkmin.size(), 5u);
        ASSERT_EQ(nkmax.size(), 5u);
        EXPECT_EQ(nkmin[0], "8.000000");
        EXPECT_EQ(nkmax[0], "208.000000");
        for (int s = 0; s < 5; ++s) {
            const double lo = std::stod(nkmin[s]);
            const double hi = std::stod(nkmax[s]);
            EXPECT_NEAR(lo, std::pow(2.0, 4.0 * s / 3.0) * 8.0, 1e-6);
            const std::string done = gains[2 * s + 1];
            const std::string prefix = std::to_string(s) + " has gone up to ";
            ASSERT_EQ(done.rfind(prefix, 0), 0u) << done;
            const double steps = std::stod(done.substr(prefix.size()));
            EXPECT_GE(steps, std::floor(lo) + 1) << done;
            EXPECT_LE(steps, std::ceil(hi)) << done;
        }
    }
}

// estimationRuns 0 runs nothing: the file holds the header alone and the update files
// carry the starting values, a 0 of the tie effect replaced by the log-odds of its
// network's density, any other value kept. An empty network has no finite log-odds: the 0
// stays, with a warning.
TEST_F(EstimationTask, StartingValuesWithoutRuns) {
    struct Case {
        const Kind& k;
        int n, tiesA, tiesB;
        double startA, startB;
        const char* expectA;
        const char* expectB;
        bool warning;
    } cases[] = {
        {kDirected, 8, 14, 10, 0.0, 0.5, "-1.09861", "0.50000", false},     // d(A) = 0.25
        {kDirected, 10, 30, 9, 0.5, 0.0, "0.50000", "-2.19722", false},     // d(B) = 0.1
        {kUndirected, 8, 7, 5, 0.0, 0.5, "-1.09861", "0.50000", false},     // d(A) = 0.25
        {kUndirected, 8, 7, 0, -0.25, 0.0, "-0.25000", "0.00000", true},    // B empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.k.labelA) + " " + c.expectA + " " + c.expectB);
        clear_outputs();
        networks(c.k, c.n, c.tiesA, c.tiesB);
        const EstimationTail tail{2, 0.1, 2, 40, 0, 1};
        RunResult r = run(config(model_of(c.k.kind).effect(c.k.tieA, c.startA).effect(c.k.tieB, c.startB), c.n, tail));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string header = estimation_header("t", {2, 2, 40, 0.1f, 0}, 0);
        if (c.warning) {
            EXPECT_EQ(estimation_file().rfind(header + "WARNING: observed network B ", 0), 0u)
                << estimation_file();
        } else {
            EXPECT_EQ(estimation_file(), header);
        }
        const std::string updates = update_file(c.k.structural);
        EXPECT_EQ(update_value(updates, c.k.labelA), c.expectA);
        EXPECT_EQ(update_value(updates, c.k.labelB), c.expectB);
        if (c.warning) {
            EXPECT_NE(r.err.find("starting value of EdgeB stays 0"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        // No run, so no goodness-of-fit step either.
        EXPECT_FALSE(fs::exists(out_dir() / "gof-t.txt"));
    }
}

// With estimationRuns 3 and a first run that converges, the file holds one run block,
// numbered 1, and the goodness-of-fit step follows. The seeds are ones whose first run
// converges on this model.
TEST_F(EstimationTask, ConvergedFirstRunEndsTheLoopAndLeadsToGoodnessOfFit) {
    struct Case {
        const Kind& k;
        std::uint32_t seed;
    } cases[] = {{kDirected, 2u}, {kUndirected, 4u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k.labelA);
        clear_outputs();
        const int n = 20;
        const int ties = static_cast<int>(0.3 * dyads(c.k, n));
        networks(c.k, n, ties, ties / 3);
        RunResult r = run(config(model_of(c.k.kind).effect(c.k.tieA, 0.0), n, {5, 0.1, 2, 200, 3, 1}), c.seed);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string report = estimation_file();
        EXPECT_EQ(count_of(report, "*STOCHASTIC APPROXIMATION RUN"), 1);
        EXPECT_NE(report.find("*STOCHASTIC APPROXIMATION RUN 1\n\n"), std::string::npos);
        EXPECT_TRUE(report.ends_with("\n\n\n\n")) << "summary end, then the run's closing lines";
        const std::vector<double> t = numbers(lines_after(r.console, "t-statistics: ").back());
        ASSERT_EQ(t.size(), 1u);
        EXPECT_LE(std::fabs(t[0]), 0.1);
        EXPECT_TRUE(fs::exists(out_dir() / "gof-t.txt"));
        EXPECT_FALSE(output("gof-t.txt").empty());
    }
}

// A model far from the observation that moves slowly never converges: with estimationRuns
// 2 the file holds run blocks 1 and 2, run 2 starts from the values that run 1 left, both
// runs start from the same observed statistics (cross-network attribute statistics
// included), the update files carry the last run's values and no goodness-of-fit step
// follows.
TEST_F(EstimationTask, RunsWithoutConvergenceCarryTheParametersOver) {
    struct Case {
        const Kind& k;
        int crossTie;     // ArcAB / EdgeAB
        int crossFamily;  // a binary family of block AB
    } cases[] = {{kDirected, idx(DEff::ArcAB), idx(DFam::SenderAB)},
                 {kUndirected, idx(UEff::EdgeAB), idx(UFam::ActivityAB)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k.labelA);
        clear_outputs();
        const int n = 12;
        networks(c.k, n, dyads(c.k, n) / 5, dyads(c.k, n) / 4);
        write_file(dir() / "binary.txt", "sex\n1\n0\n1\n1\n0\n0\n1\n0\n1\n1\n0\n1\n");
        ModelSpec spec = model_of(c.k.kind);
        spec.effect(c.k.tieA, 2.0).effect(c.k.tieB, 0.0).effect(c.crossTie, 0.0).family(c.crossFamily, 0, 0.0);
        spec.binaryPath = (dir() / "binary.txt").string();
        spec.binaryCount = 1;
        RunResult r = run(config(spec, n, {1, 0.0001, 2, 20, 2, 1}));
        ASSERT_EQ(r.status, 0) << r.err;

        const std::string report = estimation_file();
        EXPECT_EQ(count_of(report, "*STOCHASTIC APPROXIMATION RUN"), 2);
        EXPECT_NE(report.find("*STOCHASTIC APPROXIMATION RUN 2\n\n"), std::string::npos);
        const std::vector<std::string> observed = lines_after(report, "original statistics:");
        ASSERT_EQ(observed.size(), 2u);
        EXPECT_EQ(observed[0], observed[1]);
        const std::vector<std::string> starts = lines_after(report, "starting parameters:");
        const std::vector<std::string> ends = lines_after(report, "END PHASE2 parameter:");
        ASSERT_EQ(starts.size(), 2u);
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(starts[1], ends[0]);
        EXPECT_NE(starts[0], starts[1]);
        const double last = numbers(ends[1])[0];
        EXPECT_NEAR(std::stod(update_value(update_file(c.k.structural), c.k.labelA)), last, 1e-5);
        EXPECT_FALSE(fs::exists(out_dir() / "gof-t.txt"));
    }
}

// Dyad mode 1 samples B alone: A's tie statistic never varies, phase 1 ends as a degenerate
// model in every run, the parameters keep their starting values and no goodness-of-fit
// step follows.
TEST_F(EstimationTask, DegenerateModelEndsEachRunAfterPhaseOne) {
    for (const Kind& k : {kDirected, kUndirected}) {
        SCOPED_TRACE(k.labelA);
        clear_outputs();
        const int n = 8;
        const int tiesA = dyads(k, n) / 4;
        networks(k, n, tiesA, dyads(k, n) / 3);
        RunResult r = run(config(model_of(k.kind).effect(k.tieA, 0.0).effect(k.tieB, -1.0), n, {2, 0.1, 2, 40, 2, 1}, 1));
        ASSERT_EQ(r.status, 0) << r.err;

        const std::string report = estimation_file();
        EXPECT_EQ(count_of(report, "*STOCHASTIC APPROXIMATION RUN"), 2);
        EXPECT_EQ(count_of(report, "Degenerate Model!\n"), 2);
        EXPECT_EQ(count_of(r.console, "Degenerate Model!\n"), 2);
        EXPECT_TRUE(report.ends_with("mean statistics in phase1:" + lines_after(report, "mean statistics in phase1:").back() +
                                     "\nDegenerate Model!\n\n\n"));
        EXPECT_EQ(report.find("Phase 2 started"), std::string::npos);
        EXPECT_EQ(report.find("END PHASE1"), std::string::npos);
        const std::vector<std::string> starts = lines_after(report, "starting parameters:");
        ASSERT_EQ(starts.size(), 2u);
        EXPECT_EQ(starts[0], starts[1]);
        // Both runs start from the same values and networks, but run 2 samples from the next
        // seed and does not repeat run 1.
        const std::vector<std::string> means = lines_after(report, "mean statistics in phase1:");
        ASSERT_EQ(means.size(), 2u);
        EXPECT_NE(means[0], means[1]);
        const std::string updates = update_file(k.structural);
        EXPECT_EQ(update_value(updates, k.labelA), strprintf("%.5f", log_odds(0.25)));
        EXPECT_EQ(update_value(updates, k.labelB), "-1.00000");
        EXPECT_FALSE(fs::exists(out_dir() / "gof-t.txt"));
    }
}

// A model without effects has nothing to estimate: the run is refused before it writes.
TEST_F(EstimationTask, ModelWithoutEffectsIsRefused) {
    for (const Kind& k : {kDirected, kUndirected}) {
        SCOPED_TRACE(k.labelA);
        clear_outputs();
        networks(k, 8, 10, 10);
        RunResult r = run(config(model_of(k.kind), 8, {2, 0.1, 2, 10, 1, 0}));
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("the model holds no effect (no include flag is 1); an estimation needs at least one"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(out_dir() / "estimation-t.txt"));
    }
}

// An observed network with no tie or every tie has no finite estimate for the effects of
// its block: at the start one warning per such block names them (and the tie effect whose
// starting value stays 0), and the estimation file repeats it after its run blocks.
TEST_F(EstimationTask, EmptyOrCompleteObservedNetworkWarnsThatItsEstimatesDiverge) {
    const std::string a = (dir() / "a.txt").string();
    const std::string b = (dir() / "b.txt").string();
    struct Case {
        const char* name;
        const Kind& k;
        int tiesA, tiesB;  // -1: every dyad
        ModelSpec spec;
        std::vector<std::string> warnings;
    } cases[] = {
        {"directed, A empty", kDirected, 0, 12,
         model_of(NetworkKind::Directed).effect(idx(DEff::ArcA), 0.0).effect(idx(DEff::ReciprocityA), 0.5)
             .effect(idx(DEff::ArcB), 0.0),
         {"observed network A \"" + a + "\" is empty: the estimates of its effects ArcA, ReciprocityA diverge "
          "(they have no finite value); the starting value of ArcA stays 0"}},
        {"directed, B complete", kDirected, 12, -1,
         model_of(NetworkKind::Directed).effect(idx(DEff::ArcA), 0.0).effect(idx(DEff::ArcB), 0.5)
             .effect(idx(DEff::ArcAB), 0.0),
         {"observed network B \"" + b + "\" is complete: the estimates of its effects ArcB diverge "
          "(they have no finite value)"}},
        {"undirected, A complete and B empty", kUndirected, -1, 0,
         model_of(NetworkKind::Undirected).effect(idx(UEff::EdgeA), 0.0).effect(idx(UEff::Star2A), 0.0)
             .effect(idx(UEff::EdgeB), -1.0),
         {"observed network A \"" + a + "\" is complete: the estimates of its effects EdgeA, 2-StarA diverge "
          "(they have no finite value); the starting value of EdgeA stays 0",
          "observed network B \"" + b + "\" is empty: the estimates of its effects EdgeB diverge "
          "(they have no finite value)"}},
        {"undirected, B empty without effects of B", kUndirected, 6, 0,
         model_of(NetworkKind::Undirected).effect(idx(UEff::EdgeA), 0.0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_outputs();
        const int n = 8;
        networks(c.k, n, c.tiesA < 0 ? dyads(c.k, n) : c.tiesA, c.tiesB < 0 ? dyads(c.k, n) : c.tiesB);
        RunResult r = run(config(c.spec, n, {2, 0.1, 2, 20, 1, 0}));
        ASSERT_EQ(r.status, 0) << r.err;
        // (A run that stays degenerate may warn about its phase-3 matrix as well.)
        EXPECT_EQ(count_of(r.err, "quelt: warning: observed network"), static_cast<int>(c.warnings.size())) << r.err;
        std::string tail = "\n\n";  // the close of the last run block
        for (const std::string& w : c.warnings) {
            EXPECT_NE(r.err.find("quelt: warning: " + w + "\n"), std::string::npos) << r.err;
            tail += "WARNING: " + w + "\n";
        }
        const std::string report = estimation_file();
        EXPECT_TRUE(report.ends_with(tail)) << report;
        EXPECT_EQ(count_of(report, "WARNING: "), static_cast<int>(c.warnings.size()));
    }
}

// Settings and files that end the run with one error line naming the problem; none of the
// settings errors leaves an estimation file behind.
TEST_F(EstimationTask, SettingsAndFilesThatEndTheRun) {
    struct Case {
        std::string name;
        const Kind& k;
        EstimationTail tail;
        int dyadMode, sampler;
        bool emptyA;
        std::string blockedUpdate;  // a directory where an update file should go
        std::string outputDir;      // empty: the test's out/
        std::string message;
        bool estimationFile;
    } cases[] = {
        {"no phase-3 step", kDirected, {2, 0.1, 2, 0, 1, 0}, 0, 0, false, "", "", "phase3Steps is 0", false},
        {"negative phase-3 steps", kUndirected, {2, 0.1, 2, -5, 1, 0}, 0, 0, false, "", "", "phase3Steps is -5", false},
        {"subphases past counting", kDirected, {60, 0.1, 2, 40, 1, 0}, 0, 0, false, "", "", "subphaseCount is 60",
         false},
        {"swap with no arc to move", kDirected, {2, 0.1, 2, 40, 1, 0}, 2, 1, true, "", "", "", false},
        {"swap with no edge to move", kUndirected, {2, 0.1, 2, 40, 1, 0}, 2, 1, true, "", "", "", false},
        {"missing output directory", kDirected, {2, 0.1, 2, 40, 1, 0}, 0, 0, false, "", "missing",
         "missing/estimation-t.txt", false},
        {"update file cannot be created", kUndirected, {2, 0.1, 2, 40, 0, 0}, 0, 0, false, "stupdate.duon", "",
         "stupdate.duon", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_outputs();
        fs::remove_all(dir() / "stupdate.duon");
        const int n = 8;
        networks(c.k, n, c.emptyA ? 0 : dyads(c.k, n) / 4, dyads(c.k, n) / 3);
        if (!c.blockedUpdate.empty()) fs::create_directories(dir() / c.blockedUpdate);
        std::string text = estimation_config(model_of(c.k.kind).effect(c.k.tieA, 0.0).effect(c.k.tieB, 0.0), n,
                                             dir() / "a.txt", dir() / "b.txt", c.tail, c.dyadMode, c.sampler);
        if (!c.outputDir.empty()) text = replace_all(text, "@OUT@", (dir() / c.outputDir).string());
        RunResult r = run(write_config("config.txt", text));
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(count_of(r.err, "quelt: error: "), 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(out_dir() / "estimation-t.txt"), c.estimationFile);
    }
    fs::remove_all(dir() / "stupdate.duon");
}

}  // namespace
