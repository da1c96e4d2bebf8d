#include "run/results.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <nlohmann/json.hpp>

#include "core/file_output.h"
#include "estimation/mcmc_diagnostics.h"
#include "model/catalogue.h"
#include "core/console.h"
#include "core/parallel_rows.h"
#include "core/utf8.h"
#include "run/state.h"
#include "run/version.h"

namespace {

using Json = nlohmann::ordered_json;

// A number, or null when it is not finite.
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

// A single-precision setting by its shortest decimal form (0.1f as 0.1, not 0.100000001).
Json number(float x) {
    if (!std::isfinite(x)) return Json(nullptr);
    // Without a precision to_chars gives the fewest digits that read back as the same float, some
    // 15 characters at most, so 32 are enough and the result is not tested.
    std::string text(32, '\0');
    const auto r = std::to_chars(text.data(), text.data() + text.size(), x);
    text.resize(static_cast<std::size_t>(r.ptr - text.data()));
    // Reading the digits back as a double makes the JSON print the same short text; widening x
    // directly would carry its binary rounding along.
    return Json(std::stod(text));
}

Json numbers(const std::vector<double>& v) {
    Json out = Json::array();
    for (double x : v) out.push_back(number(x));
    return out;
}

// Rows of `columns` values each from a flat vector, row by row.
Json rows(const std::vector<double>& flat, std::size_t columns) {
    Json out = Json::array();
    // With no columns the loop below would never advance, since r grows by columns.
    if (columns == 0) return out;
    // Whole rows alone are taken: 7 values in 3 columns give two rows, and the seventh value is
    // dropped.
    for (std::size_t r = 0; r + columns <= flat.size(); r += columns) {
        Json row = Json::array();
        for (std::size_t c = 0; c < columns; ++c) row.push_back(number(flat[r + c]));
        out.push_back(std::move(row));
    }
    return out;
}

// The tables of sample values (up to millions of numbers) stay out of the document tree:
// the tree holds a placeholder string in a table's place, and the table's text, formed
// apart on the run's threads exactly as the tree would print it (results_table_text),
// takes the placeholder's place in the tree's text.
struct Tables {
    std::vector<ResultsTable> tables;
    // The placeholder of a new table: a text no document holds otherwise (a control
    // character, which the tree prints escaped, and the table's index).
    Json add(const ResultsTable& t) {
        tables.push_back(t);
        return Json(std::string("\x01quelt-table-") + std::to_string(tables.size() - 1));
    }
};

// Rows r0 .. r1 - 1 of a table's text, each at `indent` + 2 spaces, as the tree prints the
// elements of an array (the separator after every row but the table's last).
void table_rows(const ResultsTable& t, std::size_t r0, std::size_t r1, int indent, std::string& out) {
    const std::string element(static_cast<std::size_t>(indent) + 2, ' ');
    const std::string cell(static_cast<std::size_t>(indent) + 4, ' ');
    std::array<char, 64> digits{};
    auto put = [&](std::size_t r, std::size_t c) {
        const std::size_t i = r * t.rowStride + c * t.columnStride;
        const double x = i < t.size ? t.data[i] : NAN;
        if (!std::isfinite(x)) {
            out += "null";
            return;
        }
        // The library's own conversion, the one its tree prints numbers with.
        const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), x);
        out.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    };
    for (std::size_t r = r0; r < r1; ++r) {
        out += element;
        if (t.flat) {
            put(r, 0);
        } else if (t.columns == 0) {
            out += "[]";
        } else {
            out += "[\n";
            for (std::size_t c = 0; c < t.columns; ++c) {
                out += cell;
                put(r, c);
                out += c + 1 < t.columns ? ",\n" : "\n";
            }
            out += element;
            out += ']';
        }
        out += r + 1 < t.rows ? ",\n" : "\n";
    }
}

// A path as read, or null when the run reads none.
Json path(const std::string& p, bool used) { return used && !p.empty() ? Json(p) : Json(nullptr); }

// Every text of the document as UTF-8, which JSON must be: names and paths of Latin-1
// data are taken as Latin-1 (utf8_from_latin1_bytes). Returns the first text mended, as
// written, or nothing when every text was UTF-8 already.
std::optional<std::string> utf8_mend(Json& j) {
    std::optional<std::string> first;
    if (j.is_string()) {
        std::string& text = j.get_ref<std::string&>();
        if (!utf8_valid(text)) {
            text = utf8_from_latin1_bytes(text);
            first = text;
        }
    } else if (j.is_structured()) {
        for (Json& child : j) {
            std::optional<std::string> mended = utf8_mend(child);
            if (!first) first = std::move(mended);
        }
    }
    return first;
}

