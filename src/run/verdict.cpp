/*
 * Runs a configured task through the driver and, when it succeeds, prints a closing summary of the
 * results on the run's console. run_with_verdict makes sure the driver has a RunResults record to
 * fill, then hands that record to verdict_text, which adds one block for each result present:
 * simulation, estimation, goodness of fit. The blocks turn numbers into lines of prose and a
 * Table, reading the record's vectors through at() so that a short or empty one yields NaN instead
 * of a read past its end. Nothing here changes the results; the limits named kVerdict... are
 * shared by the tests and the wording.
 */
#include "run/verdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/console.h"
#include "core/progress.h"
#include "estimation/mcmc_diagnostics.h"
#include "run/driver.h"

namespace {

// A table whose header names every column: the first column left-aligned, the others
// right-aligned, two blanks between columns.
class Table {
public:
    // The header becomes row 0, so text() can rely on rows_.front() and takes the number of
    // columns from it.
    explicit Table(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    std::string text() const {
        std::vector<std::size_t> width(rows_.front().size(), 0);
        for (const auto& row : rows_) {
            // Columns beyond the header are neither measured nor printed, and a row shorter than
            // the header simply ends early. Widths count bytes.
            for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) width[c] = std::max(width[c], row[c].size());
        }
        std::string out;
        for (const auto& row : rows_) {
            std::string line;
            for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) {
                // In a column of width 8, the cell "1.250" has pad 3: as a first column it is
                // followed by 3 blanks, as a later one it is preceded by 2 + 3 = 5. The blanks
                // left at the end of a line are trimmed below.
                const std::size_t pad = width[c] - row[c].size();
                if (c > 0) line.append(2 + pad, ' ');
                line += row[c];
                if (c == 0) line.append(pad, ' ');
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line;
            out += '\n';
        }
        return out;
    }

private:
    std::vector<std::vector<std::string>> rows_;
};

std::string fixed(double x) { return strprintf("%f", x); }
std::string three(double x) { return strprintf("%.3f", x); }
// NaN stands for a value the record does not hold. It passes through the formatting helpers
// without a special case: t_text turns it into "undefined", the others print it as a NaN.
double at(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : NAN; }

std::string runs_text(int n) { return strprintf("%d run%s", n, n == 1 ? "" : "s"); }

// A t-ratio of the tables: "%.3f", or "undefined" where the statistic did not vary (an
// infinite ratio, or a NaN one).
std::string t_text(double t) { return std::isfinite(t) ? three(t) : "undefined"; }

// The labels of `labels` at `positions`, "A, B and C".
std::string names_text(const std::vector<std::string>& labels, const std::vector<std::size_t>& positions) {
    std::string out;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        // The last separator is the word, the earlier ones commas: with two positions only k = 1
        // gets one, " and "; with three, k = 1 gets ", " and k = 2 gets " and ".
        if (k > 0) out += k + 1 == positions.size() ? " and " : ", ";
        out += positions[k] < labels.size() ? labels[positions[k]] : std::string("?");
    }
    return out;
}

// The statistics of the last run whose phase-3 t-ratio is undefined because they did not
// vary: an infinite ratio, or NaN where the mean stayed at the observation.
std::vector<std::size_t> unvarying_phase3(const EstimationRunRecord& last) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < last.t.size(); ++i) {
        const double t = last.t[i];
        // The equality is exact on purpose of the 0/0 case: no spread and no distance from the
        // observation. A mean or observation missing from the record is NaN, which equals nothing,
        // so a NaN ratio without those values is not reported as unvarying.
        if (std::isinf(t) || (std::isnan(t) && at(last.mean, i) == at(last.observed, i))) out.push_back(i);
    }
    return out;
}

// The command that starts a next estimation from the estimates of this one.
std::string from_results_command(const RunResults& r) {
    const RunConfig& c = r.config;
    return strprintf("quelt init --task estimation --kind %s --from-results %s --output-dir %s -o next.txt",
                     c.directed() ? "directed" : "undirected", shell_word(r.resultsPath).c_str(),
                     shell_word(c.outputDir).c_str());
}

