#pragma once
// The run driver: one run from a configuration path, on the calling thread.
//
// A run resets the model state, reads the configuration header, builds the output names,
// reads the permitted-dyad networks of dyad mode 3 and hands over to the task procedure
// of (task, networkKind). A combination that names no procedure ends the run after the
// header with no file written. Runs must not overlap: a call made while another run is in
// progress is refused.
#include <cstdint>
#include <optional>
#include <string>

#include "network/digraph.h"
#include "network/graph.h"
#include "run/state.h"

class TextReader;

// 0 when the run was completed; non-zero when it could not be done, after one line
// "quelt: error: <message>" on standard error; run_interrupted_status of the signal when a
// request to stop (core/interrupt.h) ended it: the task's report then ends with a line that
// says so and no results file is written.
int run_driver(const std::string& path, const RunOptions& options = {});

// The start of every run on an open configuration: reset model state and defaults, the
// header, the output names, and the permitted-dyad networks when dyadMode is 3 (unless
// readPermitted is false: `quelt init`, checking a configuration it is about to write,
// reads no network).
void run_start(TextReader& in, RunState& s, bool readPermitted = true);

// Refuses a run in the dense form whose networks, for all its chains, would not fit in the
// machine's memory (RunError naming --chains, or the sparse form). The start checks it after
// the header; an estimation in the automatic mode again once its section has set the chains.
void run_check_dense_fits(const RunState& s);

// The seed a text names: a whole number from 0 to 4294967295, digits only; none otherwise.
std::optional<std::uint32_t> run_seed_parse(const std::string& text);

// The seed of QUELT_SEED; warns once and gives none when the variable is set but holds
// no valid seed.
std::optional<std::uint32_t> run_seed_from_env();

// The most chains and threads a run may ask for.
inline constexpr int kMostChains = 10000;
inline constexpr int kMostThreads = 4096;

// A count of chains or threads: a whole number from 1 to `most` in decimal digits; none
// otherwise.
std::optional<int> run_parse_count(const std::string& text, int most);

// The count an environment variable (QUELT_CHAINS, QUELT_THREADS) gives; warns once and
// gives none when the variable is set but holds no valid count.
std::optional<int> run_count_from_env(const char* name, int most);

// The form QUELT_FORM forces: "dense" or "sparse"; none when the variable is unset, empty
// or "auto", and none with one warning when it holds anything else.
std::optional<NetworkForm> run_form_from_env();

// An estimation or goodness-of-fit configuration loaded up to its observed networks:
// header, section (model included), attribute and covariate data, filled parameter vector
// and networks A and B, of the type of the run's kind and form (visit_run).
struct LoadedRun {
    RunState state;
    AnyNetworkPair networks;

    // The networks when they are of type Net, else null.
    template <typename Net>
    NetworkPair<Net>* pair() {
        return std::get_if<NetworkPair<Net>>(&networks);
    }
};

// The networks take the form of options.form, else the form by size (QUELT_FORM is not
// read here). Throws RunError when the configuration cannot be read or is not of task 2 or 3.
LoadedRun run_load_observed(const std::string& path, const RunOptions& options = {});

// Runs `body` on a run being read; an error about a configuration field (FieldError) comes
// out of it as a RunError that starts with where the field stands in the configuration.
template <typename Body>
void run_with_field_lines(const RunState& s, Body&& body) {
    try {
        body();
    } catch (const FieldError& e) {
        throw RunError(config_where(s.configPath, s.config, e.field()) + ": " + e.what());
    }
}

// Called by a task right before it writes its first file, once every check has passed: the
// results file of an earlier run of the same name is removed, so that it never stands beside
// the partial files of a run that does not complete (a refused run leaves it as it was).
void run_outputs_begin(RunState& s);

// The exit status of a run stopped by a signal: 128 + the signal (130 for SIGINT, 143 for
// SIGTERM).
inline int run_interrupted_status(int signal) { return 128 + signal; }

// Prints "quelt: error: <message>" on standard error (standard output flushed first).
void run_report_error(const std::string& message);

// Called in a handler of std::exception: reports the exception being handled with
// run_report_error, a RunError by its own message, a failed allocation or another
// exception under the name of the configuration `path`.
void run_report_caught(const std::string& path);
// The same message as a text: a RunError's own, "out of memory" for a failed allocation,
// and for any other exception a line under the configuration's name that shows no
// library's text.
std::string run_caught_message(const std::string& path);
