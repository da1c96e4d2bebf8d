#pragma once
// The results of one run as numbers, for programs that read them: the record a run fills as
// it goes (RunResults, part of the run's state) and the file results-<runName>.json that
// every completed run writes from it into the output directory. The command-line program
// also prints its closing verdict from the record (run/verdict.h).
//
// The file is rewritten whole by every run that completes: it describes that run only. A
// run that ends with an error writes none (an older file of the same run name stays). A
// number that is not finite is written as null. The keys, in file order:
//
//   format 1, version, runName, task ("simulation", "estimation", "gof"), networkKind
//   ("directed", "undirected"), actorCount, seed (the base seed S of the run: the fixed
//   seed, else the clock's reading at the first reseeding point; null when the run drew
//   nothing), chains (K, the independent chains the samplers drew from; the results
//   depend on the seed and K), threads (the threads that ran them), settings (every
//   RunConfig field by its name), inputs (config, observedA, observedB, binary,
//   continuous, categorical, covariate: the paths as read, null where the run reads none),
//   model (per parameter: label, block, kind, value, lambda), and by task one or two of
//   simulation, estimation, gof.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "estimation/auto_settings.h"
#include "estimation/estimation.h"
#include "estimation/estimation_task.h"
#include "gof/gof.h"
#include "model/model.h"
#include "run/config.h"
#include "simulation/simulation.h"

// One parameter of the run's model, in parameter order.
struct ResultsModelEntry {
    std::string label;  // the parameter-echo label, "Sender-A-sex" for a family
    Block block = Block::A;
    std::string kind;   // "structural", "alternating" or "family"
    double value = 0.0;
    std::optional<double> lambda;  // alternating effects only
};

struct RunResults {
    bool done = false;  // the task ran to its end
    RunConfig config;   // copied at the end of the run
    std::string resultsPath;  // the results file written, empty before
    std::string tracePath;    // an estimation's trace file, empty otherwise
    std::optional<std::uint32_t> seed;
    int chains = 1;   // K, the chains the samplers drew from
    int threads = 1;  // the threads that ran them (speed only, no number depends on it)
    std::vector<ResultsModelEntry> model;
    std::optional<SimulationRecord> simulation;
    std::optional<EstimationResults> estimation;
    std::optional<GofRecord> gof;
    bool gofAfterEstimation = false;  // the gof record covers the whole catalogue
};

struct RunState;

// The model entries of the run's current model and parameter vector.
std::vector<ResultsModelEntry> results_model_entries(const Model& model, const AttributeData& data,
                                                     const ParamVector& params);

// The base seed S of a run, from its generator (the k-th reseeding point seeds with S + k):
// the fixed seed when one was given, else the clock reading of the first reseeding point.
std::optional<std::uint32_t> results_seed(const RunState& s);

// The results file of the run as JSON text (pretty-printed, a line end at the end).
std::string results_json_text(const RunState& s);

// Writes results-<runName>.json (truncating it); throws RunError naming the file when it
// cannot be written.
void results_write(const RunState& s);

// The version of this build.
const char* results_version();
