/*
 * Takes one run from a configuration path to an exit status. run_driver claims the process-wide
 * run flag, settles the options against the environment, opens the configuration and passes one
 * reader through run_start and then run_dispatch, so that the task reads on where the header
 * ended. RunState carries the configuration, model, output names, network form and results between
 * these steps. The order inside run_start is fixed, because names, model kind, form and memory
 * check depend on header fields. Failures travel as exceptions until run_driver turns them into
 * one message and a status; a stop request has its own path and status.
 */
#include "run/driver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <new>

#include "model/model.h"
#include "core/console.h"
#include "core/file_output.h"
#include "core/interrupt.h"
#include "core/memory.h"
#include "network/network_read.h"
#include "core/text_reader.h"
#include "run/results.h"
#include "run/tasks.h"

namespace {

// Model state and the samplers' work arrays belong to one run at a time.
std::atomic<bool> g_runActive{false};

// The exchange sets the flag and returns its old value in one atomic step, so of two competing
// callers exactly one sees false and becomes the owner. The destructor of a refused guard must
// leave the flag alone, or it would admit a third run while the first is still working.
class RunGuard {
public:
    RunGuard() : owner_(!g_runActive.exchange(true)) {}
    ~RunGuard() {
        if (owner_) g_runActive.store(false);
    }
    // A copy would carry owner_ along and clear the flag a second time.
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
    bool owner() const { return owner_; }

private:
    bool owner_;
};

// Fills s.permittedPair in the network type that visit_run picks for the run's kind and form, so
// s.form has to be set before. The block size passed is 0: run_start calls this right after the
// header, when the model section has not been read yet.
void read_permitted(RunState& s) {
    const RunConfig& c = s.config;
    // A networkKind that is neither value has no network type to read into; permittedPair then
    // stays as it was.
    if (c.networkKind != NetworkKind::Undirected && c.networkKind != NetworkKind::Directed) return;
    s.permittedPair = visit_run(s, [&]<typename Net>() -> AnyNetworkPair {
        Net a = network_read<Net>(c.permittedPathA, c.actorCount, 0, "permittedPathA");
        Net b = network_read<Net>(c.permittedPathB, c.actorCount, 0, "permittedPathB");
        return NetworkPair<Net>{std::move(a), std::move(b)};
    });
}

// Bytes the dense networks of a run hold: bit rows (twice for a digraph, which keeps its
// transpose), the 16-bit 2-path or shared-partner matrices and the geodesic matrix, for the
// pair A, B of every chain, the estimator's saved pair and the permitted pair of dyad mode 3.
double dense_run_bytes(const RunConfig& c, int chains) {
    // As a double, n keeps n * n out of int arithmetic, which overflows from 46341 actors.
    const double n = c.actorCount;
    // A row takes whole 64-bit words: 100 actors need ceil(100 / 64) = 2 words or 16 bytes, hence
    // 1600 bytes for the 100 rows.
    const double rowBytes = std::ceil(n / 64.0) * 8.0 * n;
    // For 100 actors a digraph comes to 2 * 1600 + 60000 + 40000 = 103200 bytes and a graph to
    // 1600 + 20000 + 40000 = 61600.
    const double perNetwork = c.directed() ? 2.0 * rowBytes + 3.0 * 2.0 * n * n + 4.0 * n * n
                                           : rowBytes + 2.0 * n * n + 4.0 * n * n;
    // Four chains of an estimation in dyad mode 3 count 2 * 4 + 2 + 2 = 12 networks. A chain count
    // below 1 is taken as 1.
    double networks = 2.0 * std::max(chains, 1);
    if (c.has_task() && c.task == TaskKind::Estimation) networks += 2.0;
    if (c.dyadMode == DyadMode::Permitted) networks += 2.0;
    return networks * perNetwork;
}

void run_dispatch(TextReader& in, RunState& s) {
    const RunConfig& c = s.config;
    // A combination without a task is a warning and not an error: run_driver still returns 0 for
    // it, and skips the results file.
    if (!c.has_task()) {
        warn(strprintf("%s: task %d with networkKind %d names no task; nothing was done",
                       config_where(s.configPath, c, "task").c_str(), number_of(c.task), number_of(c.networkKind)));
        return;
    }
    switch (c.task) {
        case TaskKind::Simulation:
            simulation_task(in, s);
            break;
        case TaskKind::Estimation:
            estimation_task(in, s);
            break;
        case TaskKind::GoodnessOfFit:
            gof_task(in, s);
            break;
    }
}

// The report a person reads of a run of this task: the estimation or goodness-of-fit report,
// the parameter echo of a simulation.
const std::string& run_report_path(const RunState& s) {
    switch (s.config.task) {
        case TaskKind::Estimation: return s.names.estimation;
        case TaskKind::GoodnessOfFit: return s.names.gof;
        case TaskKind::Simulation: break;
    }
    return s.names.parameter;
}

// A run stopped by a signal: the progress line cleared, the report closed with a line that
// says so (when the task had begun to write), one line on standard error.
int run_stopped(RunState& s, int signal) {
    // The progress line is cleared and the console flushed first, so that the closing message does
    // not land in the middle of either.
    s.progress.clear();
    std::fflush(s.console.stream());
    const std::string name = interrupt_signal_name(signal);
    if (s.outputsBegun) {
        const std::string& report = run_report_path(s);
        // Append mode keeps what the task has already written. When the report cannot be opened
        // the line is skipped, and the message on standard error still goes out.
        if (std::FILE* f = file_output_open(report.c_str(), "a")) {
            std::fprintf(f, "\n*RUN INTERRUPTED BY %s: the run was stopped before its end; its files are partial\n",
                         name.c_str());
            std::fclose(f);
        }
    }
    std::fprintf(stderr, "quelt: interrupted by %s: the run was stopped before its end%s\n", name.c_str(),
                 s.outputsBegun ? "; its output files are partial and no results file was written" : "");
    std::fflush(stderr);
    return run_interrupted_status(signal);
}

}  // namespace