const char* block_name(Block b) { return b == Block::A ? "A" : b == Block::B ? "B" : "AB"; }

const char* task_name(const RunConfig& c) {
    switch (c.task) {
        case TaskKind::Simulation: return "simulation";
        case TaskKind::Estimation: return "estimation";
        case TaskKind::GoodnessOfFit: return "gof";
    }
    return "unknown";
}

Json settings_json(const RunConfig& c) {
    Json j;
    j["runName"] = c.runName;
    j["outputDir"] = c.outputDir;
    j["samplerVariant"] = c.samplerVariant;
    j["task"] = number_of(c.task);
    j["networkKind"] = number_of(c.networkKind);
    j["actorCount"] = c.actorCount;
    j["dyadMode"] = number_of(c.dyadMode);
    j["permittedPathA"] = c.permittedPathA;
    j["permittedPathB"] = c.permittedPathB;
    j["density"] = number(c.density);
    j["observedPathA"] = c.observedPathA;
    j["observedPathB"] = c.observedPathB;
    j["startPathA"] = c.startPathA;
    j["startPathB"] = c.startPathB;
    j["ignoredSwitch"] = c.ignoredSwitch;
    j["writeDegreeDistributions"] = c.writeDegreeDistributions;
    j["writeGeodesicDistributions"] = c.writeGeodesicDistributions;
    j["writeClustering"] = c.writeClustering;
    j["burnIn"] = number(c.burnIn);
    j["proposalCount"] = number(c.proposalCount);
    j["sampleCount"] = c.sampleCount;
    j["sampleInterval"] = c.sampleInterval;
    j["subphaseCount"] = c.subphaseCount;
    j["initialGain"] = number(c.initialGain);
    j["multiplicationFactor"] = c.multiplicationFactor;
    j["phase3Steps"] = c.phase3Steps;
    j["estimationRuns"] = c.estimationRuns;
    j["gofAfterEstimation"] = c.gofAfterEstimation;
    j["automatic"] = c.automatic;
    return j;
}

Json inputs_json(const RunState& s) {
    const RunConfig& c = s.config;
    const ModelCounts& n = s.model.counts;
    const bool observed = c.task != TaskKind::Simulation;
    Json j;
    j["config"] = s.configPath;
    j["observedA"] = path(c.observedPathA, observed);
    j["observedB"] = path(c.observedPathB, observed);
    j["startA"] = path(c.startPathA, !observed);
    j["startB"] = path(c.startPathB, !observed);
    j["binary"] = path(s.model.paths.binary, n.binaryAttributes > 0);
    j["continuous"] = path(s.model.paths.continuous, n.continuousAttributes > 0);
    j["categorical"] = path(s.model.paths.categorical, n.categoricalAttributes > 0);
    j["covariate"] = path(s.model.paths.covariate, n.covariateNetworks > 0);
    return j;
}

Json model_json(const std::vector<ResultsModelEntry>& model) {
    Json out = Json::array();
    for (const ResultsModelEntry& e : model) {
        Json j;
        j["label"] = e.label;
        j["block"] = block_name(e.block);
        j["kind"] = e.kind;
        j["value"] = number(e.value);
        j["lambda"] = e.lambda ? number(*e.lambda) : Json(nullptr);
        out.push_back(std::move(j));
    }
    return out;
}

// The record's values as a table of rows of `columns` numbers, row by row.
ResultsTable rows_table(const std::vector<double>& flat, std::size_t columns) {
    return {flat.data(), flat.size(), columns == 0 ? 0 : flat.size() / columns, columns, columns, 1, false};
}

