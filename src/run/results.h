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

// The same text in pieces, in order (the tables of samples apart, formed on the run's
// threads): what results_write writes, without joining them.
std::vector<std::string> results_json_pieces(const RunState& s);

// A table of numbers of the results file: `rows` entries, each an array of `columns`
// numbers (value (r, c) at data[r x rowStride + c x columnStride]) or, when `flat`, the
// number (r, 0) itself. An index at or past `size`, and a number that is not finite, are
// written as null.
struct ResultsTable {
    const double* data = nullptr;
    std::size_t size = 0;
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::size_t rowStride = 0;
    std::size_t columnStride = 1;
    bool flat = false;
};

// The text of the table as the value of an object member whose line is indented `indent`
// spaces, character for character as the JSON library prints the same array from its
// tree at that place (numbers in its shortest round-trip form), in pieces to be joined in
// order; formed on up to `threads` threads (0: the run's thread count) when it is large.
std::vector<std::string> results_table_text(const ResultsTable& t, int indent, int threads = 0);
// The same for several tables at once (table k at indents[k]), their parts formed together.
std::vector<std::vector<std::string>> results_tables_text(const std::vector<ResultsTable>& tables,
                                                          const std::vector<int>& indents, int threads = 0);

// Writes results-<runName>.json (truncating it); throws RunError naming the file when it
// cannot be written.
void results_write(const RunState& s);

// The version of this build.
const char* results_version();
