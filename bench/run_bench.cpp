// Whole runs end to end at mean degree 10, each in a child process of its own so that the
// child's peak resident memory (ru_maxrss of wait4) is the run's:
//
//   Run/Simulation/<kind>/<n>/<form>  n = 500, 2,000 (where the run picks the form by
//       default), 4,000 and 10,000: a simulation of model (b) of the sampler benchmarks,
//       dyad mode 2 (A changes, B keeps its random start), random starting networks of
//       density 10 / (n - 1), burn-in 0, P proposals (QUELT_BENCH_PROPOSALS, default
//       20,000,000) and 10 samples, every output switch off.
//         directed:   ArcA, ReciprocityA 1.0, AT-T-A 0.2, AinS-A -0.1, AoutS-A -0.1 (λ = 2)
//         undirected: EdgeA, 2-StarA -0.02, TriangleA 0.1, AT-A 0.2 (λ = 2)
//       The tie parameter is the one that keeps A near mean degree 10 at 500 actors
//       (ArcA -3.65, EdgeA -3.64), moved by the log-odds gap between the densities.
//   Run/Setup/<kind>/<n>/<form>       the same simulation with no proposals: the setup
//       alone (random start, statistics, descriptions, start reports, and the statistics
//       after the burn-in); counters wall_s and peak_MB.
//   LargeRun/Simulation/..., LargeRun/Setup/...  the same at the sizes that take minutes
//       or gigabytes: sparse 50,000 and 100,000, dense 10,000.
//   LargeRun/Estimation/directed/50000/sparse  an estimation of ArcA, ReciprocityA and
//       AT-T-A (dyad mode 2, multiplication factor 1, 1 subphase, 20 phase-3 steps, 1 run)
//       on a 50,000-actor network A read from a Pajek arc file: each actor sends 6 arcs
//       to actors among its next 20 and each arc is returned with probability 1/2, so the
//       network has reciprocity and transitive triads to estimate; B is a Bernoulli
//       network of density 10 / (n - 1) from sparse_digraph_random. Both files are written
//       by a child process beforehand into the temporary directory.
//
// Only the Run group runs by default; --benchmark_filter=LargeRun (or =.) selects the rest.
// <form> is the form the run is forced into (--form). While a simulation runs, the
// benchmark watches its accept file, which gets one line per sample point (every P / 10
// proposals), and takes the times of the first and the last line. Counters:
//   wall_s           seconds of the whole run, fork to exit (also the benchmark's time)
//   peak_MB          peak resident memory of the run (MiB)
//   proposals_per_s  the 9 P / 10 proposals between the first and the last sample point
//                    over the seconds between them
//   setup_s          the seconds before the first proposal (random start, statistics,
//                    descriptions, start reports and the statistics after the burn-in):
//                    the time of the first sample point less the time between the first
//                    and the second (the first P / 10 proposals), 0 when that is below 0;
//                    resolves some 0.1 s when the rate wanders while the chain settles
//   mean_degree      of A over the samples, acceptance (from the results file)
// The estimation reports wall_s, peak_MB, proposals (N1 x steps of all phases),
// proposals_per_s over the seconds of its phases, and setup_s = wall_s - those seconds.
// A child runs with its address space limited to QUELT_BENCH_MEMORY_MB (default 12,288) and
// is stopped after QUELT_BENCH_TIMEOUT_S seconds (default 1,200); a run that fails or is
// stopped ends its benchmark with an error and the last line the run wrote to stderr.
//
// Measured: see the section "Large networks" of README.md.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "network/network_form.h"
#include "core/rng.h"
#include "network/sparse_network.h"
#include "run/config_writer.h"
#include "run/driver.h"
#include "run/init_command.h"
#include "run/state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMeanDegree = 10.0;
constexpr int kSamples = 10;
constexpr std::uint32_t kSeed = 2026;

double density_of(int n) { return kMeanDegree / (n - 1); }
double log_odds(double d) { return std::log(d / (1.0 - d)); }

double env_number(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    return end != text && v > 0.0 ? v : fallback;
}

double proposal_count() { return std::floor(env_number("QUELT_BENCH_PROPOSALS", 2e7)); }