Json simulation_json(const SimulationRecord& r, Tables& tables) {
    Json j;
    j["samples"] = r.samples;
    j["proposals"] = number(r.proposals);
    j["sampleInterval"] = r.interval;
    j["accepted"] = number(r.accepted);
    // The rate over the proposals of the sampled intervals, which the accepted total covers.
    const double counted = static_cast<double>(r.samples) * r.interval;
    j["acceptanceRate"] = counted > 0.0 ? number(r.accepted / counted) : Json(nullptr);
    Json stats = Json::array();
    for (std::size_t i = 0; i < r.labels.size(); ++i) {
        Json row;
        row["label"] = r.labels[i];
        row["mean"] = number(i < r.mean.size() ? r.mean[i] : NAN);
        row["sd"] = number(i < r.sd.size() ? r.sd[i] : NAN);
        stats.push_back(std::move(row));
    }
    j["statistics"] = std::move(stats);
    j["acceptanceRates"] =
        r.valuesKept ? tables.add({r.rates.data(), r.rates.size(), r.rates.size(), 1, 1, 1, true}) : Json(nullptr);
    j["values"] = r.valuesKept ? tables.add(rows_table(r.values, r.labels.size())) : Json(nullptr);
    return j;
}

Json labels_of(const std::vector<int>& positions, const std::vector<std::string>& labels) {
    Json out = Json::array();
    for (int p : positions) {
        const auto i = static_cast<std::size_t>(p);
        out.push_back(i < labels.size() ? labels[i] : std::string());
    }
    return out;
}

Json estimation_run_json(const EstimationRunRecord& r, int number1) {
    Json j;
    j["run"] = number1;
    j["converged"] = r.converged;
    j["degenerate"] = r.degenerate;
    // Why a degenerate run was: in words, and by statistic.
    j["degenerateReason"] = r.degenerate ? Json(r.degenerateReason) : Json(nullptr);
    j["notVarying"] = labels_of(r.degeneracy.notVarying, r.labels);
    Json dependent = Json::array();
    for (const std::vector<int>& group : r.degeneracy.dependent) dependent.push_back(labels_of(group, r.labels));
    j["dependent"] = std::move(dependent);
    j["maxAbsT"] = number(r.maxAbsT);
    j["overallRatio"] = number(r.overallRatio);
    Json sec;
    sec["phase1"] = number(r.seconds[0]);
    sec["phase2"] = number(r.seconds[1]);
    sec["phase3"] = number(r.seconds[2]);
    j["seconds"] = std::move(sec);
    j["phase3Steps"] = r.phase3Steps;
    j["proposalsPerStep"] = number(r.proposalsPerStep);
    j["phase2FirstSubphase"] = r.phase2FirstSubphase;
    return j;
}

// Lets a vector shorter than the label list be read without running past its end; number then
// turns the NAN into null.
double at(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : NAN; }