// A dense run forced on more actors than the machine's memory holds would be ended by the
// system part way through, with no message: it is refused before anything is read. So is
// a run whose chains' copies of the networks would not fit, naming the chains.
void run_check_dense_fits(const RunState& s) {
    if (s.form != NetworkForm::Dense || !s.config.has_task()) return;
    const double memory = physical_memory_bytes();
    // Without a positive memory size there is nothing to compare with, and the run goes on.
    if (memory <= 0.0) return;
    const int chains = run_chain_count(s);
    const double needed = dense_run_bytes(s.config, chains);
    if (needed <= memory) return;
    // The chains are named only when a single chain would fit. If one chain needs 3 GB, four need
    // 12 GB and the machine has 8 GB, fewer chains help; if one alone needs 9 GB, only the other
    // message is of use.
    if (chains > 1 && dense_run_bytes(s.config, 1) <= memory) {
        throw RunError(strprintf("%s: %d chains on %d actors need about %.1f GB for their copies of the dense "
                                 "networks, more than the %.1f GB of memory of this machine (ask for fewer "
                                 "chains: --chains K or QUELT_CHAINS)",
                                 config_where(s.configPath, s.config, "actorCount").c_str(), chains,
                                 s.config.actorCount, needed / 1e9, memory / 1e9));
    }
    throw RunError(strprintf("%s: actorCount %d needs about %.1f GB in the dense network form, more than the "
                             "%.1f GB of memory of this machine (use the sparse form: --form sparse or "
                             "QUELT_FORM=sparse, or leave the choice to the size)",
                             config_where(s.configPath, s.config, "actorCount").c_str(), s.config.actorCount,
                             needed / 1e9, memory / 1e9));
}

