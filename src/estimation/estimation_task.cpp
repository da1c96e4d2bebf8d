#include "estimation/estimation_task.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "core/file_output.h"
#include "model/update_files.h"
#include "network/network_access.h"
#include "network/network_form.h"
#include "report/output_file.h"

namespace {

// A starting value of exactly 0 of the tie effect of a block becomes the log-odds of the
// observed density, ln(d / (1 - d)). An empty or complete network has no finite log-odds;
// its value then stays 0 rather than going into the run as an infinity, and the result is
// true so that the block's divergence warning can say so.
bool estimation_start_value(ParamVector& params, int slot, int offset, double density) {
    if (slot == -1) return false;
    double& value = params[static_cast<std::size_t>(offset + slot)];
    if (value != 0.0) return false;
    if (density > 0.0 && density < 1.0) {
        value = std::log(density / (1.0 - density));
        return false;
    }
    return true;
}

// An observed network with no tie, or with every tie, lies on the edge of what its
// statistics can reach: the likelihood grows without end as the block's parameters move
// off, so the estimates of its effects have no finite value and a run can end seemingly
// converged far out. The warning names the effects of the block in the model, and the
// tie effect whose starting value stayed 0; empty when the network is neither, or when the
// block has no effect in the model.
std::string estimation_divergence_warning(const Model& model, const AttributeData& data, Block block,
                                          double density, const std::string& path, const char* tieLabel,
                                          bool startStays) {
    if (density > 0.0 && density < 1.0) return {};
    std::string effects;
    for (const ParamEntry& e : param_layout(model)) {
        if (e.block != block) continue;
        if (!effects.empty()) effects += ", ";
        effects += param_entry_label(model, e, data);
    }
    if (effects.empty()) return {};
    std::string text = strprintf("observed network %c \"%s\" is %s: the estimates of its effects %s "
                                 "diverge (they have no finite value)",
                                 block == Block::A ? 'A' : 'B', path.c_str(),
                                 density <= 0.0 ? "empty" : "complete", effects.c_str());
    if (startStays) text += strprintf("; the starting value of %s stays 0", tieLabel);
    return text;
}

// The trace file of an estimation, open (truncated) from its first run to its last.
class TraceFile {
public:
    explicit TraceFile(std::string path) : path_(std::move(path)), file_(file_output_open(path_.c_str(), "w")) {
        if (file_ == nullptr) {
            throw RunError(strprintf("cannot open output file %s for writing: %s", path_.c_str(),
                                     std::strerror(errno)));
        }
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;
    ~TraceFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    std::FILE* get() const { return file_; }
    void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), file_); }
    void close() {
        std::FILE* f = file_;
        file_ = nullptr;
        const bool ok = std::ferror(f) == 0;
        if (std::fclose(f) != 0 || !ok) {
            throw RunError(strprintf("cannot write output file %s: %s", path_.c_str(), std::strerror(errno)));
        }
    }

private:
    std::string path_;
    std::FILE* file_;
};

}  // namespace