Json estimation_json(const EstimationResults& e) {
    Json j;
    j["converged"] = e.converged;
    j["runsDone"] = e.runsDone;
    j["traceBytes"] = number(e.traceBytes);
    Json runs = Json::array();
    for (std::size_t r = 0; r < e.runs.size(); ++r) runs.push_back(estimation_run_json(e.runs[r], static_cast<int>(r) + 1));
    j["runs"] = std::move(runs);
    // The parameters: the estimates, with the observed statistics, standard errors and
    // t-ratios of the last run's phase 3 (null when it had none).
    const EstimationRunRecord* last = e.runs.empty() ? nullptr : &e.runs.back();
    Json params = Json::array();
    for (std::size_t i = 0; i < e.labels.size(); ++i) {
        Json row;
        row["label"] = e.labels[i];
        row["block"] = block_name(i < e.blocks.size() ? e.blocks[i] : Block::A);
        row["reportLabel"] = last != nullptr && i < last->reportLabels.size() ? Json(last->reportLabels[i]) : Json(nullptr);
        row["observed"] = number(at(last != nullptr && !last->observed.empty() ? last->observed : e.observed, i));
        row["estimate"] = number(at(e.estimate, i));
        row["se"] = last != nullptr ? number(at(last->se, i)) : Json(nullptr);
        row["t"] = last != nullptr ? number(at(last->t, i)) : Json(nullptr);
        // The noise of the t-ratio: its Monte Carlo error, the effective sample size and the
        // autocorrelation time (in steps) of the statistic's phase-3 series.
        row["mcError"] = last != nullptr ? number(at(last->mcError, i)) : Json(nullptr);
        row["ess"] = last != nullptr ? number(at(last->ess, i)) : Json(nullptr);
        row["autocorrelationTime"] = last != nullptr ? number(at(last->autocorrelation, i)) : Json(nullptr);
        // The chains' agreement (R-hat), with two chains or more.
        row["rhat"] = last != nullptr && !last->rhat.empty() ? number(at(last->rhat, i)) : Json(nullptr);
        params.push_back(std::move(row));
    }
    j["parameters"] = std::move(params);
    // Whether a failed check is noise (every |t| within two Monte Carlo errors of the
    // limit) or distance; null after a converged or degenerate run.
    if (last != nullptr && !e.converged && !last->degenerate && !last->t.empty()) {
        j["failure"] = mcmc_failure_is_noise(last->t, last->mcError, kEstimationTLimit) ? "noise" : "distance";
    } else {
        j["failure"] = nullptr;
    }
    j["largestMcError"] = last != nullptr ? number(mcmc_largest_finite(last->mcError)) : Json(nullptr);
    if (e.automatic) {
        const AutoChoice& a = *e.automatic;
        Json aj;
        aj["applied"] = a.applied;
        aj["start"] = a.applied ? Json(a.start) : Json(nullptr);
        aj["tieNoTie"] = a.tieNoTie;
        aj["crossMoves"] = a.crossMoves;
        aj["reverseMoves"] = a.reverseMoves;
        // A pair-local model's steps: exact draws of the states of its pairs of actors.
        aj["steps"] = a.pairCensus ? "exact draws of the pairs' states" : "proposals";
        aj["pairs"] = a.pairCensus ? number(a.pairs) : Json(nullptr);
        aj["pairStates"] = a.pairCensus ? Json(a.pairStates) : Json(nullptr);
        aj["proposalsPerStep"] = number(a.proposalsPerStep);
        aj["autocorrelationProposals"] = number(a.autocorrelationProposals);
        aj["pilotProposals"] = number(a.pilotProposals);
        aj["pilotChains"] = a.pilotChains;
        aj["pilotDistance"] = a.pairCensus ? Json(nullptr) : number(a.pilotDistance);
        aj["phase2FirstSubphase"] = a.phase2FirstSubphase;
        aj["phase1Steps"] = a.phase1Steps;
        aj["phase2ProposalsPerStep"] = number(a.phase2ProposalsPerStep);
        aj["phase2LastProposalsPerStep"] = number(a.phase2LastProposalsPerStep);
        aj["mcErrorTarget"] = kAutoMcError;
        if (a.start == "pseudo-likelihood") {
            Json mj;
            mj["rows"] = a.mple.rows;
            mj["dyads"] = number(a.mple.dyads);
            mj["sampled"] = a.mple.sampled;
            mj["ridge"] = a.mple.ridge;
            mj["iterations"] = a.mple.iterations;
            mj["estimate"] = numbers(a.mple.theta);
            aj["mple"] = std::move(mj);
        } else {
            aj["mple"] = nullptr;
        }
        j["automatic"] = std::move(aj);
    } else {
        j["automatic"] = nullptr;
    }
    j["covariance"] = last != nullptr && !last->covariance.empty() ? rows(last->covariance, e.labels.size())
                                                                  : Json(nullptr);
    return j;
}

// Covers the rows from "from" up to but not including "to", with the same index into each vector
// of the record. A missing label gives an empty string here, where estimation_json gives null for
// a missing reportLabel.
Json gof_rows(const GofRecord& g, int from, int to) {
    Json out = Json::array();
    for (int r = from; r < to; ++r) {
        const auto i = static_cast<std::size_t>(r);
        Json row;
        row["label"] = i < g.labels.size() ? g.labels[i] : std::string();
        row["reportLabel"] = i < g.reportLabels.size() ? g.reportLabels[i] : std::string();
        row["observed"] = number(at(g.observed, i));
        row["mean"] = number(at(g.mean, i));
        row["sd"] = number(at(g.sd, i));
        row["t"] = number(at(g.t, i));
        out.push_back(std::move(row));
    }
    return out;
}

// Per sample, rows from .. to - 1 of the record's samples (row r of sample c at r x M + c).
ResultsTable gof_samples(const GofRecord& g, int from, int to) {
    const auto m = static_cast<std::size_t>(std::max(g.samples, 0));
    const auto first = static_cast<std::size_t>(from) * m;
    const double* data = g.values.data() + std::min(first, g.values.size());
    return {data, g.values.size() - std::min(first, g.values.size()), m, static_cast<std::size_t>(to - from), 1, m,
            false};
}