// Writes the outcome, the convergence figures, the reason a check failed, the table of effects
// and, without convergence, the advice. Most parts after the outcome depend on whether the last
// run was degenerate, since such a run has no phase 3 to report.
std::string estimation_block(const RunResults& r, const EstimationResults& e) {
    const RunConfig& c = r.config;
    std::string text = "\n==== Estimation verdict ====\n";
    // This branch must return before e.runs.back() below, which is undefined on an empty vector.
    // The code after it relies on runsDone above 0 meaning that runs holds at least one record.
    if (e.runsDone == 0) {
        text += strprintf("No estimation run was done (estimationRuns is %d); the update files hold the "
                          "starting values.\n",
                          c.estimationRuns);
        if (!e.labels.empty()) {
            text += "\n";
            Table table({"effect", "observed", "starting value"});
            for (std::size_t i = 0; i < e.labels.size(); ++i) {
                table.add({e.labels[i], fixed(at(e.observed, i)), fixed(at(e.estimate, i))});
            }
            text += table.text();
        }
        return text;
    }
    const EstimationRunRecord& last = e.runs.back();
    // Both choices live in e, so the reference copies nothing and stays valid for the whole
    // function.
    const std::vector<double>& observed = last.observed.empty() ? e.observed : last.observed;
    if (e.converged) {
        text += strprintf("Converged after %s (at most %d): every |t| is at most %.1f.\n",
                          runs_text(e.runsDone).c_str(), c.estimationRuns, kVerdictTLimit);
    } else {
        text += strprintf("Not converged after %s (at most %d)%s.\n", runs_text(e.runsDone).c_str(),
                          c.estimationRuns,
                          last.degenerate ? "; the last run ended with a degenerate model" : "");
    }
    if (last.degenerate) {
        text += "Degenerate model: " + (last.degenerateReason.empty() ? std::string("no reason recorded")
                                                                      : last.degenerateReason) + ".\n";
    }
    const std::vector<std::size_t> flat = unvarying_phase3(last);
    if (last.degenerate) {
        text += "No t-ratios: the last run ended before phase 3.\n";
    } else {
        // The strings made by three() live until the end of this full expression, so their c_str()
        // pointers hold during the call. Storing such a pointer in a variable first would leave it
        // dangling.
        text += strprintf("Largest |t|: %s (limit %.1f)    overall convergence ratio: %s (criterion: "
                          "below %.2f)\n",
                          std::isfinite(last.maxAbsT) ? three(last.maxAbsT).c_str() : "undefined (no variation)",
                          kVerdictTLimit,
                          std::isfinite(last.overallRatio) ? three(last.overallRatio).c_str() : "undefined",
                          kVerdictRatioLimit);
    }
    if (!flat.empty()) {
        text += strprintf("t-ratio undefined (no variation): %s did not vary in phase 3.\n",
                          names_text(e.labels, flat).c_str());
    }
    // Convergence can be reached on the t-ratios while the overall ratio is still too large. The
    // negated comparison is also true for a NaN ratio, so an undefined one gets the caution too;
    // writing it as >= would lose that case.
    if (e.converged && !(last.overallRatio < kVerdictRatioLimit)) {
        text += strprintf("Every |t| is within its limit, but the overall ratio is not below %.2f: the\n"
                          "estimates may still move together; another run would settle them.\n",
                          kVerdictRatioLimit);
    }
    // The noise of the check: the Monte Carlo error of every t-ratio, sqrt(tau / N3).
    const double worstError = mcmc_largest_finite(last.mcError);
    if (!last.degenerate && std::isfinite(worstError)) {
        double leastEss = NAN;
        for (double v : last.ess) {
            // The NaN start makes the first finite value win, because v >= NaN is false. With 120,
            // 80, 200 the minimum goes from NaN to 120, to 80, and stays there.
            if (std::isfinite(v) && !(v >= leastEss)) leastEss = v;
        }
        text += strprintf("Largest Monte Carlo error of a t-ratio: %.3f over %d phase-3 steps (smallest effective "
                          "sample size %.0f)\n",
                          worstError, last.phase3Steps, leastEss);
    }
    const double worstRhat = mcmc_largest_finite(last.rhat);
    if (!last.degenerate && std::isfinite(worstRhat)) {
        text += strprintf("Largest R-hat over the %d chains: %.3f (near 1 when the chains agree)\n", last.chains,
                          worstRhat);
    }
    if (!e.converged && !last.degenerate && !last.t.empty()) {
        // Tells a failure that chance could explain from one that it could not, by setting the
        // distance of the t-ratios beyond the limit against their Monte Carlo errors. It is asked
        // only when phase 3 left t-ratios to judge.
        if (mcmc_failure_is_noise(last.t, last.mcError, kVerdictTLimit)) {
            text += strprintf("The check failed by noise: every |t| lies within two Monte Carlo errors of its limit\n"
                              "%.1f, as a run at the solution could give; a longer phase 3 would settle it.\n",
                              kVerdictTLimit);
        } else {
            text += "The check failed by distance: some |t| lies beyond its limit by more than two Monte Carlo\n"
                    "errors; the estimates are not yet at the solution.\n";
        }
    }
    text += "\n";
    // The same two flags, noise and chains, decide the header cells and the row cells. They must
    // stay in step and in the same order, or values would land under the wrong heading or be
    // dropped by the Table.
    const bool noise = !last.mcError.empty();
    std::vector<std::string> header = {"effect", "observed", "estimate", "standard error", "t-ratio"};
    if (noise) {
        header.push_back("MC error");
        header.push_back("ESS");
    }
    const bool chains = !last.rhat.empty();
    if (chains) header.push_back("R-hat");
    Table table(header);
    for (std::size_t i = 0; i < e.labels.size(); ++i) {
        // After a degenerate last run the phase-3 columns show "-", while the observed value and
        // the estimate are still printed.
        const bool phase3 = !last.degenerate;
        std::vector<std::string> row = {e.labels[i], fixed(at(observed, i)), fixed(at(e.estimate, i)),
                                        phase3 ? fixed(at(last.se, i)) : std::string("-"),
                                        phase3 ? t_text(at(last.t, i)) : std::string("-")};
        if (noise) {
            row.push_back(phase3 ? three(at(last.mcError, i)) : std::string("-"));
            row.push_back(phase3 ? strprintf("%.0f", at(last.ess, i)) : std::string("-"));
        }
        if (chains) row.push_back(phase3 ? three(at(last.rhat, i)) : std::string("-"));
        table.add(std::move(row));
    }
    text += table.text();
    if (!e.converged) {
        text += "\nWhat to change:\n";
        if (!r.config.automatic && !last.degenerate) {
            text += "  - the automatic mode: a last line \"Automatic 1\" in the configuration (quelt init\n"
                    "    writes it unless settings are given) chooses the start, steps and phase 3 itself\n";
        }
        if (last.degenerate) {
            text += "  - the model is degenerate: take out effects that say the same as others or never\n"
                    "    change (see above)\n";
        }
        text += strprintf("  - more runs: estimationRuns is %d (quelt init --runs N); each run goes on from\n"
                          "    the values the last one left\n",
                          c.estimationRuns);
        text += strprintf("  - a larger multiplication factor: multiplicationFactor is %d (quelt init\n"
                          "    --multiplication-factor C; 10 suits small networks): more proposals per step\n",
                          c.multiplicationFactor);
        text += "  - fewer effects: a smaller model converges more easily\n";
        // The restart command is offered only when the last run was not degenerate; it reads this
        // run's results file.
        if (!last.degenerate) {
            text += "  - go on from these estimates, with further options as above:\n    " + from_results_command(r) +
                    "\n";
        }
    }
    return text;
}