template <typename Net>
bool estimation_task_runs(const EstimationTask<Net>& task) {
    constexpr bool directed = kDirectedNet<Net>;
    const SamplerContext<Net>& sampler = task.sampler;
    Net& A = sampler.A;
    Net& B = sampler.B;
    std::vector<double>& cross = sampler.cross;
    const StatContext& ctx = sampler.stats;
    const Model& model = task.model;
    const ModelCounts& counts = model.counts;
    ParamVector& params = task.params;
    EstimationRun<Net> run{sampler, params, task.settings, task.estimationPath, task.console};
    run.chains = task.chains;
    const bool valuesGiven = std::any_of(params.begin(), params.end(), [](double v) { return v != 0.0; });

    const double densityA = network_density(A);
    const double densityB = network_density(B);
    // The tie effects, their labels, and the check of the runs' settings and dyad draws,
    // by kind.
    int tieA = -1, tieB = -1;
    if constexpr (directed) {
        tieA = model[DEff::ArcA].slot;
        tieB = model[DEff::ArcB].slot;
    } else {
        tieA = model[UEff::EdgeA].slot;
        tieB = model[UEff::EdgeB].slot;
    }
    const bool staysA = estimation_start_value(params, tieA, 0, densityA);
    const bool staysB = estimation_start_value(params, tieB, counts.nA(), densityB);
    if (task.runs > 0) {
        estimation_check(run);
    }
    task.checkMemory();
    // The automatic mode chooses its start, proposals per step and phase-3 length now.
    std::optional<AutoChoice> automatic;
    if (task.automatic && task.runs > 0) {
        automatic = estimation_auto_prepare(run, valuesGiven);
        task.console.print("%s", estimation_auto_text(*automatic).c_str());
    }
    std::vector<std::string> divergence;
    const char* const tieLabelA = directed ? "ArcA" : "EdgeA";
    const char* const tieLabelB = directed ? "ArcB" : "EdgeB";
    for (const std::string& w :
         {estimation_divergence_warning(model, task.data, Block::A, densityA, task.observedPathA, tieLabelA, staysA),
          estimation_divergence_warning(model, task.data, Block::B, densityB, task.observedPathB, tieLabelB,
                                        staysB)}) {
        if (w.empty()) continue;
        warn(w);
        divergence.push_back(w);
    }

    task.outputsBegin();
    report_write_file(task.estimationPath, FileMode::Append,
                      estimation_header(task.runName, run.settings, task.runs));

    task.startStatistics();
    // The saved copies, whole values of either form; a restore into the sampled networks
    // reuses their storage (vector assignment between equal sizes allocates nothing).
    const Net savedA = A;
    const Net savedB = B;
    const std::vector<double> savedCross = cross;

    // The results of the estimation, and its trace: rewritten by every estimation, one row
    // per phase-2 iteration and phase-3 step of every run.
    EstimationResults& results = task.results;
    results.runsAllowed = task.runs;
    results.automatic = automatic;
    results.observed.resize(static_cast<std::size_t>(counts.total()));
    estimation_gather_stats(counts, A.stats, B.stats, cross, results.observed);
    TraceFile traceFile(task.tracePath);
    {
        std::vector<std::string> labels;
        for (const ParamEntry& e : param_layout(model)) labels.push_back(param_entry_label(model, e, task.data));
        traceFile.write(estimation_trace_header(labels));
    }
    EstimationTrace trace{traceFile.get(), 0};
    EstimationRun<Net> thisRun = run;
    thisRun.trace = &trace;
    thisRun.progress = &task.progress;

    bool converged = false;
    for (int r = 1; r <= task.runs && !converged; ++r) {
        {
            // The progress line names the run and the time this run and those after it can take.
            const double n1 = thisRun.settings.proposalsPerStep > 0.0
                                  ? thisRun.settings.proposalsPerStep
                                  : estimation_proposals_per_step(A.n, task.multiplicationFactor,
                                                                  std::max(densityA, densityB));
            const double perRun = estimation_run_proposals(counts.total(), thisRun.settings, n1, thisRun.chains.count);
            task.progress.task(r, task.runs, perRun * (task.runs - r + 1));
        }
        report_write_file(task.estimationPath, FileMode::Append,
                          strprintf("*STOCHASTIC APPROXIMATION RUN %d\n\n", r));
        trace.run = r;
        thisRun.record = &results.runs.emplace_back();
        results.runsDone = r;
        if constexpr (directed) {
            converged = estimation_run(thisRun);
            A = savedA;
            B = savedB;
            digraph_cross_structural_stats(ctx, A, B, cross);
            if (counts.binaryAttributes > 0) digraph_binary_attribute_stats(ctx, A, B, cross);
            if (counts.continuousAttributes > 0) digraph_continuous_attribute_stats(ctx, A, B, cross);
            if (counts.categoricalAttributes > 0) digraph_categorical_attribute_stats(ctx, A, B, cross);
            if (counts.covariateNetworks > 0) digraph_covariate_stats(ctx, A, B, cross);
        } else {
            converged = estimation_run(thisRun);
            A = savedA;
            B = savedB;
            // The attribute and covariate entries of the cross-network vector come back from
            // the saved copy as well, or the next run would start from the statistics of the
            // last sampled pair.
            cross = savedCross;
            graph_cross_structural_stats(ctx, A, B, cross);
        }
        report_write_file(task.estimationPath, FileMode::Append, "\n\n");
        // The automatic mode starts a run after one that did not converge from a Newton
        // step on its phase-3 means.
        if (!converged && automatic && automatic->applied) {
            const EstimationRunRecord& last = results.runs.back();
            const bool moved = estimation_auto_newton_step(last, params);
            thisRun.settings.phase2FirstSubphase =
                automatic->pairCensus ? 0 : estimation_auto_first_subphase_after_step(thisRun.settings.subphaseCount,
                                                                                      moved, last.overallRatio);
        }
        for (const std::string& w : estimation_undefined_errors(*thisRun.record)) {
            warn(strprintf("estimation run %d: %s", r, w.c_str()));
        }
    }
    for (const std::string& w : divergence) {
        report_write_file(task.estimationPath, FileMode::Append, "WARNING: " + w + "\n");
    }
    traceFile.close();
    {
        std::error_code ec;
        const std::uintmax_t bytes = std::filesystem::file_size(task.tracePath, ec);
        results.traceBytes = ec ? NAN : static_cast<double>(bytes);
    }
    results.converged = converged;
    results.estimate = params;
    for (const ParamEntry& e : param_layout(model)) {
        results.labels.push_back(param_entry_label(model, e, task.data));
        results.blocks.push_back(e.block);
    }

    param_vector_copy_back(task.model, params);
    if constexpr (directed) {
        update_files_write_digraph(task.model, task.data);
    } else {
        update_files_write_graph(task.model, task.data);
    }
    return converged;
}

template bool estimation_task_runs(const EstimationTask<Graph>&);
template bool estimation_task_runs(const EstimationTask<Digraph>&);
template bool estimation_task_runs(const EstimationTask<SparseGraph>&);
template bool estimation_task_runs(const EstimationTask<SparseDigraph>&);
