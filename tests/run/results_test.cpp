// The results file, the trace file and the closing verdict of the command-line program,
// checked against the run's own report on the golden runs of every task and both network
// kinds: the numbers are read back from the specified files and the console and compared
// with the JSON and with the verdict block.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "run/run_test_util.h"

namespace {

using Json = nlohmann::json;
using testsupport::count_of;
using testsupport::replace_all;
using testsupport::split_words;


// A word that is not a number makes std::stod throw, which fails the test. This covers the marker
// line_after returns when its prefix is absent, as that begins with "<".
std::vector<double> numbers_of(const std::string& text) {
    std::vector<double> values;
    for (const std::string& w : split_words(text)) values.push_back(std::stod(w));
    return values;
}

// The fields of a tab-separated line.
std::vector<std::string> tab_fields(const std::string& line) {
    // An empty field between two tabs is kept, but a tab at the very end adds none: "a\t\tb\t"
    // gives "a", "" and "b".
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

// The lines of `text` after the line `header` up to (not including) the first line that is
// empty or starts with `stop`.
std::vector<std::string> block_after(const std::string& text, const std::string& header, const std::string& stop) {
    std::vector<std::string> block;
    bool in = false;
    for (const std::string& line : split_lines(text)) {
        // With an empty `stop` only an empty line ends the block; without this guard rfind("", 0)
        // would match every line and the block would always be empty. A block that meets neither
        // runs to the end of the text.
        if (in && (line.empty() || (!stop.empty() && line.rfind(stop, 0) == 0))) break;
        if (in) block.push_back(line);
        // Set after the push above, so the header itself stays out of the block. The whole line
        // must equal the header; if none does, the result is empty and the callers' size checks
        // fail.
        if (line == header) in = true;
    }
    return block;
}

// The rest of the first line starting with `prefix` after position `from` of the text.
std::string line_after(const std::string& text, const std::string& prefix, std::size_t from = 0) {
    // A plain search, so the prefix may also stand inside a line, as the overall ratio's label may
    // in the verdict. Callers choose among repeated labels through `from`; a `from` of npos, left
    // by an earlier failed search, finds nothing and ends in the marker below.
    const std::size_t p = text.find(prefix, from);
    if (p == std::string::npos) return "<no line " + prefix + ">";
    const std::size_t start = p + prefix.size();
    // On a last line without a newline, find gives npos and substr cuts the huge count back to the
    // end of the text.
    return text.substr(start, text.find('\n', start) - start);
}

// A table row of the verdict whose label may hold blanks: the label, then the last
// `figures` words.
std::vector<std::string> table_row(const std::string& line, std::size_t figures) {
    const std::vector<std::string> w = split_words(line);
    // Too few words for a label and the figures: they go back unjoined, and the caller's check on
    // the row size reports it.
    if (w.size() <= figures) return w;
    std::vector<std::string> row(1, w[0]);
    // With 6 figures, the 8 words "a b 1 2 3 4 5 6" join for k = 1 only (1 + 6 < 8), giving the
    // label "a b" and a row of 7 entries. Several blanks inside a label come back as one.
    for (std::size_t k = 1; k + figures < w.size(); ++k) {
        row[0] += ' ';
        row[0] += w[k];
    }
    row.insert(row.end(), w.end() - static_cast<long>(figures), w.end());
    return row;
}

// A JSON number, NaN for null.
double num(const Json& j) { return j.is_null() ? std::numeric_limits<double>::quiet_NaN() : j.get<double>(); }

// Half a unit of the last printed digit of `token`.
double printed_tolerance(const std::string& token) {
    // "1.25" has 4 characters and its dot at index 1, so 4 - 1 - 1 = 2 decimals and a tolerance of
    // 0.005; "12" has no dot and gets 0.5. The added 1e-9 absorbs binary rounding when a value
    // lies right on the half unit.
    const std::size_t dot = token.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(token.size() - dot - 1);
    return 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

// Runs the program on a task's golden configuration and gives access to what it wrote. A test
// calls run_golden first, checks the exit code, and only then reads results() and the text
// outputs, which come from that run.
class ResultsTest : public TempDirTest {
protected:
    // build/quelt with the arguments, from the test's directory, QUELT_SEED unset.
    CliResult cli(const std::vector<std::string>& args) const { return run_cli(dir(), args); }

    // The golden configuration of a task folder and kind, with `edit` applied, run with the
    // golden seed.
    CliResult run_golden(const std::string& task, const std::string& kind,
                         const std::pair<std::string, std::string>& edit = {}) {
        // The kind is a folder name here and also the networkKind expected in the results, so the
        // two spellings must stay the same.
        const fs::path data = fs::path(QUELT_TEST_DATA) / task / "data" / kind;
        std::string text = read_file(data / "config.txt");
        if (!edit.first.empty()) text = replace_all(text, edit.first, edit.second);
        const fs::path config = write_config("config.txt", text, data);
        // expect_common_keys looks for this same seed in the results file; change both together.
        return cli({"--seed", "20240611", config.string()});
    }

    // Parses the file anew at each call, and throws if the text is not valid JSON, which fails the
    // calling test.
    Json results() const { return Json::parse(output("results-golden.json")); }
};

// What every results file holds, whatever the task.
void expect_common_keys(const Json& j, const std::string& task, const std::string& kind) {
    // at() throws on a missing key and so ends the test, while a wrong value only records a
    // failure and lets the remaining checks run.
    EXPECT_EQ(j.at("format"), 1);
    EXPECT_TRUE(j.at("version").is_string());
    EXPECT_EQ(j.at("runName"), "golden");
    EXPECT_EQ(j.at("task"), task);
    EXPECT_EQ(j.at("networkKind"), kind);
    EXPECT_EQ(j.at("seed"), 20240611u);
    // These small runs take the dense form unless the tests run with the sparse one forced.
    const char* forced = std::getenv("QUELT_FORM");
    // Any value of the variable other than "sparse", or none at all, leaves "dense" as the
    // expected form.
    EXPECT_EQ(j.at("networkForm"), forced != nullptr && std::string(forced) == "sparse" ? "sparse" : "dense");
    for (const char* key : {"runName", "outputDir", "samplerVariant", "task", "networkKind", "actorCount", "dyadMode",
                            "density", "observedPathA", "burnIn", "proposalCount", "sampleCount", "sampleInterval",
                            "subphaseCount", "initialGain", "multiplicationFactor", "phase3Steps", "estimationRuns",
                            "gofAfterEstimation"}) {
        EXPECT_TRUE(j.at("settings").contains(key)) << key;
    }
    // A float 0.1 widened to double is about 0.10000000149 and would not equal the double 0.1, so
    // this exact comparison fails if the setting is written that way.
    EXPECT_EQ(j.at("settings").at("initialGain"), 0.1);  // the float setting by its shortest form
    for (const char* key : {"config", "observedA", "observedB", "binary", "continuous", "categorical", "covariate"}) {
        EXPECT_TRUE(j.at("inputs").contains(key)) << key;
    }
    for (const Json& m : j.at("model")) {
        EXPECT_TRUE(m.at("kind") == "structural" || m.at("kind") == "alternating" || m.at("kind") == "family");
        // `lambda` must be null for structural and family terms and must hold a value for
        // alternating ones.
        EXPECT_EQ(m.at("lambda").is_null(), m.at("kind") != "alternating") << m.at("label");
    }
}

// The parameter is the network kind, used both to find the data folder and to choose the expected
// counts and names.
class GoldenResults : public ResultsTest, public ::testing::WithParamInterface<const char*> {};

// Takes the report and the console output as the reference and checks the JSON against them, then
// uses the checked JSON to test the verdict and the trace. Later sections rely on sizes asserted
// in earlier ones, so the order of the sections matters.
TEST_P(GoldenResults, EstimationResultsTraceAndVerdictHoldWhatTheReportHolds) {
    const std::string kind = GetParam();
    // `runs` only labels failures; the number of runs actually made is counted from the report's
    // headings further down.
    struct Case {
        int runs;
        std::pair<std::string, std::string> edit;
    } cases[] = {{1, {}}, {2, {"EstimationRuns 1", "EstimationRuns 2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runs);
        // Both cases write files of the same names, so the directory is emptied to keep the second
        // case from reading what the first one left.
        fs::remove_all(out_dir());
        fs::create_directories(out_dir());
        const CliResult r = run_golden("estimation", kind, c.edit);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Json j = results();
        expect_common_keys(j, "estimation", kind);
        const std::string report = output("estimation-golden.txt");
        const Json& e = j.at("estimation");

        // Runs: as many as the report's run blocks, each with the console's t-ratios.
        const int runs = count_of(report, "*STOCHASTIC APPROXIMATION RUN ");
        ASSERT_EQ(e.at("runsDone"), runs);
        ASSERT_EQ(e.at("runs").size(), static_cast<std::size_t>(runs));
        std::size_t from = 0;
        // Overwritten for each run, so after the loop it holds the last run's ratios, which the
        // parameter rows are compared with.
        std::vector<double> t;
        for (int k = 0; k < runs; ++k) {
            const Json& run = e.at("runs")[static_cast<std::size_t>(k)];
            EXPECT_EQ(run.at("run"), k + 1);
            // The console's t-statistics lines are taken in order, one per run. Stepping `from`
            // past each match below keeps the next search from finding the same line again.
            from = r.out.find("t-statistics: ", from);
            ASSERT_NE(from, std::string::npos);
            t = numbers_of(line_after(r.out, "t-statistics: ", from));
            ++from;
            double worst = 0.0;
            for (double x : t) worst = std::max(worst, std::fabs(x));
            // 5e-6 is half a unit of the fifth decimal, which allows for the rounding of the
            // console's figures.
            EXPECT_NEAR(num(run.at("maxAbsT")), worst, 5e-6);
            // The limit is inclusive and looks at the single worst parameter: ratios 0.02 and -0.1
            // count as converged, 0.02 and -0.11 do not.
            EXPECT_EQ(run.at("converged"), worst <= 0.1);
            EXPECT_FALSE(run.at("degenerate"));
            // A null time becomes NaN, and NaN >= 0.0 is false, so a phase without a time fails
            // here too.
            for (const char* phase : {"phase1", "phase2", "phase3"}) EXPECT_GE(num(run.at("seconds").at(phase)), 0.0);
        }
        // The estimation as a whole counts as converged when its last run did, whatever the
        // earlier runs gave.
        EXPECT_EQ(e.at("converged"), e.at("runs").back().at("converged"));

        // Parameters: the summary table of the last run, field by field.
        const std::vector<std::string> summary =
            block_after(report.substr(report.rfind("\nSUMMARY\n")), "Effects\tEstimates\tStdErr\tt-ratio\t", "");
        const Json& params = e.at("parameters");
        // Report, parameters and model must have equal lengths, since the loop below indexes all
        // three, and `t`, with the same i.
        ASSERT_EQ(summary.size(), params.size());
        ASSERT_EQ(params.size(), j.at("model").size());
        const std::size_t p = params.size();
        for (std::size_t i = 0; i < p; ++i) {
            const std::vector<std::string> f = tab_fields(summary[i]);
            ASSERT_GE(f.size(), 5u) << summary[i];
            const Json& row = params[i];
            EXPECT_EQ(row.at("reportLabel"), f[0]);
            EXPECT_EQ(row.at("label"), j.at("model")[i].at("label"));
            EXPECT_NEAR(num(row.at("observed")), std::stod(f[1]), printed_tolerance(f[1]));
            EXPECT_NEAR(num(row.at("estimate")), std::stod(f[2]), printed_tolerance(f[2]));
            EXPECT_NEAR(num(row.at("se")), std::stod(f[3]), printed_tolerance(f[3]));
            EXPECT_NEAR(num(row.at("t")), std::stod(f[4]), printed_tolerance(f[4]));
            EXPECT_NEAR(num(row.at("t")), t[i], 5e-6);
            // Compared exactly, as both numbers come from the same JSON file: after an estimation
            // the model's value is the final estimate.
            EXPECT_EQ(num(row.at("estimate")), num(j.at("model")[i].at("value")));
            // The covariance of the estimates is the matrix the standard errors come from.
            EXPECT_NEAR(std::sqrt(num(e.at("covariance")[i][i])), num(row.at("se")), 1e-12);
        }

        // The overall ratio, sqrt(d' S^-1 d), from the report's observed statistics and
        // phase-3 means of the last run and the covariance of the results file.
        const std::vector<double> obs = numbers_of(line_after(report, "original statistics:", report.rfind("*STOCHASTIC APPROXIMATION RUN ")));
        const std::vector<double> mean = numbers_of(line_after(report, "mean statistics in phase3:", report.rfind("*STOCHASTIC APPROXIMATION RUN ")));
        ASSERT_EQ(obs.size(), p);
        ASSERT_EQ(mean.size(), p);
        double q = 0.0;
        for (std::size_t a = 0; a < p; ++a) {
            // The covariance of the estimates takes the place of S^-1, so nothing is inverted
            // here. With one parameter, d = 0.2 and variance 0.25 give q = 0.2 * 0.25 * 0.2 = 0.01
            // and a ratio of 0.1.
            for (std::size_t b = 0; b < p; ++b) q += (mean[a] - obs[a]) * num(e.at("covariance")[a][b]) * (mean[b] - obs[b]);
        }
        const double ratio = num(e.at("runs").back().at("overallRatio"));
        // The tolerance is relative because the means and observed values were read from the
        // report's rounded figures, and their error carries over into q.
        EXPECT_NEAR(ratio, std::sqrt(q), 1e-3 * std::sqrt(q));
        EXPECT_GE(ratio + 1e-9, num(e.at("runs").back().at("maxAbsT")));  // the ratio bounds every |t|

        // The verdict: after the specified lines, one table with the report's figures.
        const std::size_t v = r.out.find("\n==== Estimation verdict ====\n");
        ASSERT_NE(v, std::string::npos) << r.out;
        // The last t-statistics line must come before the verdict, so the verdict closes the
        // estimation output and does not appear between runs.
        EXPECT_GT(v, r.out.rfind("t-statistics: "));
        const std::string verdict = r.out.substr(v);
        const bool converged = e.at("converged");
        // The verdict text starts with a newline, so the first newline from position 1 ends the
        // title line. Equal positions mean the outcome stands directly below the title, not merely
        // somewhere in the block.
        EXPECT_EQ(verdict.find(converged ? "\nConverged after " : "\nNot converged after "), verdict.find('\n', 1))
            << verdict;
        EXPECT_NE(verdict.find(runs == 1 ? " after 1 run " : " after 2 runs "), std::string::npos);
        // std::stod reads the leading number and ignores whatever follows it on the line; 5e-4 is
        // half a unit of the third decimal.
        EXPECT_NEAR(std::stod(line_after(verdict, "Largest |t|: ")), num(e.at("runs").back().at("maxAbsT")), 5e-4);
        EXPECT_NEAR(std::stod(line_after(verdict, "overall convergence ratio: ")), ratio, 5e-4);
        for (const std::string& line : split_lines(verdict)) {
            if (line.rfind("effect ", 0) == 0) {
                // Splitting on blanks breaks the two-word column titles, so "standard error" and
                // "MC error" each appear as two entries.
                EXPECT_EQ(split_words(line), (std::vector<std::string>{"effect", "observed", "estimate", "standard", "error",
                                                                       "t-ratio", "MC", "error", "ESS"}));
            }
        }
        const std::vector<std::string> lines = split_lines(verdict);
        const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("effect ", 0) == 0; });
        ASSERT_NE(header, lines.end());
        for (std::size_t i = 0; i < p; ++i) {
            // Six figures follow the label: observed, estimate, standard error, t-ratio, Monte
            // Carlo error and effective sample size. The rows stand directly below the header in
            // the order of the parameters.
            const std::vector<std::string> w = table_row(*(header + 1 + static_cast<long>(i)), 6);
            const std::vector<std::string> f = tab_fields(summary[i]);
            ASSERT_EQ(w.size(), 7u);
            // Compared as text, not as numbers: the verdict has to show the very digits the report
            // prints.
            EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 5),
                      (std::vector<std::string>{params[i].at("label").get<std::string>(), f[1], f[2], f[3], f[4]}));
            // The noise columns: the results file's Monte Carlo error and effective sample size.
            EXPECT_NEAR(std::stod(w[5]), num(params[i].at("mcError")), 5e-4);
            EXPECT_NEAR(std::stod(w[6]), num(params[i].at("ess")), 0.5);
        }
        // The advice must appear exactly when the estimation has not converged; an advice section
        // after convergence fails as well.
        EXPECT_EQ(verdict.find("What to change:") != std::string::npos, !converged);

        // The trace: the header, every phase-2 iteration and phase-3 step of every run.
        const std::vector<std::string> trace = split_lines(output("trace-golden.txt"));
        ASSERT_FALSE(trace.empty());
        std::string expectedHeader = "run\tphase\tsubphase\tstep";
        for (const Json& m : j.at("model")) {
            expectedHeader += '\t';
            expectedHeader += m.at("label").get<std::string>();
        }
        EXPECT_EQ(trace[0], expectedHeader);
        std::map<std::pair<int, int>, int> phase2;  // (run, subphase) -> rows
        std::map<int, int> phase3;                  // run -> rows
        std::map<int, std::vector<double>> phase3Sum;
        std::map<std::pair<int, int>, std::vector<double>> lastPhase2;
        for (std::size_t l = 1; l < trace.size(); ++l) {
            const std::vector<std::string> f = tab_fields(trace[l]);
            // Four leading columns, then one value for each parameter. The labels may hold blanks,
            // which is why header and rows are handled by tabs.
            ASSERT_EQ(f.size(), 4 + p) << trace[l];
            const int run = std::stoi(f[0]), phase = std::stoi(f[1]), sub = std::stoi(f[2]), step = std::stoi(f[3]);
            std::vector<double> values;
            for (std::size_t k = 4; k < f.size(); ++k) values.push_back(std::stod(f[k]));
            if (phase == 2) {
                // A new map entry starts at 0, so the first row of a subphase must be step 1 and
                // each later row one more. The counter ends as the number of rows, which is
                // compared with the report below.
                EXPECT_EQ(step, ++phase2[std::make_pair(run, sub)]);
                // Each row replaces the one before, leaving the last iterate of the subphase.
                lastPhase2[std::make_pair(run, sub)] = values;
            } else {
                // Rows of phase 2 and phase 3 are the only ones allowed, and phase 3 has no
                // subphases, so its column must be 0.
                ASSERT_EQ(phase, 3);
                EXPECT_EQ(sub, 0);
                EXPECT_EQ(step, ++phase3[run]);
                std::vector<double>& sum = phase3Sum[run];
                // Fills a new run's sums with zeros; for later rows the size is already p and
                // nothing changes.
                sum.resize(p, 0.0);
                for (std::size_t k = 0; k < p; ++k) sum[k] += values[k];
            }
        }
        const int n3 = j.at("settings").at("phase3Steps");
        const int subphases = j.at("settings").at("subphaseCount");
        std::size_t at = 0;
        for (int run = 1; run <= runs; ++run) {
            // operator[] gives 0 for a run without rows, so a missing run shows up as a wrong
            // count.
            EXPECT_EQ(phase3[run], n3);
            // Moves to this run's heading, so the searches below, which start at `at`, do not pick
            // up an earlier run's lines.
            at = report.find("*STOCHASTIC APPROXIMATION RUN " + std::to_string(run), at);
            for (int k = 0; k < subphases; ++k) {
                const std::string done = line_after(report, "Subphase " + std::to_string(k) + " has gone up to ", at);
                EXPECT_EQ(phase2[std::make_pair(run, k)], std::stoi(done));
            }
            // Subphase 0 keeps its last iterate: the last phase-2 row of it is the report's line.
            const std::vector<double> after0 = numbers_of(line_after(report, "Parameter after Subphase 0:", at));
            ASSERT_EQ(after0.size(), p);
            for (std::size_t k = 0; k < p; ++k) EXPECT_NEAR(lastPhase2[std::make_pair(run, 0)][k], after0[k], 5e-6 + 1e-9);
            const std::vector<double> mean3 = numbers_of(line_after(report, "mean statistics in phase3:", at));
            // The trace values are rounded too, so the tolerance adds a part that grows with the
            // mean to the half unit of the report's fifth decimal.
            for (std::size_t k = 0; k < p; ++k) EXPECT_NEAR(phase3Sum[run][k] / n3, mean3[k], 5e-6 + 1e-8 * std::fabs(mean3[k]));
        }
    }
}

// Checks each table row in the JSON against the report and collects the rows with large ratios on
// the way. That collected list is what the verdict is held to at the end.
TEST_P(GoldenResults, GoodnessOfFitResultsAndVerdictHoldTheReportsRows) {
    const std::string kind = GetParam();
    const CliResult r = run_golden("gof", kind);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = results();
    expect_common_keys(j, "gof", kind);
    const Json& g = j.at("gof");
    const std::string report = output("gof-golden.txt");
    const std::vector<std::string> table =
        block_after(report, "Statistics\tObsered\tMean\tStdDev\tt-ratio", "SAMPLE GEODESIC DISTRIBUTION");
    const std::size_t q = g.at("statistics").size();
    const std::size_t e = g.at("features").size();
    // The number of features depends on the kind alone; the number of model statistics comes from
    // the configuration.
    EXPECT_EQ(e, kind == "directed" ? 16u : 10u);
    ASSERT_EQ(table.size(), q + e);
    ASSERT_EQ(q, j.at("model").size());
    std::vector<std::string> flagged;
    for (std::size_t i = 0; i < q + e; ++i) {
        // The report prints model statistics and features in one table, while the JSON keeps two
        // lists. With q = 3, row 4 of the table is feature 1.
        const Json& row = i < q ? g.at("statistics")[i] : g.at("features")[i - q];
        const std::vector<std::string> f = tab_fields(table[i]);
        ASSERT_EQ(f.size(), 5u) << table[i];
        EXPECT_EQ(row.at("reportLabel"), f[0]);
        if (i < q) {
            EXPECT_EQ(row.at("label"), j.at("model")[i].at("label"));
        }
        EXPECT_NEAR(num(row.at("observed")), std::stod(f[1]), printed_tolerance(f[1]));
        EXPECT_NEAR(num(row.at("mean")), std::stod(f[2]), printed_tolerance(f[2]));
        EXPECT_NEAR(num(row.at("sd")), std::stod(f[3]), printed_tolerance(f[3]));
        // JSON has no infinities or NaN, so a ratio printed as one of these must be null in the
        // results file.
        if (f[4] == "inf" || f[4] == "-inf" || f[4] == "nan" || f[4] == "-nan") {
            EXPECT_TRUE(row.at("t").is_null());
        } else {
            EXPECT_NEAR(num(row.at("t")), std::stod(f[4]), printed_tolerance(f[4]));
        }
        // Strictly above 2, so a ratio of exactly 2 is not flagged, nor is one that is null. The
        // order is that of the table, and the final comparison depends on it.
        if (!row.at("t").is_null() && std::fabs(num(row.at("t"))) > 2.0) flagged.push_back(row.at("label"));
    }
    const int m = g.at("samples");
    EXPECT_EQ(m, j.at("settings").at("sampleCount"));
    ASSERT_EQ(g.at("simulated").size(), static_cast<std::size_t>(m));
    // The mean of the kept samples is the table's mean.
    for (std::size_t i = 0; i < q; ++i) {
        double sum = 0.0;
        for (const Json& sample : g.at("simulated")) sum += num(sample[i]);
        // The allowance grows with the mean for large statistics and stays at 1e-9 or more when
        // the mean is near zero.
        EXPECT_NEAR(sum / m, num(g.at("statistics")[i].at("mean")), 1e-9 * (1.0 + std::fabs(sum / m)));
    }
    ASSERT_EQ(g.at("simulatedFeatures").size(), static_cast<std::size_t>(m));
    EXPECT_EQ(g.at("simulatedFeatures")[0].size(), e);
    EXPECT_NEAR(num(g.at("accepted")), std::stod(line_after(report, "* Accepted ")), 0.5);

    // Distributions: the observed geodesic quartiles and the sample medians of the report.
    const std::vector<std::string> names =
        kind == "directed"
            ? std::vector<std::string>{"geodesicQuartilesA", "geodesicA", "inDegreeA", "outDegreeA",
                                       "geodesicQuartilesB", "geodesicB", "inDegreeB", "outDegreeB"}
            : std::vector<std::string>{"geodesicQuartilesA", "geodesicA", "degreeA",
                                       "geodesicQuartilesB", "geodesicB", "degreeB"};
    // Comparing the complete key list catches an extra distribution as well as a missing one.
    // Undirected networks have one degree distribution where directed ones have separate in- and
    // out-degrees.
    std::vector<std::string> present;
    for (const auto& [name, d] : g.at("distributions").items()) present.push_back(name);
    std::vector<std::string> sortedNames = names;
    std::sort(sortedNames.begin(), sortedNames.end());
    EXPECT_EQ(present, sortedNames);  // nlohmann::json keeps its keys sorted
    const int n = j.at("actorCount");
    for (const char* network : {"A", "B"}) {
        SCOPED_TRACE(network);
        const Json& quart = g.at("distributions").at(std::string("geodesicQuartiles") + network);
        const std::size_t section = report.find(std::string("SAMPLE GEODESIC DISTRIBUTION ") + network);
        ASSERT_NE(section, std::string::npos);
        // These are the report's own labels, and three of the four are the same text. The search
        // therefore starts at the heading of the quartile's block, which decides which line is
        // read.
        const char* observedLines[] = {"Observed first quartile geodesic: ", "Observed median geodesic: ",
                                       "Observed first quartile geodesic: ", "Observed first quartile geodesic: "};
        const char* medianLines[] = {"Median of sample G25s: ", "Median of sample G50s: ", "Median of sample G75s: ",
                                     "Median of sample G100s: "};
        const char* blocks[] = {"FIRST QUARTILES", "SECOND QUARTILES", "THIRD QUARTILES", "FOURTH QUARTILES"};
        for (std::size_t k = 0; k < 4; ++k) {
            // Searching from the network's section keeps B from reading the blocks printed for A.
            const std::size_t block = report.find(blocks[k], section);
            EXPECT_EQ(num(quart.at("observed")[k]), std::stod(line_after(report, observedLines[k], block)));
            std::vector<double> column;
            for (const Json& sample : quart.at("simulated")) column.push_back(num(sample[k]));
            ASSERT_EQ(column.size(), static_cast<std::size_t>(m));
            std::sort(column.begin(), column.end());
            // The report's median is one of the sorted values, not the mean of two: m = 100 gives
            // 50.5, cut to index 50. The min keeps m = 1 in range, where the index would be 1 but
            // only 0 exists.
            const std::size_t i50 = std::min<std::size_t>(static_cast<std::size_t>(0.5 * (m + 1)), m - 1);
            EXPECT_EQ(column[i50], std::stod(line_after(report, medianLines[k], block)));
        }
        // Every sample's geodesic distribution counts every ordered (directed) or unordered pair.
        const double pairs = kind == "directed" ? n * (n - 1.0) : n * (n - 1.0) / 2.0;
        // For 10 actors each sample must sum to 90 when directed and 45 when undirected. Pairs
        // with no path between them have to be counted somewhere in the distribution too, or the
        // sum falls short.
        for (const Json& sample : g.at("distributions").at(std::string("geodesic") + network).at("simulated")) {
            double total = 0.0;
            for (const Json& x : sample) total += num(x);
            EXPECT_EQ(total, pairs);
        }
    }

    // The verdict lists exactly the rows whose |t| exceeds 2.
    const std::size_t v = r.out.find("\n==== Goodness of fit ====\n");
    ASSERT_NE(v, std::string::npos) << r.out;
    const std::string verdict = r.out.substr(v);
    std::vector<std::string> listed;
    // True between the header line and the next empty line, so other text of the verdict is not
    // taken for table rows.
    bool inTable = false;
    for (const std::string& line : split_lines(verdict)) {
        if (line.rfind("statistic ", 0) == 0) {
            EXPECT_EQ(split_words(line),
                      (std::vector<std::string>{"statistic", "observed", "mean", "standard", "deviation", "t-ratio"}));
            inTable = true;
        } else if (inTable && line.empty()) {
            inTable = false;
        } else if (inTable) {
            // The label may hold blanks: the last four words are figures.
            const std::vector<std::string> w = table_row(line, 4);
            ASSERT_EQ(w.size(), 5u);
            listed.push_back(w[0]);
        }
    }
    // Checks the order as well as the labels. With nothing flagged, no row may be listed, whether
    // or not the table is printed.
    EXPECT_EQ(listed, flagged);
}

// Holds the JSON to the statistic file, the accept file and the console, then recomputes means and
// deviations from the samples to check the summary rows and the verdict.
TEST_P(GoldenResults, SimulationResultsAndVerdictHoldTheSamplesOfTheStatisticFile) {
    const std::string kind = GetParam();
    const CliResult r = run_golden("simulation", kind);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Json j = results();
    expect_common_keys(j, "simulation", kind);
    const Json& s = j.at("simulation");
    const std::size_t p = j.at("model").size();
    ASSERT_EQ(s.at("statistics").size(), p);

    // Every sample of the statistic file: its line after the header, the sample point first.
    const std::vector<std::string> lines = split_lines(output("simulation-golden.txt"));
    const int m = s.at("samples");
    // One header line and one line for each sample; any further line fails.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(m) + 1);
    ASSERT_EQ(s.at("values").size(), static_cast<std::size_t>(m));
    for (int c = 0; c < m; ++c) {
        const std::vector<std::string> w = split_words(lines[static_cast<std::size_t>(c) + 1]);
        ASSERT_EQ(w.size(), p + 1);
        for (std::size_t i = 0; i < p; ++i) {
            // The first word is the sample point, so statistic i stands in word i + 1.
            EXPECT_NEAR(num(s.at("values")[c][i]), std::stod(w[i + 1]), printed_tolerance(w[i + 1]));
        }
    }
    // The acceptance rates of the accept file and the console's total.
    const std::vector<std::string> accept = split_lines(output("accept-golden.txt"));
    // Two lines more than there are samples: the first line is skipped below, and one line follows
    // the last rate.
    ASSERT_EQ(accept.size(), static_cast<std::size_t>(m) + 2);
    for (int c = 0; c < m; ++c) {
        // The rate is the last word of its line, whatever columns come before it.
        const std::string rate = split_words(accept[static_cast<std::size_t>(c) + 1]).back();
        EXPECT_NEAR(num(s.at("acceptanceRates")[c]), std::stod(rate), printed_tolerance(rate));
    }
    EXPECT_EQ(num(s.at("accepted")), std::stod(line_after(r.out, "Accepted ")));

    // The verdict: the samples, the rate and every statistic's mean and standard deviation.
    const std::size_t v = r.out.find("\n==== Simulation ====\n");
    ASSERT_NE(v, std::string::npos) << r.out;
    const std::string verdict = r.out.substr(v);
    EXPECT_NE(verdict.find(std::to_string(m) + " samples, acceptance rate "), std::string::npos);
    const std::vector<std::string> vl = split_lines(verdict);
    const auto header = std::find_if(vl.begin(), vl.end(), [](const std::string& l) { return l.rfind("statistic ", 0) == 0; });
    ASSERT_NE(header, vl.end());
    EXPECT_EQ(split_words(*header), (std::vector<std::string>{"statistic", "mean", "standard", "deviation"}));
    for (std::size_t i = 0; i < p; ++i) {
        const Json& row = s.at("statistics")[i];
        double sum = 0.0, squares = 0.0;
        for (const Json& sample : s.at("values")) sum += num(sample[i]);
        // A second pass, because `sum` has to be complete before any deviation from the mean is
        // taken.
        for (const Json& sample : s.at("values")) squares += std::pow(num(sample[i]) - sum / m, 2);
        EXPECT_NEAR(num(row.at("mean")), sum / m, 1e-9 * (1.0 + std::fabs(sum / m)));
        // The divisor is m - 1: samples 1, 2 and 3 have mean 2 and squares 1 + 0 + 1 = 2, so the
        // deviation is sqrt(2 / 2) = 1. This needs at least two samples.
        EXPECT_NEAR(num(row.at("sd")), std::sqrt(squares / (m - 1)), 1e-9 * (1.0 + std::sqrt(squares)));
        const std::vector<std::string> w = table_row(*(header + 1 + static_cast<long>(i)), 2);
        char mean[64], sd[64];
        // The JSON value is formatted to three decimals and compared as text, so the verdict must
        // match digit for digit.
        std::snprintf(mean, sizeof mean, "%.3f", num(row.at("mean")));
        std::snprintf(sd, sizeof sd, "%.3f", num(row.at("sd")));
        EXPECT_EQ(w, (std::vector<std::string>{row.at("label").get<std::string>(), mean, sd}));
    }
}

// Each TEST_P above runs once for each kind. A further kind needs a data folder of that name under
// every task these tests use.
INSTANTIATE_TEST_SUITE_P(BothKinds, GoldenResults, ::testing::Values("directed", "undirected"));

// A run that ends with an error writes no results file; a task-4 header writes none either.
TEST_F(ResultsTest, NoResultsFileWithoutACompletedRun) {
    const fs::path task4 = write("task4.txt", "RunName t\nOutputDirectory " + out_dir().string() +
                                                  "\nSampler 0\nTask 4 2\nActors 10\nDyadMode 0\n");
    // This task ends with success although the configuration names no network files, so the exit
    // code alone does not tell that results were written.
    EXPECT_EQ(cli({task4.string()}).exitCode, 0);
    // Points the first network's path at a file that does not exist, so the run fails on its input
    // while the rest of the configuration stays as in the golden run.
    const fs::path missing = write_config("missing.txt", replace_all(read_file(fs::path(QUELT_TEST_DATA) / "estimation" / "data" / "directed" / "config.txt"), "@DATA@/networkA.txt", "@DIR@/none.txt"), fs::path(QUELT_TEST_DATA) / "estimation" / "data" / "directed");
    const CliResult r = cli({missing.string()});
    EXPECT_EQ(r.exitCode, 1);
    // The verdict titles are set between "====" marks, so their absence means no verdict was
    // printed for the failed run.
    EXPECT_EQ(r.out.find("===="), std::string::npos);
    // Checked after both runs, and for files of any name, not just the results file.
    EXPECT_TRUE(output_files().empty());
}

}  // namespace