Json gof_json(const GofRecord& g, bool afterEstimation, Tables& tables) {
    Json j;
    j["samples"] = g.samples;
    j["proposals"] = number(g.proposals);
    j["accepted"] = number(g.accepted);
    j["acceptanceRate"] = g.proposals > 0.0 ? number(g.accepted / g.proposals) : Json(nullptr);
    j["afterEstimation"] = afterEstimation;
    const int q = g.statistics;
    const int e = g.statistics + g.features;
    j["statistics"] = gof_rows(g, 0, q);
    j["features"] = gof_rows(g, q, e);
    j["simulated"] = g.valuesKept ? tables.add(gof_samples(g, 0, q)) : Json(nullptr);
    j["simulatedFeatures"] = g.valuesKept ? tables.add(gof_samples(g, q, e)) : Json(nullptr);
    Json dists = Json::object();
    for (const GofDistribution& d : g.distributions) {
        Json dj;
        dj["observed"] = numbers(d.observed);
        dj["simulated"] =
            g.valuesKept ? tables.add(rows_table(d.simulated, static_cast<std::size_t>(d.length))) : Json(nullptr);
        dists[d.name] = std::move(dj);
    }
    j["distributions"] = std::move(dists);
    return j;
}

}  // namespace

const char* results_version() { return kQueltVersion; }

// The p-th value goes to the p-th entry of param_layout, so params has to be in that order. An
// entry beyond the end of params gets NAN, which is written as null.
std::vector<ResultsModelEntry> results_model_entries(const Model& model, const AttributeData& data,
                                                     const ParamVector& params) {
    const Catalogue& cat = catalogue(model.kind);
    std::vector<ResultsModelEntry> out;
    std::size_t p = 0;
    for (const ParamEntry& e : param_layout(model)) {
        ResultsModelEntry entry;
        entry.label = param_entry_label(model, e, data);
        entry.block = e.block;
        entry.value = p < params.size() ? params[p] : NAN;
        if (e.structural) {
            // The effect number indexes both the catalogue and the model's structural list, so the
            // two have to keep the same order. Lambda is set for alternating effects; for the
            // others it stays empty and is written as null.
            const bool alternating = cat.structural[static_cast<std::size_t>(e.effect)].alternating;
            entry.kind = alternating ? "alternating" : "structural";
            if (alternating) entry.lambda = model.structural[static_cast<std::size_t>(e.effect)].lambda;
        } else {
            entry.kind = "family";
        }
        out.push_back(std::move(entry));
        ++p;
    }
    return out;
}

std::optional<std::uint32_t> results_seed(const RunState& s) {
    return s.rng.base_seed();
}

namespace {

// The text of tables in order: literal pieces and parts of tables (jobs), the parts formed
// by up to `threads` - 1 helper threads taking them in turn (by the calling thread alone
// when there is one thread) while the calling thread hands every piece to emit(text) in
// order as soon as it is there; a part's text is freed once it has been handed on.
class TableText {
public:
    // Literal text next.
    void text(std::string piece) { items_.push_back({std::move(piece), kLiteral}); }
    // Table t at indentation `indent` next: in parts of about 2^14 numbers (some 300 kB of
    // text) each.
    void table(const ResultsTable& t, int indent) {
        if (t.rows == 0) {
            text("[]");
            return;
        }
        text("[\n");
        const std::size_t values = t.rows * std::max<std::size_t>(t.flat ? 1 : t.columns, 1);
        const std::size_t parts = std::max<std::size_t>(1, std::min(t.rows, values / 16384));
        for (std::size_t part = 0; part < parts; ++part) {
            items_.push_back({{}, jobs_.size()});
            jobs_.push_back({&t, indent, t.rows * part / parts, t.rows * (part + 1) / parts});
        }
        text(std::string(static_cast<std::size_t>(indent), ' ') + "]");
    }