// The benchmark's own directory under the temporary directory, removed at exit.
const fs::path& work_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("quelt-run-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// What a child process reported: its exit, its peak memory and its wall time.
struct ChildRun {
    bool ok = false;
    double seconds = 0.0;
    double peakMB = 0.0;
    std::string error;
};

std::string last_line(const fs::path& path) {
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// Runs `body` in a child process (its standard output to /dev/null, its standard error
// into `log`) under the memory and time limits; `body` returns the exit status. While the
// child runs, `watch` is called about every 2 ms with the seconds since the fork.
ChildRun in_child(const std::function<int()>& body, const fs::path& log,
                  const std::function<void(double)>& watch = {}) {
    std::fflush(nullptr);
    const Clock::time_point start = Clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return {false, 0.0, 0.0, "fork failed"};
    if (pid == 0) {
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) ::dup2(out, STDOUT_FILENO);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        const rlim_t bytes = static_cast<rlim_t>(env_number("QUELT_BENCH_MEMORY_MB", 12288.0) * 1048576.0);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
        ::alarm(static_cast<unsigned>(env_number("QUELT_BENCH_TIMEOUT_S", 1200.0)));
        int rc = 1;
        try {
            rc = body();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "benchmark child: %s\n", e.what());
        }
        std::fflush(nullptr);
        ::_exit(rc);
    }
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(pid, &status, watch ? WNOHANG : 0, &usage);
        if (done == pid || done < 0) break;
        watch(std::chrono::duration<double>(Clock::now() - start).count());
        ::usleep(2000);
    }
    ChildRun r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.ok = true;
    } else {
        r.error = WIFSIGNALED(status) ? "stopped by signal " + std::to_string(WTERMSIG(status))
                                      : "exit status " + std::to_string(WEXITSTATUS(status));
        const std::string line = last_line(log);
        if (!line.empty()) r.error += ": " + line;
    }
    return r;
}

// One run of the configuration in a child process, in the given form, under a fixed seed.
ChildRun run_in_child(const fs::path& config, NetworkForm form, const std::function<void(double)>& watch = {}) {
    return in_child(
        [&] {
            RunOptions options;
            options.seed = kSeed;
            options.quiet = true;
            options.form = form;
            options.formFromEnvironment = false;
            return run_driver(config.string(), options);
        },
        config.parent_path() / "stderr.txt", watch);
}

// Writes the configuration of `options` with the project's writer into `path`.
void write_config(const InitOptions& options, const fs::path& path) {
    const ConfigDraft draft = init_build_draft(options);
    std::ofstream(path) << config_text(config_fields(draft));
}

InitOptions simulation_options(bool directed, int n, double proposals, const fs::path& out) {
    InitOptions o;
    o.task = "simulation";
    o.kind = directed ? "directed" : "undirected";
    o.actors = n;
    const double d = density_of(n);
    if (directed) {
        o.effects = {{"ArcA", -3.65 + log_odds(d) - log_odds(10.0 / 499)},
                     {"ReciprocityA", 1.0},
                     {"AinS-A", -0.1},
                     {"AoutS-A", -0.1},
                     {"AT-T-A", 0.2}};
    } else {
        o.effects = {{"EdgeA", -3.64 + log_odds(d) - log_odds(10.0 / 499)},
                     {"2-StarA", -0.02},
                     {"TriangleA", 0.1},
                     {"AT-A", 0.2}};
    }
    o.outputDir = out.string();
    o.runName = "bench";
    o.density = static_cast<float>(d);
    o.burnIn = 0.0;
    o.proposals = proposals;
    o.samples = kSamples;
    o.degreeDistributions = 0;
    o.geodesicDistributions = 0;
    o.clustering = 0;
    o.dyadMode = 2;
    return o;
}

nlohmann::json read_results(const fs::path& out) {
    std::ifstream in(out / "results-bench.json");
    return nlohmann::json::parse(in, nullptr, false);
}

// A fresh directory for one benchmark, with its output directory.
fs::path case_dir(const std::string& name) {
    std::string safe = name;
    std::replace(safe.begin(), safe.end(), '/', '-');
    const fs::path dir = work_dir() / safe;
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    return dir;
}

// The times at which the accept file of a simulation reached 1, 2 and all kSamples lines:
// the first, second and last sample point.
struct SampleClock {
    fs::path path;
    std::uintmax_t size = 0;
    double first = -1.0, second = -1.0, last = -1.0;
    void operator()(double now) {
        std::error_code ec;
        const std::uintmax_t s = fs::file_size(path, ec);
        if (ec || s == size) return;
        size = s;
        std::ifstream in(path);
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        if (lines >= 1 && first < 0.0) first = now;
        if (lines >= 2 && second < 0.0) second = now;
        if (lines >= kSamples && last < 0.0) last = now;
    }
};

