#include "run/verdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/console.h"
#include "core/progress.h"
#include "run/driver.h"

namespace {

// A table whose header names every column: the first column left-aligned, the others
// right-aligned, two blanks between columns.
class Table {
public:
    explicit Table(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    std::string text() const {
        std::vector<std::size_t> width(rows_.front().size(), 0);
        for (const auto& row : rows_) {
            for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) width[c] = std::max(width[c], row[c].size());
        }
        std::string out;
        for (const auto& row : rows_) {
            std::string line;
            for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) {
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
double at(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : NAN; }

std::string runs_text(int n) { return strprintf("%d run%s", n, n == 1 ? "" : "s"); }

std::string estimation_block(const RunResults& r, const EstimationResults& e) {
    const RunConfig& c = r.config;
    std::string text = "\n==== Estimation verdict ====\n";
    if (e.runsDone == 0) {
        text += strprintf("No estimation run was done (estimationRuns is %d); the update files hold the "
                          "starting values.\n",
                          c.estimationRuns);
        return text;
    }
    const EstimationRunRecord& last = e.runs.back();
    if (e.converged) {
        text += strprintf("Converged after %s (at most %d): every |t| is at most %.1f.\n",
                          runs_text(e.runsDone).c_str(), c.estimationRuns, kVerdictTLimit);
    } else {
        text += strprintf("Not converged after %s (at most %d)%s.\n", runs_text(e.runsDone).c_str(),
                          c.estimationRuns,
                          last.degenerate ? "; the last run ended with a degenerate model" : "");
    }
    text += strprintf("Largest |t|: %.3f (limit %.1f)    overall convergence ratio: %.3f (criterion: "
                      "below %.2f)\n",
                      last.maxAbsT, kVerdictTLimit, last.overallRatio, kVerdictRatioLimit);
    if (e.converged && !(last.overallRatio < kVerdictRatioLimit)) {
        text += strprintf("Every |t| is within its limit, but the overall ratio is not below %.2f: the\n"
                          "estimates may still move together; another run would settle them.\n",
                          kVerdictRatioLimit);
    }
    text += "\n";
    Table table({"effect", "observed", "estimate", "standard error", "t-ratio"});
    for (std::size_t i = 0; i < e.labels.size(); ++i) {
        table.add({e.labels[i], fixed(at(last.observed, i)), fixed(at(e.estimate, i)), fixed(at(last.se, i)),
                   three(at(last.t, i))});
    }
    text += table.text();
    if (!e.converged) {
        text += "\nWhat to change:\n";
        if (last.degenerate) {
            text += "  - the model is degenerate: a statistic did not vary or statistics depend on each\n"
                    "    other; take out effects that say the same as others or never change\n";
        }
        text += strprintf("  - more runs: estimationRuns is %d (quelt init --runs N); each run goes on from\n"
                          "    the values the last one left\n",
                          c.estimationRuns);
        text += strprintf("  - a larger multiplication factor: multiplicationFactor is %d (quelt init\n"
                          "    --multiplication-factor C; 10 suits small networks): more proposals per step\n",
                          c.multiplicationFactor);
        text += "  - fewer effects: a smaller model converges more easily\n";
    }
    return text;
}

std::string gof_block(const GofRecord& g, bool afterEstimation) {
    std::string text = afterEstimation ? "\n==== Goodness of fit of every effect ====\n" : "\n==== Goodness of fit ====\n";
    const int rows = g.statistics + g.features;
    Table table({"statistic", "observed", "mean", "standard deviation", "t-ratio"});
    int statistics = 0;
    int features = 0;
    for (int r = 0; r < rows; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const double t = at(g.t, i);
        if (!(std::fabs(t) > kVerdictGofLimit)) continue;
        (r < g.statistics ? statistics : features) += 1;
        table.add({i < g.labels.size() ? g.labels[i] : std::string(), three(at(g.observed, i)),
                   three(at(g.mean, i)), three(at(g.sd, i)), three(t)});
    }
    text += strprintf("%d samples; |t| above %.0f: %d of %d statistics, %d of %d further features.\n",
                      g.samples, kVerdictGofLimit, statistics, g.statistics, features, g.features);
    if (statistics + features > 0) {
        text += '\n';
        text += table.text();
    } else {
        text += "Every statistic and further feature lies within 2 standard deviations of the simulated mean.\n";
    }
    return text;
}

std::string simulation_block(const SimulationRecord& s) {
    std::string text = "\n==== Simulation ====\n";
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
    RunResults results;
    options.results = &results;
    options.progress = ProgressLine::is_terminal(stderr);
    const int status = run_driver(path, options);
    if (status == 0) {
        const std::string text = verdict_text(results);
        std::fwrite(text.data(), 1, text.size(), options.console);
        std::fflush(options.console);
    }
    return status;
}