    template <typename Emit>
    void emit(int threads, Emit&& emit) {
        if (threads <= 0) threads = parallel_thread_count();
        const std::size_t helpers = std::min(jobs_.size(), static_cast<std::size_t>(std::max(threads, 1) - 1));
        std::vector<std::string> done(jobs_.size());
        std::vector<char> ready(jobs_.size(), 0);
        std::vector<std::exception_ptr> failures(jobs_.size());
        std::mutex mutex;
        std::condition_variable formed;
        std::atomic<std::size_t> taken{0};
        std::atomic<bool> stop{false};
        auto work = [&] {
            for (std::size_t j = taken++; j < jobs_.size() && !stop; j = taken++) {
                std::string out;
                std::exception_ptr failure;
                try {
                    form(jobs_[j], out);
                } catch (...) {
                    failure = std::current_exception();
                }
                std::lock_guard<std::mutex> lock(mutex);
                done[j] = std::move(out);
                failures[j] = failure;
                ready[j] = 1;
                formed.notify_all();
            }
        };
        std::vector<std::thread> pool;
        // Every helper stops and is joined before the text is left, by failure or not.
        struct Join {
            std::vector<std::thread>& pool;
            std::atomic<bool>& stop;
            ~Join() {
                stop = true;
                for (std::thread& t : pool) t.join();
            }
        } join{pool, stop};
        for (std::size_t h = 0; h < helpers; ++h) pool.emplace_back(work);
        for (Item& item : items_) {
            if (item.job == kLiteral) {
                emit(item.text);
                continue;
            }
            std::string part;
            if (helpers == 0) {
                form(jobs_[item.job], part);
            } else {
                std::unique_lock<std::mutex> lock(mutex);
                formed.wait(lock, [&] { return ready[item.job] != 0; });
                if (failures[item.job]) std::rethrow_exception(failures[item.job]);
                part = std::move(done[item.job]);
            }
            emit(part);
        }
    }

private:
    static constexpr std::size_t kLiteral = static_cast<std::size_t>(-1);
    struct Item {
        std::string text;
        std::size_t job;
    };
    struct Job {
        const ResultsTable* table;
        int indent;
        std::size_t r0, r1;
    };
    static void form(const Job& job, std::string& out) {
        const ResultsTable& t = *job.table;
        const std::size_t perRow = t.flat ? 1 : std::max<std::size_t>(t.columns, 1);
        out.reserve((job.r1 - job.r0) * perRow * static_cast<std::size_t>(job.indent + 28));
        table_rows(t, job.r0, job.r1, job.indent, out);
    }
    std::vector<Item> items_;
    std::vector<Job> jobs_;
};

}  // namespace

std::vector<std::vector<std::string>> results_tables_text(const std::vector<ResultsTable>& tables,
                                                          const std::vector<int>& indents, int threads) {
    std::vector<std::vector<std::string>> texts(tables.size());
    for (std::size_t k = 0; k < tables.size(); ++k) {
        TableText text;
        text.table(tables[k], indents[k]);
        text.emit(threads, [&](const std::string& piece) { texts[k].push_back(piece); });
    }
    return texts;
}

std::vector<std::string> results_table_text(const ResultsTable& t, int indent, int threads) {
    return results_tables_text({t}, {indent}, threads).front();
}

namespace {

// The table as a tree, for a document whose text holds a placeholder more than once (a
// name or path that holds one: the tables then go into the tree itself).
Json table_json(const ResultsTable& t) {
    Json out = Json::array();
    for (std::size_t r = 0; r < t.rows; ++r) {
        auto value = [&](std::size_t c) {
            const std::size_t i = r * t.rowStride + c * t.columnStride;
            return number(i < t.size ? t.data[i] : NAN);
        };
        if (t.flat) {
            out.push_back(value(0));
            continue;
        }
        Json row = Json::array();
        for (std::size_t c = 0; c < t.columns; ++c) row.push_back(value(c));
        out.push_back(std::move(row));
    }
    return out;
}

// Puts the tables into the tree in place of their placeholders.
void tables_into_tree(Json& j, const Tables& tables) {
    if (j.is_string()) {
        const std::string& text = j.get_ref<const std::string&>();
        const std::string prefix = "\x01quelt-table-";
        if (text.rfind(prefix, 0) == 0) {
            const std::size_t k = std::stoul(text.substr(prefix.size()));
            if (k < tables.tables.size()) j = table_json(tables.tables[k]);
        }
    } else if (j.is_structured()) {
        for (Json& child : j) tables_into_tree(child, tables);
    }
}

}  // namespace

