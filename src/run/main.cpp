// quelt: the command-line program doing the same run as the library's entry point.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/interrupt.h"
#include "run/batch.h"
#include "run/check_command.h"
#include "run/driver.h"
#include "run/effects_command.h"
#include "run/init_command.h"
#include "run/stats_command.h"
#include "run/verdict.h"
#include "run/version.h"
#ifdef QUELT_WITH_MPI
#include "mpi/mpi_run.h"
#endif

namespace {

// Printed by print_help at the head of the full text and by usage_error after the problem. It
// carries its own final newline, so usage_error adds none, and the "\n" after "%s" in print_help
// makes a blank line.
const char* const kUsage =
    "usage: quelt [--seed N] [--quiet] [--form F] [--chains K] [--threads T] CONFIG... |\n"
    "       quelt [OPTIONS] --batch LIST | quelt stats [--seed N] CONFIG | quelt init OPTIONS |\n"
    "       quelt check CONFIG | quelt effects [directed|undirected] [--json] | quelt help [COMMAND] |\n"
    "       quelt --help | quelt --version\n";

// The whole text is one printf format with kUsage as its single argument, so a percent sign meant
// literally has to be doubled, as in "%%.6f". The limits quoted in the text are typed by hand,
// whereas the option loop in main takes its own from kMostChains and kMostThreads: a change to
// those constants has to be carried over here.
void print_help() {
    std::printf(
        "%s"
        "\n"
        "Runs the simulation, estimation or goodness-of-fit task that the run configuration\n"
        "CONFIG describes, exactly as the library's entry point does. Results go to the\n"
        "output directory named in CONFIG; progress lines go to standard output.\n"
        "\n"
        "Commands:\n"
        "  quelt CONFIG        do the run\n"
        "  quelt CONFIG CONFIG...\n"
        "                      a batch: do the runs one after another, each as if started\n"
        "                      alone with the same options; a run that fails does not stop\n"
        "                      the others; at the end one line per run: converged, not\n"
        "                      converged, completed or failed, its seconds, its results file.\n"
        "                      Two runs that would write the same file of their output\n"
        "                      directories are refused before any starts\n"
        "  quelt stats CONFIG  for an estimation or goodness-of-fit configuration, print the\n"
        "                      statistics of the observed networks, one line per statistic\n"
        "                      in parameter order: label, a tab, the value (\"%%.6f\"); the\n"
        "                      readers' progress lines go to standard error\n"
        "  quelt init OPTIONS  write a complete run configuration (quelt init --help)\n"
        "  quelt check CONFIG  read CONFIG as the run would, report its problems by line and\n"
        "                      show what the run will do; writes nothing\n"
        "  quelt effects [directed|undirected] [--json]\n"
        "                      list the effects of the catalogue with what each one counts\n"
        "  quelt help [COMMAND]\n"
        "                      this text, or the help of init, check or effects\n"
        "\n"
        "After a run the program prints a closing block: for an estimation whether it\n"
        "converged, the largest |t| and the overall convergence ratio, and a table of every\n"
        "effect; for a goodness-of-fit run the statistics whose |t| exceeds 2; for a\n"
        "simulation the mean and standard deviation of every statistic. Every run also\n"
        "writes results-<run>.json (its settings, seed, model and results as numbers) into\n"
        "the output directory, rewritten by each run; an estimation writes trace-<run>.txt\n"
        "(the parameters after every phase-2 iteration, the statistics after every phase-3\n"
        "step). When standard error is a terminal, one updating line there shows the phase,\n"
        "the steps done, the proposals per second and the time left.\n"
        "\n"
        "Options:\n"
        "  --seed N            seed the random generator with N + k (N from 0 to\n"
        "                      4294967295) at the k-th point of the run where it would\n"
        "                      otherwise take the clock (k = 0, 1, 2, ...), so that runs\n"
        "                      repeat exactly\n"
        "  --chains K          draw from K independent chains (1 to 10000; default 1, 15\n"
        "                      for an estimation in the automatic mode), each with its\n"
        "                      own stream from the seed and its number: the\n"
        "                      estimator's phases 1 and 3 and the samples of a simulation or\n"
        "                      goodness-of-fit run are shared over the chains, each phase-2\n"
        "                      iteration moves every chain; the results depend on the seed\n"
        "                      and K, and one chain is the run of one sequence\n"
        "  --threads T         run the chains and the set-up's parallel work on T threads\n"
        "                      (default: every core the process may use); T changes the\n"
        "                      speed of a run, never its results\n"
        "  --quiet             leave out the progress lines on standard output; warnings and\n"
        "                      errors still go to standard error\n"
        "  --batch LIST        add the configurations LIST names to the batch, one path a\n"
        "                      line (blank lines and lines starting with # skipped)\n"
        "  --form F            keep the networks in form F: dense (bit rows and n x n count\n"
        "                      tables, fastest for small networks), sparse (sorted neighbour\n"
        "                      lists, memory and time in proportion to the ties) or auto\n"
        "                      (the default: dense up to 2000 actors directed and 3000\n"
        "                      undirected, sparse beyond); both forms give the same results\n"
        "  -h, --help          show this text\n"
        "  --version           print the version and stop\n"
        "\n"
        "Environment:\n"
        "  QUELT_SEED          the same as --seed when the option is not given\n"
        "  QUELT_FORM          the same as --form when the option is not given\n"
        "  QUELT_CHAINS        the same as --chains when the option is not given\n"
        "  QUELT_THREADS       the same as --threads when the option is not given\n"
        "\n"
        "Under mpirun (a program built with MPI): a batch hands its runs out to the ranks\n"
        "as they become free, each run whole on one rank, the closing summary on rank 0;\n"
        "a single run spreads its chains (--chains K) over the ranks, chain c on rank\n"
        "c mod R on that rank's threads (--threads T per rank), with the files and console of\n"
        "the same run, seed and K without mpirun; rank 0 alone writes files and prints.\n"
        "The commands init, check, effects, stats and help run on rank 0 alone.\n"
        "\n"
        "Exit status: 0 when the run was completed (every run of a batch), 1 when it could\n"
        "not be done (one line \"quelt: error: ...\" on standard error), 2 for a bad\n"
        "command line.\n",
        kUsage);
}

// Hands back the status 2, so that main can report and leave in one statement, `return
// usage_error(...)`. The problem goes in as an argument, never as the format, because it quotes
// what the user typed and may hold percent signs.
int usage_error(const std::string& problem) {
    std::fprintf(stderr, "quelt: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// SIGINT and SIGTERM ask the run to stop at its next step or sample; the run then closes
// its files and the program exits with 128 + the signal. A second signal of the same kind
// takes its default action (the handler is reset when it runs). Only the command-line
// program installs these: the library leaves a host's signals alone.
extern "C" void on_stop_signal(int signal) { interrupt_request(signal); }

// A signal the program was started with ignored (a background job, nohup) stays ignored.
void install_stop_handlers() {
    // The empty braces zero every field, including those not set below.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    // No other signal is held back while the handler runs. SIGINT and SIGTERM each have their own
    // disposition, so one of each makes two requests, and only a repeat of the same one meets the
    // default action.
    sigemptyset(&action.sa_mask);
    // SA_RESTART is not among the flags, so a blocking system call may return early with EINTR
    // when one of these signals arrives.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous {};
        // With a null new action, sigaction only reads the current one, so an ignored signal is
        // never caught even for a moment. If the query itself fails, the test is false and the
        // handler is installed all the same.
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

// The exit status of a run: 0 completed, 1 not done, 128 + the signal when one stopped it.
int exit_status(int status) { return status > 128 ? status : status == 0 ? 0 : 1; }

// Whether a launcher (mpirun and the like) started this process as a rank other than 0.
// The commands that do no run (init, check, effects, help, stats, --help, --version) are
// then left to rank 0: each rank would print the same text, and `init -o` would have every
// rank write the same file at once.
bool other_rank_of_launcher() {
    // The environment is read instead of asking MPI because main needs the answer before any MPI
    // call, and in builds without MPI too. The first name with a non-empty value decides and later
    // ones are not looked at: an empty OMPI_COMM_WORLD_RANK with PMIX_RANK=3 gives true.
    for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMIX_RANK", "PMI_RANK"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value) != "0";
    }
    // No launcher variable is set, as in a plain start from a shell: the process counts as rank 0
    // and prints.
    return false;
}

}  // namespace

// The first word is tried as a command with a command line of its own (init, check, effects,
// help). Anything else goes through the option loop, which collects options and positional words;
// what remains is then run as stats, a single run or a batch. Bad command lines leave through
// usage_error before any run begins.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool otherRank = other_rank_of_launcher();
    // The other ranks leave with 0, so the launcher sees no failed process. Only the first word is
    // tested here; a stats that follows options is caught again after the loop.
    if (!args.empty() && otherRank &&
        (args[0] == "init" || args[0] == "check" || args[0] == "effects" || args[0] == "help" || args[0] == "stats")) {
        return 0;
    }
    if (!args.empty()) {
        // These commands are recognised only as the very first word, and everything after it is
        // theirs to parse. A configuration file called init can still be run as `./init` or `--
        // init`.
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        if (args[0] == "init") return run_init_command(rest, stdout);
        if (args[0] == "check") return run_check_command(rest, stdout);
        if (args[0] == "effects") return run_effects_command(rest, stdout);
        if (args[0] == "help") {
            // `quelt help COMMAND` is `quelt COMMAND --help`.
            if (rest.empty()) {
                print_help();
                return 0;
            }
            // Only the first word after help is looked at; the command then prints its own help as
            // if given --help alone.
            const std::vector<std::string> help = {"--help"};
            if (rest[0] == "init") return run_init_command(help, stdout);
            if (rest[0] == "check") return run_check_command(help, stdout);
            if (rest[0] == "effects") return run_effects_command(help, stdout);
            // These words get the general text. `quelt stats --help` ends at the same text,
            // through the option loop.
            if (rest[0] == "stats" || rest[0] == "run") {
                print_help();
                return 0;
            }
            return usage_error("help knows the commands init, check, effects and stats, not \"" + rest[0] + "\"");
        }
    }
    // An empty optional means "not given", which keeps `--seed 0` distinct from no seed at all.
    std::optional<std::uint32_t> seed;
    std::optional<NetworkForm> form;
    // Set when --form is seen, whatever value was parsed into form: the options below are
    // overridden on this flag, without asking whether form holds anything.
    bool formGiven = false;
    bool quiet = false;
    std::optional<int> chains;
    std::optional<int> threads;
    std::vector<std::string> positional;
    std::vector<std::string> lists;
    bool onlyPositional = false;
    // An option whose value is a separate word advances i itself, so that the value is not read
    // again as an argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // This test comes first so that after "--" nothing is matched as an option: `quelt --
        // --odd.cfg` runs the file --odd.cfg. An empty word and a lone "-" also count as
        // positional.
        if (onlyPositional || a.empty() || a[0] != '-' || a == "-") {
            positional.push_back(a);
        } else if (a == "--") {
            onlyPositional = true;
        } else if (a == "-h" || a == "--help") {
            // Acts as soon as it is reached, so order matters: `--help --bogus` prints the help
            // and returns 0, `--bogus --help` stops at the unknown option with 2.
            if (!otherRank) print_help();
            return 0;
        } else if (a == "--version") {
            if (!otherRank) std::printf("quelt %s\n", kQueltVersion);
            return 0;
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--seed" || a.rfind("--seed=", 0) == 0) {
            std::string value;
            if (a == "--seed") {
                if (i + 1 >= args.size()) return usage_error("--seed needs a value");
                // The next word is the value whatever it looks like: in `--seed --quiet` the
                // parser is handed "--quiet" and quiet stays unset.
                value = args[++i];
            } else {
                // 7 is the length of "--seed=", so "--seed=42" leaves "42" and a bare "--seed=" an
                // empty value.
                value = a.substr(7);
            }
            // A repeated --seed overwrites the earlier one; the last counts.
            seed = run_seed_parse(value);
            if (!seed) return usage_error("--seed needs a whole number from 0 to 4294967295, not \"" + value + "\"");
        } else if (a == "--batch" || a.rfind("--batch=", 0) == 0) {
            if (a == "--batch") {
                if (i + 1 >= args.size()) return usage_error("--batch needs a list file");
                // Unlike the other options, --batch accumulates: each use adds a list, kept in the
                // order given.
                lists.push_back(args[++i]);
            } else {
                lists.push_back(a.substr(8));
            }
            // One test covers both spellings, `--batch ""` and `--batch=`.
            if (lists.back().empty()) return usage_error("--batch needs a list file");
        } else if (a == "--form" || a.rfind("--form=", 0) == 0) {
            std::string value;
            if (a == "--form") {
                if (i + 1 >= args.size()) return usage_error("--form needs a value");
                value = args[++i];
            } else {
                value = a.substr(7);
            }
            formGiven = true;
            if (!network_form_parse(value, form)) return usage_error("--form needs dense, sparse or auto, not \"" + value + "\"");
        } else if (a == "--chains" || a.rfind("--chains=", 0) == 0 || a == "--threads" ||
                   a.rfind("--threads=", 0) == 0) {
            // The prefix is enough to tell the two apart, since only the four spellings tested
            // above get here. "--chains=4" gives the name "--chains", and cutting its 8 characters
            // and the "=" leaves "4".
            const bool isChains = a.rfind("--chains", 0) == 0;
            const std::string name = isChains ? "--chains" : "--threads";
            std::string value;
            if (a == name) {
                if (i + 1 >= args.size()) return usage_error(name + " needs a value");
                value = args[++i];
            } else {
                value = a.substr(name.size() + 1);
            }
            const int most = isChains ? kMostChains : kMostThreads;
            const std::optional<int> count = run_parse_count(value, most);
            if (!count) {
                return usage_error(name + " needs a whole number from 1 to " + std::to_string(most) + ", not \"" +
                                   value + "\"");
            }
            (isChains ? chains : threads) = count;
        } else {
            return usage_error("unknown option \"" + a + "\"");
        }
    }

