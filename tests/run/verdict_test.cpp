// The closing block of the command-line program from results records made by hand: the
// converged and the unconverged estimation, a degenerate last run, no run at all, the rows
// of a goodness-of-fit run beyond |t| 2, and the simulation's table; and the progress line.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "core/progress.h"
#include "run/verdict.h"

namespace {

// The verdict tests fill RunResults by hand, pass them to verdict_text and search the returned
// text for exact pieces, so wording, number formats and column widths are all fixed here. The
// estimation tests start from one base record with two parameters and two runs, then overwrite the
// fields under test, usually those of the last run, whose values the verdict reports.
// Per-parameter vectors follow the order of the labels. The progress tests compare the line's
// formatter with literal strings, then draw on temporary files and read them back, with real waits
// because drawing depends on elapsed time.
RunResults estimation_results(bool converged, bool degenerate, double maxT) {
    RunResults r;
    r.done = true;
    r.config.estimationRuns = 3;
    r.config.multiplicationFactor = 2;
    r.resultsPath = "out/results-x.json";
    r.tracePath = "out/trace-x.txt";
    EstimationResults& e = r.estimation.emplace();
    // Matches the two records appended below; with estimationRuns 3 it gives the wording "after 2
    // runs (at most 3)".
    e.runsDone = 2;
    e.converged = converged;
    e.labels = {"ArcA", "Sender-A-sex"};
    e.estimate = {-1.5, 0.25};
    for (int k = 0; k < 2; ++k) {
        EstimationRunRecord& run = e.runs.emplace_back();
        // Only the second of the two runs can be degenerate, so a verdict that looked at the first
        // run would miss it.
        run.degenerate = degenerate && k == 1;
        // The same value goes into t[0] below, so the "Largest |t|" line and the ArcA row agree,
        // also when a test passes NAN or INFINITY.
        run.maxAbsT = maxT;
        run.overallRatio = 0.2;
        run.observed = {12, 5};
        run.se = {0.5, 0.125};
        run.t = {maxT, -0.01};
    }
    return r;
}

TEST(Verdict, EstimationTableNamesEveryColumnAndHoldsEveryParameter) {
    const std::string text = verdict_text(estimation_results(true, false, 0.05));
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // test: the block must open with a blank line and its title.
    EXPECT_EQ(text.rfind("\n==== Estimation verdict ====\nConverged after 2 runs (at most 3)", 0), 0u) << text;
    EXPECT_NE(text.find("Largest |t|: 0.050 (limit 0.1)    overall convergence ratio: 0.200 (criterion: below 0.25)\n"),
              std::string::npos)
        << text;
    // The spacing is part of the expectation: names are left-aligned, numbers right-aligned under
    // their headings, with six decimals for observed, estimate and standard error and three for
    // the t-ratio.
    EXPECT_NE(text.find("\neffect         observed   estimate  standard error  t-ratio\n"
                        "ArcA          12.000000  -1.500000        0.500000    0.050\n"
                        "Sender-A-sex   5.000000   0.250000        0.125000   -0.010\n"),
              std::string::npos)
        << text;
    // Converged with a ratio of 0.2, below the 0.25 criterion: neither the advice nor the remark
    // about the ratio may appear.
    EXPECT_EQ(text.find("What to change"), std::string::npos);
    EXPECT_EQ(text.find("overall ratio is not below"), std::string::npos);
    EXPECT_NE(text.find("\nResults: out/results-x.json; trace: out/trace-x.txt\n"), std::string::npos);
}

// With the noise of phase 3 known: its line, two more columns, and a failed check named
// noise or distance by the t-ratios' Monte Carlo errors.
TEST(Verdict, MonteCarloErrorsAndTheCauseOfAFailedCheck) {
    RunResults r = estimation_results(true, false, 0.05);
    EstimationRunRecord& last = r.estimation->runs.back();
    // The summary line takes the worst value of each vector: the largest error, 0.031, and the
    // smallest effective sample size, 1040.4, printed without decimals as 1040. Both belong to the
    // second parameter, so reading just the first entry would fail.
    last.mcError = {0.025, 0.031};
    last.ess = {1600, 1040.4};
    last.phase3Steps = 2000;
    std::string text = verdict_text(r);
    EXPECT_NE(text.find("Largest Monte Carlo error of a t-ratio: 0.031 over 2000 phase-3 steps (smallest effective "
                        "sample size 1040)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\neffect         observed   estimate  standard error  t-ratio  MC error   ESS\n"
                        "ArcA          12.000000  -1.500000        0.500000    0.050     0.025  1600\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("The check failed"), std::string::npos);
    // With chains: their R-hat.
    last.rhat = {1.004, 1.012};
    // The reference still points into r because no run was added since, so the second text differs
    // from the first by the chain data alone. The larger R-hat, 1.012, is reported and the table
    // gains a column.
    last.chains = 15;
    text = verdict_text(r);
    EXPECT_NE(text.find("Largest R-hat over the 15 chains: 1.012"), std::string::npos) << text;
    EXPECT_NE(text.find("t-ratio  MC error   ESS  R-hat\n"), std::string::npos) << text;
    struct Case {
        double t;
        const char* cause;
    } cases[] = {{0.14, "The check failed by noise"}, {0.2, "The check failed by distance"}};
    // Both cases miss the limit of 0.1 with an error of 0.025 on the first parameter. At 0.14 the
    // excess of 0.04 is 1.6 errors, which noise can explain; at 0.2 the excess of 0.1 is 4 errors,
    // so the cause is distance.
    for (const Case& c : cases) {
        RunResults f = estimation_results(false, false, c.t);
        f.estimation->runs.back().mcError = {0.025, 0.031};
        f.estimation->runs.back().ess = {1600, 1040};
        EXPECT_NE(verdict_text(f).find(c.cause), std::string::npos) << c.t;
    }
}

// Converged by the t-ratios while the overall ratio is 0.25 or more (or undefined): said.
TEST(Verdict, ConvergedWithALargeOverallRatioSaysSo) {
    // 0.25 itself must trigger the remark because the criterion is strictly below. NaN compares
    // false with every number, so the text must come from "not below" rather than from "at least
    // 0.25".
    for (double ratio : {0.25, 0.6, std::nan("")}) {
        RunResults r = estimation_results(true, false, 0.05);
        // Only the last run changes; the first keeps 0.2, so the remark must follow the last run.
        r.estimation->runs.back().overallRatio = ratio;
        EXPECT_NE(verdict_text(r).find("overall ratio is not below 0.25"), std::string::npos) << ratio;
    }
}

TEST(Verdict, UnconvergedEstimationSaysWhatToChange) {
    struct Case {
        bool degenerate;
        // The full stop and line end in the first string matter: they rule out the degenerate
        // clause in the plain case.
        const char* first;
    } cases[] = {{false, "Not converged after 2 runs (at most 3).\n"},
                 {true, "Not converged after 2 runs (at most 3); the last run ended with a degenerate model.\n"}};
    for (const Case& c : cases) {
        // Adds the flag to failure messages, since both cases run through the same expectations.
        SCOPED_TRACE(c.degenerate);
        const std::string text = verdict_text(estimation_results(false, c.degenerate, 0.5));
        EXPECT_NE(text.find(c.first), std::string::npos) << text;
        // The advice quotes the configuration, so the numbers 3 and 2 are those set in
        // estimation_results.
        for (const char* advice : {"more runs: estimationRuns is 3", "a larger multiplication factor: multiplicationFactor is 2",
                                   "fewer effects"}) {
            EXPECT_NE(text.find(advice), std::string::npos) << advice;
        }
        // Compares two booleans, so the phrase must be present in the degenerate case and absent
        // in the other. Its word order differs from "a degenerate model" in the verdict line,
        // which therefore cannot satisfy the search.
        EXPECT_EQ(text.find("the model is degenerate") != std::string::npos, c.degenerate);
    }
}

// A degenerate last run says why, keeps the observed statistics it knows and shows no
// standard error or t-ratio; an unconverged one that reached phase 3 names the command that
// goes on from its estimates, its paths quoted where they hold blanks.
TEST(Verdict, DegenerateRunSaysWhyAndFailedFitNamesTheNextCommand) {
    RunResults r = estimation_results(false, true, NAN);
    r.config.networkKind = NetworkKind::Directed;
    EstimationRunRecord& last = r.estimation->runs.back();
    last.degenerateReason = "Sender-A-sex did not vary in phase 1 (the same value in all 13 steps)";
    last.observed = {12, 5};
    // Empty vectors, not zeros, mark a run that ended before phase 3; the table must then print
    // "-" without reading an element.
    last.se.clear();
    last.t.clear();
    std::string text = verdict_text(r);
    EXPECT_NE(text.find("Degenerate model: Sender-A-sex did not vary in phase 1 (the same value in all 13 steps).\n"
                        "No t-ratios: the last run ended before phase 3.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ArcA          12.000000  -1.500000               -        -\n"), std::string::npos) << text;
    // The last run did not reach phase 3, so no command that goes on from its results is offered.
    EXPECT_EQ(text.find("--from-results"), std::string::npos) << text;

    // Replaces the whole record, including the vector of runs, so the reference `last` must not be
    // used from here on.
    r = estimation_results(false, false, 0.5);
    r.config.networkKind = NetworkKind::Directed;
    r.config.outputDir = "my runs";
    r.resultsPath = "my runs/results-x.json";
    text = verdict_text(r);
    // The blank in "my runs" puts both paths in quotes, while next.txt, which has none, stays
    // bare.
    EXPECT_NE(text.find("    quelt init --task estimation --kind directed --from-results 'my runs/results-x.json' "
                        "--output-dir 'my runs' -o next.txt\n"),
              std::string::npos)
        << text;
}

// A statistic that did not vary in phase 3 has no t-ratio: "undefined", named below the
// verdict line, never a number.
TEST(Verdict, StatisticWithoutVariationHasAnUndefinedTRatio) {
    RunResults r = estimation_results(false, false, INFINITY);
    for (EstimationRunRecord& run : r.estimation->runs) {
        // With a standard deviation of 0 the two ratios go wrong in different ways: (12 - 11) / 0
        // is infinite, while (5 - 5) / 0 is NaN. Both must be shown as undefined and both names
        // listed.
        run.mean = {11, 5};
        run.t = {INFINITY, NAN};
    }
    const std::string text = verdict_text(r);
    EXPECT_NE(text.find("Largest |t|: undefined (no variation) (limit 0.1)"), std::string::npos) << text;
    EXPECT_NE(text.find("t-ratio undefined (no variation): ArcA and Sender-A-sex did not vary in phase 3.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("ArcA          12.000000  -1.500000        0.500000  undefined\n"), std::string::npos) << text;
    // Searches the whole text, so an infinity printed by any line, not just the table, fails the
    // test.
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
}

TEST(Verdict, NoEstimationRunNoCompletedRun) {
    RunResults r = estimation_results(false, false, 0.0);
    r.estimation->runs.clear();
    r.estimation->runsDone = 0;
    r.config.estimationRuns = 0;
    // With no run to hold them, the observed statistics come from the estimation record itself,
    // and the estimates are labelled starting values.
    r.estimation->observed = {12, 5};
    const std::string text = verdict_text(r);
    EXPECT_NE(text.find("No estimation run was done (estimationRuns is 0)"), std::string::npos);
    // The observed statistics are known without a run.
    EXPECT_NE(text.find("effect         observed  starting value\n"
                        "ArcA          12.000000       -1.500000\n"),
              std::string::npos)
        << text;
    // A record that is not done gives an empty text, whatever else it holds.
    r.done = false;
    EXPECT_EQ(verdict_text(r), "");
}

TEST(Verdict, GoodnessOfFitListsTheRowsBeyondTwo) {
    RunResults r;
    r.done = true;
    r.resultsPath = "res.json";
    GofRecord& g = r.gof.emplace();
    g.samples = 100;
    // The first 3 of the 5 rows are statistics and the remaining 2 are further features; the two
    // groups are counted separately.
    g.statistics = 3;
    g.features = 2;
    g.labels = {"ArcA", "ReciprocityA", "AinS-A", "Std Dev In-degree dist A", "Global Clustering Cto A"};
    g.observed = {10, 2, 5, 1.5, 0.2};
    g.mean = {12, 2.1, 9, 1.0, 0.5};
    g.sd = {1, 1, 1, 0.2, 0.1};
    // Each ratio is (observed - mean) / sd: (10 - 12) / 1 = -2, which is not above 2; (5 - 9) / 1
    // = -4 and (1.5 - 1.0) / 0.2 = 2.5, which are. The NaN is set by hand and must be neither
    // counted nor listed, so one row of each group remains.
    g.t = {-2.0, -0.1, -4.0, 2.5, std::nan("")};
    const std::string text = verdict_text(r);
    EXPECT_NE(text.find("100 samples; |t| above 2: 1 of 3 statistics, 1 of 2 further features.\n\n"
                        "statistic                 observed   mean  standard deviation  t-ratio\n"
                        "AinS-A                       5.000  9.000               1.000   -4.000\n"
                        "Std Dev In-degree dist A     1.500  1.000               0.200    2.500\n"),
              std::string::npos)
        << text;
    g.t = {0, 0, 0, 0, 0};
    EXPECT_NE(verdict_text(r).find("Every statistic and further feature lies within 2"), std::string::npos);
    // Rows whose samples did not vary have an infinite ratio: undefined, not beyond 2.
    g.sd = {0, 1, 0, 0.2, 0.1};
    // Infinities of both signs stand in the two rows with sd 0. Comparing |t| with 2 alone would
    // count them, yet the expected counts are 0 and 0.
    g.t = {-INFINITY, -0.1, INFINITY, 0, 0};
    const std::string flat = verdict_text(r);
    EXPECT_NE(flat.find("100 samples; |t| above 2: 0 of 3 statistics, 0 of 2 further features.\n"
                        "t-ratio undefined (no variation): 2 rows, whose simulated values did not vary.\n"),
              std::string::npos)
        << flat;
    EXPECT_NE(flat.find("ArcA         10.000  12.000               0.000  undefined\n"), std::string::npos) << flat;
    // A single sample changes the wording to "1 sample" and adds the hint to take more.
    g.samples = 1;
    EXPECT_NE(verdict_text(r).find("1 sample; |t| above 2: 0 of 3 statistics, 0 of 2 further features.\n"
                                   "t-ratio undefined (no variation): 2 rows, whose simulated values did not vary "
                                   "(one sample has no standard deviation: take more samples).\n"),
              std::string::npos);
}

TEST(Verdict, SimulationMeanAndStandardDeviationOfEveryStatistic) {
    RunResults r;
    r.done = true;
    SimulationRecord& s = r.simulation.emplace();
    s.samples = 4;
    s.interval = 10;
    // The rate is accepted proposals over all proposals: 10 / (4 samples * 10 steps between them)
    // = 0.2500.
    s.accepted = 10;
    s.labels = {"EdgeA", "Covariate EdgeA-contact"};
    s.mean = {3.25, 0.5};
    s.sd = {1.0, 0.125};
    const std::string text = verdict_text(r);
    EXPECT_NE(text.find("\n==== Simulation ====\n4 samples, acceptance rate 0.2500.\n\n"
                        "statistic                 mean  standard deviation\n"
                        "EdgeA                    3.250               1.000\n"
                        "Covariate EdgeA-contact  0.500               0.125\n"),
              std::string::npos)
        << text;
}

TEST(ProgressLine, TextNamesPhaseStepsRateAndTimeLeft) {
    // The time format follows its size: 42 prints as seconds, 125 as 2:05, and 3725 = 3600 + 2 *
    // 60 + 5 as 1:02:05. A subphase of -1 is left out, a rate of 0 drops its part and a time of -1
    // prints "?".
    EXPECT_EQ(ProgressLine::text("phase 2", 3, 120, 340, "steps", 1.25e6, 42), "phase 2, subphase 3: 120 of 340 steps, 1.25e+06 proposals/s, 42s left");
    EXPECT_EQ(ProgressLine::text("phase 3", -1, 0, 500, "steps", 0, -1), "phase 3: 0 of 500 steps, ? left");
    EXPECT_EQ(ProgressLine::text("simulation", -1, 5, 10, "proposals", 100, 3725), "simulation: 5 of 10 proposals, 100 proposals/s, 1:02:05 left");
    EXPECT_EQ(ProgressLine::text("burn-in", -1, 5, 10, "proposals", 100, 125), "burn-in: 5 of 10 proposals, 100 proposals/s, 2:05 left");
}

// Within a task the line names the run and the time left of the whole task.
TEST(ProgressLine, TextNamesTheRunAndTheTimeLeftOfTheTask) {
    EXPECT_EQ(ProgressLine::text(2, 5, "phase 2", 3, 120, 340, "steps", 1.25e6, 42, 3725),
              "run 2 of 5, phase 2, subphase 3: 120 of 340 steps, 1.25e+06 proposals/s, 42s left, task at most "
              "1:02:05 left");
    // Run 0 of 0 drops the run prefix, and the next case's task time of -1 drops the closing
    // clause, where the phase's own unknown time would print "?".
    EXPECT_EQ(ProgressLine::text(0, 0, "burn-in", -1, 5, 10, "proposals", 100, 125, 130),
              "burn-in: 5 of 10 proposals, 100 proposals/s, 2:05 left, task at most 2:10 left");
    EXPECT_EQ(ProgressLine::text(1, 1, "phase 1", -1, 5, 10, "steps", 100, 125, -1),
              "run 1 of 1, phase 1: 5 of 10 steps, 100 proposals/s, 2:05 left");

    // The task's proposals left count down over its phases: a phase that ended is done.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ProgressLine line(f);
    line.task(2, 3, 1e12);
    line.start("phase 1", -1, 10, "steps", 5);
    line.update(10);
    line.start("phase 2", 0, 10, "steps", 5);
    // The wait exceeds the 250 ms within which updates are not drawn, so the update to 4 appears.
    // Phase 1 was updated right after its start and leaves nothing, which is why the text can
    // begin with phase 2.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.update(4);
    std::fflush(f);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
    EXPECT_EQ(text.rfind("\rrun 2 of 3, phase 2, subphase 0: 4 of 10 steps, ", 0), 0u) << text;
    EXPECT_NE(text.find(", task at most "), std::string::npos) << text;
    std::fclose(f);
}

// Without a stream the line does nothing; with one it is drawn with a carriage return and
// cleared with blanks.
TEST(ProgressLine, DrawsAndClearsOnItsStreamOnly) {
    ProgressLine none;
    EXPECT_FALSE(none.active());
    none.start("phase 1", -1, 10, "steps", 5);
    none.update(5);
    none.clear();
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // Reads the whole file from its beginning. Flushing comes first so that buffered output is in
    // the file, and reading up to the end leaves the position there, so later drawing is appended.
    auto written = [&] {
        std::fflush(f);
        std::rewind(f);
        std::string text;
        for (int c; (c = std::fgetc(f)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    };
    ProgressLine line(f);
    line.start("phase 1", -1, 10, "steps", 5);
    line.update(1);  // within 250 ms of the start: not drawn
    line.clear();    // nothing shown, nothing to clear
    EXPECT_EQ(written(), "");
    line.start("phase 3", -1, 10, "steps", 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.update(4);
    const std::string text = written();
    ASSERT_EQ(text.rfind("\rphase 3: 4 of 10 steps, ", 0), 0u) << text;
    EXPECT_NE(text.find(" proposals/s, "), std::string::npos) << text;
    line.clear();
    // The leading carriage return takes no column, so it is not counted among the characters to
    // blank out.
    const std::string shown = text.substr(1);
    // Clearing goes back to the line's start, overwrites it with as many blanks as were shown and
    // returns again; the earlier output stays in the file and so precedes it.
    EXPECT_EQ(written(), text + "\r" + std::string(shown.size(), ' ') + "\r");
    std::fclose(f);
}

}  // namespace