namespace {

// The results file's text, handed to emit(text) piece by piece in order.
template <typename Emit>
void results_json_emit(const RunState& s, Emit&& emit) {
    const RunConfig& c = s.config;
    const RunResults& r = s.results;
    Json j;
    j["format"] = 1;
    j["version"] = results_version();
    j["runName"] = c.runName;
    j["task"] = task_name(c);
    j["networkKind"] = c.directed() ? "directed" : "undirected";
    j["actorCount"] = c.actorCount;
    j["networkForm"] = network_form_name(s.form);
    const std::optional<std::uint32_t> seed = results_seed(s);
    j["seed"] = seed ? Json(*seed) : Json(nullptr);
    j["chains"] = r.chains;
    j["threads"] = r.threads;
    j["settings"] = settings_json(c);
    j["inputs"] = inputs_json(s);
    j["model"] = model_json(r.model);
    Tables tables;
    if (r.simulation) j["simulation"] = simulation_json(*r.simulation, tables);
    if (r.estimation) j["estimation"] = estimation_json(*r.estimation);
    if (r.gof) j["gof"] = gof_json(*r.gof, r.gofAfterEstimation, tables);
    if (const std::optional<std::string> mended = utf8_mend(j)) {
        warn(strprintf("results file \"%s\": text of the run that is not UTF-8 (first \"%s\", a name or a path "
                       "read from its files) is taken as Latin-1 and written as UTF-8",
                       s.names.results.c_str(), echo_token(*mended).c_str()));
    }
    // Keys are the file's own names; any byte a value could still hold is replaced rather
    // than ending the run at its last step.
    std::string text = j.dump(2, ' ', false, Json::error_handler_t::replace);
    // Every placeholder where the tree printed it, in the text's order; its table's text
    // goes there, indented as the line of its member.
    std::vector<std::pair<std::size_t, std::size_t>> places;  // (position, table)
    bool once = true;
    for (std::size_t k = 0; k < tables.tables.size() && once; ++k) {
        const std::string quoted = "\"\\u0001quelt-table-" + std::to_string(k) + "\"";
        const std::size_t at = text.find(quoted);
        once = at != std::string::npos && text.find(quoted, at + 1) == std::string::npos;
        places.emplace_back(at, k);
    }
    if (!once) {
        tables_into_tree(j, tables);
        emit(j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
        return;
    }
    std::sort(places.begin(), places.end());
    std::vector<int> indents(tables.tables.size(), 0);
    for (const auto& [at, k] : places) {
        const std::size_t line = text.rfind('\n', at);
        const std::size_t start = line == std::string::npos ? 0 : line + 1;
        indents[k] = static_cast<int>(text.find_first_not_of(' ', start) - start);
    }
    TableText out;
    std::size_t from = 0;
    for (const auto& [at, k] : places) {
        out.text(text.substr(from, at - from));
        out.table(tables.tables[k], indents[k]);
        from = text.find('"', at + 1) + 1;
    }
    out.text(text.substr(from) + "\n");
    out.emit(0, emit);
}

}  // namespace

std::vector<std::string> results_json_pieces(const RunState& s) {
    std::vector<std::string> pieces;
    results_json_emit(s, [&](const std::string& piece) { pieces.push_back(piece); });
    return pieces;
}

std::string results_json_text(const RunState& s) {
    std::string text;
    for (const std::string& piece : results_json_pieces(s)) text += piece;
    return text;
}

void results_write(const RunState& s) {
    // Written whole or not at all: into a temporary file beside it, renamed over it at the
    // end, so that a reader never meets half a file.
    const std::string& file = s.names.results;
    const std::string temporary = file + ".tmp";
    // A process whose runs write nothing (an MPI rank besides the first) leaves the files of
    // the one that does alone.
    if (!file_output_enabled()) {
        (void)results_json_pieces(s);
        return;
    }
    std::FILE* f = file_output_open(temporary.c_str(), "w");
    if (f == nullptr) {
        throw RunError(strprintf("cannot open output file %s for writing: %s", temporary.c_str(),
                                 std::strerror(errno)));
    }
    // The pieces are written as they are formed (the tables' parts by the other threads).
    bool written = true;
    try {
        results_json_emit(s, [&](const std::string& piece) {
            written = written && std::fwrite(piece.data(), 1, piece.size(), f) == piece.size();
        });
    } catch (...) {
        std::fclose(f);
        std::remove(temporary.c_str());
        throw;
    }
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        const int error = errno;
        std::remove(temporary.c_str());
        throw RunError(strprintf("cannot write output file %s: %s", file.c_str(), std::strerror(error)));
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        throw RunError(strprintf("cannot write output file %s: %s", file.c_str(), std::strerror(error)));
    }
}