    // Looked for after the loop, so options may stand on either side of it: `--seed 7 stats
    // run.cfg` leaves "stats" and "run.cfg", and the erase leaves the configuration alone.
    bool stats = !positional.empty() && positional[0] == "stats";
    if (stats) positional.erase(positional.begin());
    if (stats && !lists.empty()) return usage_error("quelt stats takes no --batch");
    // Tested after the erase, so that a bare `quelt stats` is refused too. With the checks around
    // it, stats goes on with exactly one configuration.
    if (positional.empty() && lists.empty()) return usage_error("no run configuration given");
    if (stats && positional.size() > 1) return usage_error("quelt stats takes one run configuration");

    RunOptions options;
    // The command line wins; the environment is consulted only when no --seed was given. The test
    // is whether the optional holds a value, so a seed of 0 counts as given.
    options.seed = seed ? seed : run_seed_from_env();
    options.quiet = quiet;
    options.chains = chains;
    options.threads = threads;
    options.progress = true;
    // Without --form both fields keep the defaults of RunOptions.
    if (formGiven) {
        options.form = form;
        options.formFromEnvironment = false;
    }
    if (stats) {
        if (otherRank) return 0;
        // Every failure becomes 1, which keeps 2 for a bad command line.
        return run_stats_command(positional[0], options, stdout) == 0 ? 0 : 1;
    }
    // A list makes a batch even if it names a single configuration. When this is false there are
    // no lists and exactly one positional word, which is why positional[0] can be used below.
    const bool batch = !lists.empty() || positional.size() > 1;
#ifdef QUELT_WITH_MPI
    // Both MPI paths return from here, before the stop handlers are installed, so signals keep the
    // handling they have at this point.
    if (mpi_started_by_launcher()) {
        return batch ? mpi_run_batch(positional, lists, options) : mpi_run_single(positional[0], options);
    }
#endif
    // Installed only now, just before the local run: until here an interrupt has its usual effect
    // and ends the program at once.
    install_stop_handlers();
    if (!batch) return exit_status(run_with_verdict(positional[0], options));
    std::vector<BatchMember> configs;
    // The batch is put together before any member runs, so an exception thrown here ends the
    // program with 1 and no run started.
    try {
        configs = batch_configs(positional, lists);
    } catch (const std::exception&) {
        run_report_caught("batch");
        return 1;
    }
    // One status stands for the whole batch; a value above 128, from a signal, passes through
    // exit_status unchanged.
    return exit_status(batch_run_local(configs, options));
}
