#pragma once
// The loop of an estimation task over its runs, from the observed networks to the update
// files: the starting values of the tie effects, the checks made before anything is
// written, the automatic mode's choices, the report header, the trace, every stochastic
// approximation run from the saved observed networks, and the record of the estimation.
//
// The run that holds the task passes in what the loop works on and the run-level steps it
// calls at their points (EstimationTask); this layer knows nothing of the run's state or
// configuration file.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/progress.h"
#include "estimation/auto_settings.h"
#include "estimation/estimation.h"
#include "model/model.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "sampler/chains.h"
#include "sampler/sampler.h"

// The estimation as a whole: every run's record and the outcome.
struct EstimationResults {
    int runsAllowed = 0;     // estimationRuns
    int runsDone = 0;
    bool converged = false;  // the last run converged
    std::vector<EstimationRunRecord> runs;
    std::optional<AutoChoice> automatic;  // the automatic mode's choices, when asked for
    // The estimates (the parameter vector the estimation ended with), per parameter.
    std::vector<double> estimate;
    // The observed statistics, per parameter: known from the start, also when no run
    // reached phase 3 (a degenerate model, estimationRuns 0).
    std::vector<double> observed;
    // The size of the trace file the estimation wrote, so that a reader can tell it from the
    // trace of another run.
    double traceBytes = 0.0;
    std::vector<std::string> labels;
    std::vector<Block> blocks;
};

// Everything the loop works on. `sampler` is over the observed networks A and B (their
// statistics not yet computed) and the run's cross-network vector; `params` is the vector
// behind sampler.stats.params, the starting values on entry and the estimates on return.
template <typename Net>
struct EstimationTask {
    const SamplerContext<Net>& sampler;
    Model& model;
    const AttributeData& data;
    ParamVector& params;
    EstimationSettings settings;
    int runs = 0;                   // estimationRuns: the runs allowed
    bool automatic = false;         // the automatic mode chooses the settings of the runs
    int multiplicationFactor = 0;   // the configuration's, for the progress line's estimate
    std::string runName;
    std::string observedPathA;      // the observed networks' files, named by the warnings
    std::string observedPathB;
    std::string estimationPath;     // the report, appended
    std::string tracePath;          // the trace, truncated
    Console& console;
    ProgressLine& progress;
    ChainSettings chains;
    EstimationResults& results;     // filled as the estimation goes
    // The run-level steps: a check that throws RunError when phase 3 cannot keep its
    // statistics (before anything is written); the start of the run's outputs (right
    // before the first file is written); the statistics of the observed networks, with what
    // their kind reports of them (after the report header).
    std::function<void()> checkMemory;
    std::function<void()> outputsBegin;
    std::function<void()> startStatistics;
};

// The estimation; true when the last run converged. The runs stop at the first that
// converges. Every run starts from the observed networks and their statistics (saved
// copies of A, B and the cross-network vector); the estimates are copied back into the
// model, whose update files are written to the working directory. Throws RunError when a
// check refuses the settings or a file cannot be opened or written.
template <typename Net>
bool estimation_task_runs(const EstimationTask<Net>& task);

extern template bool estimation_task_runs(const EstimationTask<Graph>&);
extern template bool estimation_task_runs(const EstimationTask<Digraph>&);
extern template bool estimation_task_runs(const EstimationTask<SparseGraph>&);
extern template bool estimation_task_runs(const EstimationTask<SparseDigraph>&);