void run_outputs_begin(RunState& s) {
    // Only the first call for a run removes files. The flag also tells run_stopped whether there
    // is a report to close, so it is set before the test for a process that writes nothing.
    if (s.outputsBegun) return;
    s.outputsBegun = true;
    // A process whose runs write nothing (an MPI rank besides the first) removes nothing.
    if (!file_output_enabled()) return;
    std::error_code ec;
    // The overloads with an error_code do not throw, so a results file that does not exist passes
    // silently.
    std::filesystem::remove(s.names.results, ec);
    std::filesystem::remove(s.names.results + ".tmp", ec);
}

void run_report_error(const std::string& message) {
    // An unfinished console line is ended and standard output flushed before the message, which
    // then starts on a line of its own when both streams share a terminal.
    console_end_open_line();
    std::fflush(stdout);
    std::fprintf(stderr, "quelt: error: %s\n", message.c_str());
    std::fflush(stderr);
}

std::string run_caught_message(const std::string& path) {
    // The bare throw raises the exception being handled again so that its type can be sorted. It
    // needs an active handler in the caller; without one it ends the process through
    // std::terminate.
    try {
        throw;
    } catch (const RunError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return strprintf("run configuration \"%s\": out of memory", path.c_str());
    } catch (const std::length_error&) {
        // Containers throw length_error when asked for more elements than they can ever hold,
        // which is reported like a failed allocation.
        return strprintf("run configuration \"%s\": out of memory", path.c_str());
    } catch (const std::filesystem::filesystem_error& e) {
        return strprintf("run configuration \"%s\": \"%s\": %s", path.c_str(), e.path1().c_str(),
                         e.code().message().c_str());
    } catch (const std::exception&) {
        // The text of a library's exception means nothing to the person running quelt.
        return strprintf("run configuration \"%s\": the run stopped on an unexpected internal failure (not a "
                         "fault of the input that quelt could name)",
                         path.c_str());
    }
}

void run_report_caught(const std::string& path) { run_report_error(run_caught_message(path)); }

