#pragma once
// `quelt init`: a complete run configuration from a short command line. Every effect of
// the catalogue is written in reading order, the chosen ones included; the settings not
// given take defaults that suit small observed networks; the actor count comes from the
// network files when it is not given. The text goes to standard output or to -o FILE and
// the run reads it back as written.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "run/config_writer.h"

// A bad command line (an unknown option or label, a value out of range): exit status 2.
class InitUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The command line as given; unset fields take their defaults.
struct InitOptions {
    std::string task;  // simulation, estimation, gof
    std::string kind;  // directed, undirected
    std::string networkA, networkB;
    std::optional<int> actors;
    std::string binary, continuous, categorical, covariate;
    std::vector<std::pair<std::string, std::optional<double>>> effects;  // --effect LABEL[=VALUE]
    std::vector<std::pair<std::string, float>> lambdas;                  // --lambda LABEL=L
    std::string fromResults;
    std::string outputDir = ".";
    std::string runName;
    std::optional<float> density;
    std::optional<double> burnIn, proposals;
    std::optional<int> samples;
    std::optional<int> degreeDistributions, geodesicDistributions, clustering;
    std::optional<int> subphases;
    std::optional<float> gain;
    std::optional<int> multiplicationFactor, phase3Steps, runs, gofAfter;
    // --automatic 0|1; unset: on for an estimation unless one of the settings above is given.
    std::optional<int> automatic;
    int samplerVariant = 0;
    int dyadMode = 0;
    std::string permittedA, permittedB;
    bool startNetworks = false;  // --start-networks: a simulation starts from --network-a/-b
    std::string outputFile;  // -o; standard output when empty
    bool help = false;
};

// Estimation defaults: these converge on small observed networks. A configuration that
// leaves the multiplication factor out takes kConfigMultiplicationFactor (2) instead.
inline constexpr int kInitMultiplicationFactor = 10;
inline constexpr int kInitEstimationRuns = 5;
inline constexpr int kInitSubphases = 5;
inline constexpr int kInitPhase3Steps = 1000;
// The automatic mode's least phase 3 (it goes on until the t-ratios' noise is small enough).
inline constexpr int kInitAutoPhase3Steps = 500;
inline constexpr float kInitGain = 0.1f;
inline constexpr float kInitLambda = 2.0f;
// Simulation and goodness-of-fit defaults, with T the ties expected (init_expected_ties): a
// burn-in of 100 T proposals, 1000 samples 10 T proposals apart; random starting networks
// of the network files' density, else of density 0.1 or of mean degree 10 when that is
// lower (init_default_density).
inline constexpr int kInitSamples = 1000;
inline constexpr float kInitDensity = 0.1f;
inline constexpr double kInitBurnInPerTie = 100.0;
inline constexpr double kInitIntervalPerTie = 10.0;

// The density of random starting networks on `actors` actors without network files: 0.1,
// or 10 / (n - 1) (a mean degree of 10) when that is lower.
float init_default_density(int actors);
// The ties a network of `density` holds on average, at least one per actor.
double init_expected_ties(int actors, bool directed, double density);
// The density of a network file (matrix or Pajek) read as the run reads it.
double init_file_density(const std::string& path, int actors, bool directed);

// Throws InitUsageError for an unknown option or a value that is not one.
InitOptions init_parse_options(const std::vector<std::string>& args);
// The configuration the options describe, reading the network, attribute, covariate and
// results files named. Throws InitUsageError (unknown label, missing option) or RunError
// (a file that cannot be read).
ConfigDraft init_build_draft(const InitOptions& options);

// The labels an effect can be chosen by in a draft's model: the structural labels and
// "<family label>-<attribute name>" for every attribute of the draft.
std::vector<std::string> init_effect_labels(const ConfigDraft& draft);
// Up to `count` labels of `labels` nearest to `label` (edit distance, ignoring case),
// nearest first.
std::vector<std::string> init_nearest_labels(const std::string& label, const std::vector<std::string>& labels,
                                             std::size_t count = 5);

// The whole command: 0 when written, 1 when a file could not be read or written, 2 for a
// bad command line.
int run_init_command(const std::vector<std::string>& args, std::FILE* out);