// Rows 0 to g.statistics - 1 are the statistics and the g.features rows after them the further
// features. Only rows that stand out are listed; the summary line counts them against the totals.
std::string gof_block(const GofRecord& g, bool afterEstimation) {
    std::string text = afterEstimation ? "\n==== Goodness of fit of every effect ====\n" : "\n==== Goodness of fit ====\n";
    const int rows = g.statistics + g.features;
    Table table({"statistic", "observed", "mean", "standard deviation", "t-ratio"});
    int statistics = 0;
    int features = 0;
    std::vector<std::size_t> flat;  // rows whose samples did not vary, away from the observation
    for (int r = 0; r < rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const double t = at(g.t, i);
        // Infinity has to be tested first, since it would also pass the limit test and be counted
        // as a large ratio. The negated comparison below skips a NaN ratio along with the small
        // ones.
        if (std::isinf(t)) {
            flat.push_back(i);
        } else if (!(std::fabs(t) > kVerdictGofLimit)) {
            continue;
        } else {
            (r < g.statistics ? statistics : features) += 1;
        }
        table.add({i < g.labels.size() ? g.labels[i] : std::string(), three(at(g.observed, i)),
                   three(at(g.mean, i)), three(at(g.sd, i)), t_text(t)});
    }
    text += strprintf("%d sample%s; |t| above %.0f: %d of %d statistics, %d of %d further features.\n", g.samples,
                      g.samples == 1 ? "" : "s", kVerdictGofLimit, statistics, g.statistics, features, g.features);
    if (!flat.empty()) {
        text += strprintf("t-ratio undefined (no variation): %zu row%s, whose simulated values did not vary%s.\n",
                          flat.size(), flat.size() == 1 ? "" : "s",
                          g.samples < 2 ? " (one sample has no standard deviation: take more samples)" : "");
    }
    // The unvarying rows count here as well, so a table holding nothing but them is still printed.
    if (statistics + features + static_cast<int>(flat.size()) > 0) {
        text += '\n';
        text += table.text();
    } else {
        text += "Every statistic and further feature lies within 2 standard deviations of the simulated mean.\n";
    }
    return text;
}

