#pragma once
// A batch: several run configurations done one after another by one program, each run
// whole and on its own, as if each had been started alone with the same options (the same
// seed included). A run that fails never stops the others. Before any run starts, the
// batch is refused when two of its runs would write the same file of their output
// directories (their results and trace files included); the parameter update files of the
// working directory, which every estimation rewrites, are the one exception: they hold
// the estimates of the estimation that finished last. At the end comes one summary line
// per run, in the order of the batch: whether it converged (an estimation) or completed,
// its seconds and its results file.
//
// The same members, outcomes and summary serve the batches spread over the ranks of an MPI
// job (src/mpi/), where the outcome of a run travels back to the first rank as packed text.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "run/state.h"

// One run of a batch: its configuration and, when the list gave one, its own seed (else the
// seed of the command line or QUELT_SEED).
struct BatchMember {
    std::string config;
    std::optional<std::uint32_t> seed;
};

// How one run of a batch ended.
struct BatchOutcome {
    bool started = false;    // false when the run never ran (a batch ended early)
    int status = 1;          // run_driver's status: 0 when the run was completed
    std::optional<bool> converged;  // an estimation's verdict, none for the other tasks
    double seconds = 0.0;           // wall time of the run
    std::string resultsPath;        // the results file the run wrote, empty when none
    std::string console;            // its console lines and closing block, when captured
};

// The runs a list file names: one configuration path a line, taken as written (relative to
// the working directory, like the paths inside a configuration), optionally after
// "--seed N " for a seed of its own; blank lines and lines starting with '#' are skipped,
// blanks around a path dropped. Throws RunError naming the file (and the line) when it
// cannot be read, holds a bad seed or names no configuration.
std::vector<BatchMember> batch_read_list(const std::string& path);

// The configurations given on the command line, then those of every list file in turn.
std::vector<BatchMember> batch_configs(const std::vector<std::string>& configs,
                                       const std::vector<std::string>& lists);

// Throws RunError naming both runs and the file when two runs of the batch would write one
// file. Reads every configuration (not its networks) with the run's own readers; one that
// cannot be read is left to fail when it runs.
void batch_check_outputs(const std::vector<BatchMember>& members, const RunOptions& options);

// Does one run with its closing block, as the command-line program does a single run (with
// the member's seed when it has one), and times it. With `capture`, the console lines and the block go into the outcome's console
// text instead of options.console.
BatchOutcome batch_run_member(const BatchMember& member, RunOptions options, bool capture);

// The summary block: a blank line, a heading with the counts, one line per run.
std::string batch_summary_text(const std::vector<BatchMember>& members, const std::vector<BatchOutcome>& outcomes);

// 0 when every run completed, 1 otherwise.
int batch_status(const std::vector<BatchOutcome>& outcomes);

// The whole batch on this process, the runs' lines on options.console as they go, then the
// summary. Returns batch_status, or 1 when the batch was refused.
int batch_run_local(const std::vector<BatchMember>& members, const RunOptions& options);

// An outcome as text and back, for sending between processes; unpack gives none for text
// that is not a packed outcome.
std::string batch_outcome_pack(const BatchOutcome& outcome);
std::optional<BatchOutcome> batch_outcome_unpack(const std::string& text);