std::optional<std::uint32_t> run_seed_parse(const std::string& text) {
    // Ten digits are enough for the largest seed and keep stoull clear of its out_of_range
    // exception. A sign or a blank is refused as a non-digit.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(text);
    // Ten digits can still exceed 32 bits: 4294967296 would wrap to 0 in the cast below.
    if (value > 0xffffffffull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> run_seed_from_env() {
    std::optional<std::uint32_t> seed = rng_seed_from_env();
    // The variable is read again just to tell an unset or empty QUELT_SEED, which passes silently,
    // from one that is set but gave no seed.
    const char* text = std::getenv("QUELT_SEED");
    if (!seed && text != nullptr && *text != '\0') {
        warn(strprintf("QUELT_SEED \"%s\" is not a seed (0 to 4294967295); seeding from the clock",
                       text));
    }
    return seed;
}

std::optional<int> run_count_from_env(const char* name, int most) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return std::nullopt;
    const std::optional<int> count = run_parse_count(text, most);
    if (!count) {
        warn(strprintf("%s \"%s\" is not a whole number from 1 to %d; it is ignored", name, text, most));
    }
    return count;
}

std::optional<int> run_parse_count(const std::string& text, int most) {
    // At most nine digits means at most 999999999, which fits an int, so neither strtol nor the
    // cast can overflow. Leading zeros are accepted: "007" gives 7.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < 1 || value > most) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<NetworkForm> run_form_from_env() {
    const char* text = std::getenv("QUELT_FORM");
    if (text == nullptr || *text == '\0') return std::nullopt;
    std::optional<NetworkForm> form;
    if (!network_form_parse(text, form)) {
        warn(strprintf("QUELT_FORM \"%s\" is not a network form (dense, sparse or auto); the form "
                       "follows the number of actors",
                       text));
        return std::nullopt;
    }
    return form;
}

void run_start(TextReader& in, RunState& s, bool readPermitted) {
    // The path is stored before anything is read, because run_with_field_lines puts it in front of
    // an error about a header field.
    s.configPath = in.name();
    s.config = RunConfig{};
    s.model = model_reset(NetworkKind::Directed);
    config_read_header(in, s.config);
    s.names = output_names_build(s.config.outputDir, s.config.runName);
    // The model was reset as directed before the kind was known; an undirected run needs the
    // arrays of the other catalogue.
    if (s.config.networkKind == NetworkKind::Undirected) s.model = model_reset(NetworkKind::Undirected);
    // The form has to stand before the memory check, which applies to dense runs alone, and before
    // read_permitted, whose network type follows from it.
    s.form = network_form_for(s.config.actorCount, s.config.directed(), s.forcedForm);
    run_check_dense_fits(s);
    if (s.config.dyadMode == DyadMode::Permitted && readPermitted) read_permitted(s);
}

int run_driver(const std::string& path, const RunOptions& options) {
    RunGuard guard;
    if (!guard.owner()) {
        // Status 2 sets a refused overlap apart from status 1, a run that was tried and failed.
        // The refusal comes before any state is built.
        run_report_error("another run is still in progress in this process; runs must not overlap");
        return 2;
    }
    try {
        RunOptions resolved = options;
        // A value in the options wins; the environment is asked only when the caller allows it and
        // gave none.
        if (!resolved.form && resolved.formFromEnvironment) resolved.form = run_form_from_env();
        if (resolved.chainsFromEnvironment) {
            if (!resolved.chains) resolved.chains = run_count_from_env("QUELT_CHAINS", kMostChains);
            if (!resolved.threads) resolved.threads = run_count_from_env("QUELT_THREADS", kMostThreads);
        }
        // The set-up's parallel work takes the run's thread count as well.
        const ParallelThreadLimit threadLimit(resolved.threads.value_or(0));
        RunState s(resolved);
        TextReader in = TextReader::open(path, "run configuration");
        int stopped = 0;
        run_with_field_lines(s, [&] {
            run_start(in, s);
            // A stop request raised by the task is caught here, while s still holds the console
            // and the report names that run_stopped needs. The outer handler lies beyond the
            // lifetime of s.
            try {
                run_dispatch(in, s);
            } catch (const RunInterrupted& e) {
                stopped = run_stopped(s, e.signal());
            }
        });
        if (stopped != 0) return stopped;
        std::fflush(s.console.stream());
        if (s.config.has_task()) {
            s.results.done = true;
            s.results.config = s.config;
            s.results.resultsPath = s.names.results;
            s.results.chains = run_chain_count(s);
            s.results.threads = s.chainExecutor->threads();
            // The results are written before they are moved to the caller, since the move leaves
            // s.results without its contents.
            results_write(s);
            if (options.results != nullptr) *options.results = std::move(s.results);
        }
        return 0;
    } catch (const std::exception&) {
        run_report_caught(path);
    }
    return 1;
}

LoadedRun run_load_observed(const std::string& path, const RunOptions& options) {
    LoadedRun run{RunState(options), {}};
    TextReader in = TextReader::open(path, "run configuration");
    run_with_field_lines(run.state, [&] {
        run_start(in, run.state);
        const RunConfig& c = run.state.config;
        if (!c.has_task() || c.task == TaskKind::Simulation) {
            throw RunError(strprintf("%s: task %d with networkKind %d has no observed networks "
                                     "(an estimation or goodness-of-fit configuration is needed)",
                                     config_where(path, c, "task").c_str(), number_of(c.task),
                                     number_of(c.networkKind)));
        }
        // task_prepare reads on from where run_start left the reader and works on run.state as
        // well, so both parts of the LoadedRun come from one pass over the configuration.
        run.networks = visit_run(run.state,
                                 [&]<typename Net>() -> AnyNetworkPair { return task_prepare<Net>(in, run.state); });
    });
    return run;
}