std::string simulation_block(const SimulationRecord& s) {
    std::string text = "\n==== Simulation ====\n";
    // The number of steps between the first and last sample count, as a double so that the product
    // cannot overflow an int. With 1000 samples at interval 500 and 125000 accepted, the rate is
    // 125000 / 500000 = 0.2500; with no steps it prints as 0.
    const double counted = static_cast<double>(s.samples) * s.interval;
    text += strprintf("%d samples, acceptance rate %.4f.\n", s.samples, counted > 0.0 ? s.accepted / counted : 0.0);
    if (s.labels.empty()) return text;
    text += "\n";
    Table table({"statistic", "mean", "standard deviation"});
    for (std::size_t i = 0; i < s.labels.size(); ++i) table.add({s.labels[i], three(at(s.mean, i)), three(at(s.sd, i))});
    text += table.text();
    return text;
}

}  // namespace

std::string verdict_text(const RunResults& r) {
    if (!r.done) return "";
    std::string text;
    if (r.simulation) text += simulation_block(*r.simulation);
    if (r.estimation) text += estimation_block(r, *r.estimation);
    if (r.gof) text += gof_block(*r.gof, r.gofAfterEstimation);
    // A finished run that left no record gives an empty text, without a lone line of result paths.
    if (text.empty()) return text;
    text += "\nResults: ";
    text += r.resultsPath;
    if (!r.tracePath.empty()) {
        text += "; trace: ";
        text += r.tracePath;
    }
    text += "\n";
    return text;
}

int run_with_verdict(const std::string& path, RunOptions options) {
    RunResults own;
    // The driver writes through this pointer, so own must outlive both the run and verdict_text. A
    // caller that supplies its own record keeps the results after the return; options is a copy,
    // so the caller's settings stay as they were.
    if (options.results == nullptr) options.results = &own;
    options.progress = options.progress && ProgressLine::is_terminal(stderr);
    const int status = run_driver(path, options);
    if (status == 0) {
        const std::string text = verdict_text(*options.results);
        // Written by length and not as a format string, so a "%" in a label or path comes out
        // unchanged. A run with a nonzero status prints no verdict, and its status goes back to
        // the caller either way.
        std::fwrite(text.data(), 1, text.size(), options.console);
        std::fflush(options.console);
    }
    return status;
}