void BM_Simulation(benchmark::State& state, const std::string& name, bool directed, int n, NetworkForm form) {
    const fs::path dir = case_dir(name);
    const double proposals = proposal_count();
    write_config(simulation_options(directed, n, proposals, dir / "out"), dir / "run.txt");
    for (auto _ : state) {
        SampleClock clock{dir / "out" / "accept-bench.txt"};
        const ChildRun run = run_in_child(dir / "run.txt", form, std::ref(clock));
        if (!run.ok) {
            state.SkipWithError(("run: " + run.error).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["peak_MB"] = run.peakMB;
        if (clock.first >= 0.0 && clock.last > clock.first) {
            const double rate = proposals * (kSamples - 1) / kSamples / (clock.last - clock.first);
            state.counters["proposals_per_s"] = rate;
            // The first interval of P / 10 proposals took about as long as the second.
            if (clock.second > clock.first)
                state.counters["setup_s"] = std::max(0.0, 2.0 * clock.first - clock.second);
        }
        const nlohmann::json results = read_results(dir / "out");
        if (results.is_object() && results.contains("simulation")) {
            const nlohmann::json& first = results["simulation"]["statistics"][0]["mean"];
            if (first.is_number()) state.counters["mean_degree"] = (directed ? 1.0 : 2.0) * first.get<double>() / n;
            const nlohmann::json& rate = results["simulation"]["acceptanceRate"];
            if (rate.is_number()) state.counters["acceptance"] = rate.get<double>();
        }
    }
    fs::remove_all(dir);
}

// The same simulation without proposals: everything before the first proposal, alone.
void BM_Setup(benchmark::State& state, const std::string& name, bool directed, int n, NetworkForm form) {
    const fs::path dir = case_dir(name);
    write_config(simulation_options(directed, n, 0.0, dir / "out"), dir / "setup.txt");
    for (auto _ : state) {
        const ChildRun run = run_in_child(dir / "setup.txt", form);
        if (!run.ok) {
            state.SkipWithError(("run: " + run.error).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["peak_MB"] = run.peakMB;
    }
    fs::remove_all(dir);
}

// ---- The estimation ------------------------------------------------------------------------

void write_pajek_arcs(const fs::path& path, int n, std::vector<std::pair<int, int>> arcs) {
    std::sort(arcs.begin(), arcs.end());
    arcs.erase(std::unique(arcs.begin(), arcs.end()), arcs.end());
    std::string text = "*Vertices " + std::to_string(n) + "\n*Arcs\n";
    for (const auto& [i, j] : arcs) {
        text += std::to_string(i + 1);
        text += ' ';
        text += std::to_string(j + 1);
        text += '\n';
    }
    std::ofstream(path, std::ios::binary) << text;
}

// Each actor sends 6 arcs to distinct actors among its next 20 (around the circle), and
// each arc is returned with probability 1/2: mean degree near 9, reciprocated and
// transitive.
void write_local_network(const fs::path& path, int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<std::pair<int, int>> arcs;
    std::vector<int> window(20);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 20; ++k) window[k] = (i + 1 + k) % n;
        std::shuffle(window.begin(), window.end(), gen);
        for (int k = 0; k < 6; ++k) {
            arcs.emplace_back(i, window[k]);
            if (gen() % 2 == 0) arcs.emplace_back(window[k], i);
        }
    }
    write_pajek_arcs(path, n, std::move(arcs));
}

void write_random_network(const fs::path& path, int n, std::uint32_t seed) {
    Rng rng(seed);
    rng.reseed();
    const SparseDigraph g = sparse_digraph_random(rng, n, density_of(n), SparseCounts::OnDemand);
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < n; ++i)
        for (int j : sparse_digraph_out(g, i)) arcs.emplace_back(i, j);
    write_pajek_arcs(path, n, std::move(arcs));
}

// The proposals per step the estimation printed ("num of iterations in each step = N1").
double step_proposals(const fs::path& out) {
    const std::string key = "num of iterations in each step = ";
    for (const auto& entry : fs::directory_iterator(out)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const std::size_t p = line.find(key);
            if (p != std::string::npos) return std::strtod(line.c_str() + p + key.size(), nullptr);
        }
    }
    return 0.0;
}

