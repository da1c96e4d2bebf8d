#pragma once
// The run configuration: the header every run reads, and the settings that close the
// simulation, estimation and goodness-of-fit sections.
//
// The file has no keywords: every value stands at a fixed position behind a one-word label
// that is skipped. The readers below read their fields in file order on the open
// configuration; the model section between the head and the tail of a task section is
// read by the model readers (model/model.h). A field with a default keeps it when the file
// ends before it, or (with a warning) when its token is not a number. A field without a
// default that is missing or unreadable ends the run with a RunError naming the field.
// Every warning and error names the line where the field stands:
//     run configuration "PATH" line L: FIELD ...
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text_reader.h"
#include "estimation/estimation.h"
#include "model/catalogue.h"

inline constexpr int kMaxRunNameLength = 63;
inline constexpr int kMaxPathLength = 999;
inline constexpr int kMaxActorCount = 1000000;

// Where the fields of one configuration stood: the line of every field read, by its
// RunConfig name, so that a problem found after the reading can still say where it is.
struct FieldLines {
    std::vector<std::pair<std::string, int>> lines;

    void set(std::string_view field, int line);
    // 0 when the field was not read.
    int of(std::string_view field) const;
    // Where a field stood is no part of the configuration's value.
    bool operator==(const FieldLines&) const { return true; }
};

// The settings of the header as the file numbers them. A field holds the number read even
// when it names nothing (a task 4 is echoed in the warning that ends such a run).
enum class TaskKind { Simulation = 1, Estimation = 2, GoodnessOfFit = 3 };
// NetworkKind (model/catalogue.h): Undirected = 1, Directed = 2.
enum class DyadMode {
    Both = 0,       // every dyad of both networks may change
    BOnly = 1,      // only the dyads of B
    AOnly = 2,      // only the dyads of A
    Permitted = 3,  // only the dyads the permitted-dyad networks mark
};

// The number a setting stands for in the configuration file.
inline constexpr int number_of(TaskKind t) { return static_cast<int>(t); }
inline constexpr int number_of(NetworkKind k) { return static_cast<int>(k); }
inline constexpr int number_of(DyadMode m) { return static_cast<int>(m); }

struct RunConfig {
    // Header.
    std::string runName;
    std::string outputDir;
    int samplerVariant = 0;
    TaskKind task{};             // 0 until read
    NetworkKind networkKind{};   // 0 until read
    int actorCount = 0;
    DyadMode dyadMode = DyadMode::Both;
    std::string permittedPathA;  // dyad mode 3 only
    std::string permittedPathB;

    // Simulation section head.
    float density = 0.0f;
    // Estimation and goodness-of-fit section head.
    std::string observedPathA;
    std::string observedPathB;
    // Simulation only, from the optional trailing lines "StartNetworkA PATH" and
    // "StartNetworkB PATH" (both or neither, in either order): the networks the simulation
    // starts from instead of random ones. Empty without them.
    std::string startPathA;
    std::string startPathB;

    // Simulation and goodness-of-fit tail.
    int ignoredSwitch = 0;
    int writeDegreeDistributions = 0;
    int writeGeodesicDistributions = 0;
    int writeClustering = 0;
    double burnIn = 0.0;
    double proposalCount = 0.0;
    int sampleCount = 0;
    int sampleInterval = 0;  // trunc(proposalCount / sampleCount)

    // Estimation tail.
    int subphaseCount = 5;
    float initialGain = 0.1f;
    int multiplicationFactor = kConfigMultiplicationFactor;  // estimation/estimation.h
    int phase3Steps = 500;
    int estimationRuns = 1;
    int gofAfterEstimation = 0;
    // Optional last line "Automatic 1": the estimation chooses its own settings
    // (estimation/auto_settings.h). Read only when the line is there with that label.
    int automatic = 0;

    FieldLines lines;

    // True when (task, networkKind) names one of the six task procedures.
    bool has_task() const {
        const bool task_named = task == TaskKind::Simulation || task == TaskKind::Estimation ||
                                task == TaskKind::GoodnessOfFit;
        return task_named && (networkKind == NetworkKind::Undirected || networkKind == NetworkKind::Directed);
    }
    bool directed() const { return networkKind == NetworkKind::Directed; }

    bool operator==(const RunConfig&) const = default;
};

// config_where (network/text_reader.h) for a field of `config` read from `path`.
std::string config_where(const std::string& path, const RunConfig& config, std::string_view field);

// Header, from the run name to the permitted-dyad block of dyad mode 3; the fields are
// checked as they are read (run name, path lengths, actor count of 2 or more, dyad mode).
void config_read_header(TextReader& in, RunConfig& config);

// Simulation head: the density of the random starting networks (0 to 1).
void config_read_density(TextReader& in, RunConfig& config);
// Estimation and goodness-of-fit head: the two observed network paths.
void config_read_observed_paths(TextReader& in, RunConfig& config);
// Simulation and goodness-of-fit tail: the four switches, burn-in, proposals and samples,
// then the derived sampling interval.
void config_read_simulation_settings(TextReader& in, RunConfig& config);
inline constexpr const char* kAutomaticLabel = "Automatic";

// Estimation tail: the six estimator settings, each with its default; a gain that is not
// a finite number ends the run. Then, only when the next word is the label "Automatic"
// (any case), the automatic switch: a file that ends after the six settings, or goes on
// with anything else, reads as it always did.
void config_read_estimation_settings(TextReader& in, RunConfig& config);