// Phase-2 iterations and phase-3 steps: the rows of the trace file.
double trace_steps(const fs::path& out) {
    std::ifstream in(out / "trace-bench.txt");
    std::string line;
    double rows = 0.0;
    std::getline(in, line);  // header
    while (std::getline(in, line))
        if (!line.empty()) ++rows;
    return rows;
}

void BM_Estimation(benchmark::State& state, const std::string& name, int n) {
    const fs::path dir = case_dir(name);
    const fs::path netA = dir / "A.net", netB = dir / "B.net";
    const ChildRun made = in_child(
        [&] {
            write_local_network(netA, n, 11u);
            write_random_network(netB, n, 12u);
            return 0;
        },
        dir / "stderr.txt");
    if (!made.ok) {
        state.SkipWithError(("writing the networks: " + made.error).c_str());
        return;
    }
    InitOptions o;
    o.task = "estimation";
    o.kind = "directed";
    o.networkA = netA.string();
    o.networkB = netB.string();
    o.actors = n;
    o.effects = {{"ArcA", log_odds(9.0 / (n - 1))}, {"ReciprocityA", 0.0}, {"AT-T-A", 0.0}};
    o.outputDir = (dir / "out").string();
    o.runName = "bench";
    o.multiplicationFactor = 1;
    o.subphases = 1;
    o.phase3Steps = 20;
    o.runs = 1;
    o.gofAfter = 0;
    o.dyadMode = 2;
    write_config(o, dir / "estimation.txt");
    constexpr int kParameters = 3;
    for (auto _ : state) {
        const ChildRun run = run_in_child(dir / "estimation.txt", NetworkForm::Sparse);
        if (!run.ok) {
            state.SkipWithError(("run: " + run.error).c_str());
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["peak_MB"] = run.peakMB;
        const double proposals = step_proposals(dir / "out") * (3 * kParameters + 7 + trace_steps(dir / "out"));
        state.counters["proposals"] = proposals;
        const nlohmann::json results = read_results(dir / "out");
        double phases = 0.0;
        if (results.is_object() && results.contains("estimation")) {
            for (const nlohmann::json& r : results["estimation"]["runs"])
                for (const char* phase : {"phase1", "phase2", "phase3"})
                    if (r["seconds"][phase].is_number()) phases += r["seconds"][phase].get<double>();
            const nlohmann::json& converged = results["estimation"]["converged"];
            if (converged.is_boolean()) state.counters["converged"] = converged.get<bool>() ? 1.0 : 0.0;
        }
        state.counters["setup_s"] = run.seconds - phases;
        state.counters["proposals_per_s"] = phases > 0.0 ? proposals / phases : 0.0;
    }
    fs::remove_all(dir);
}

void register_all() {
    const std::pair<NetworkForm, const char*> forms[] = {{NetworkForm::Sparse, "sparse"}, {NetworkForm::Dense, "dense"}};
    for (bool directed : {true, false}) {
        for (int n : {500, 2000, 4000, 10000, 50000, 100000}) {
            for (const auto& [form, formName] : forms) {
                if (form == NetworkForm::Dense && n > 10000) continue;
                const bool large = n > 10000 || (form == NetworkForm::Dense && n == 10000);
                const std::string tail = std::string(directed ? "directed/" : "undirected/") + std::to_string(n) +
                                         "/" + formName;
                const std::string group = large ? "LargeRun/" : "Run/";
                const std::string setup = group + "Setup/" + tail, simulation = group + "Simulation/" + tail;
                benchmark::RegisterBenchmark(setup.c_str(), BM_Setup, setup, directed, n, form)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
                benchmark::RegisterBenchmark(simulation.c_str(), BM_Simulation, simulation, directed, n, form)
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            }
        }
    }
    const std::string estimation = "LargeRun/Estimation/directed/50000/sparse";
    benchmark::RegisterBenchmark(estimation.c_str(), BM_Estimation, estimation, 50000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Without a filter of its own the program runs the Run group only.
    std::vector<char*> args(argv, argv + argc);
    std::string defaultFilter = "--benchmark_filter=^Run/";
    const bool filtered = std::any_of(args.begin() + 1, args.end(), [](const char* a) {
        return std::string(a).rfind("--benchmark_filter", 0) == 0;
    });
    if (!filtered) args.push_back(defaultFilter.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    register_all();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(work_dir(), ignored);
    return 0;
}
