// Simulation and goodness-of-fit runs on one chain and on K chains, the same total of
// samples and proposals, in this process through run_driver:
//
//   Chains/<task>/<kind>/<burn-in>/<K>   task simulation or gof, kind directed or
//       undirected, K chains on K threads (K = 1 is the run of one chain). 120 actors,
//       density 0.05 (the random starts of a simulation, the observed networks of a
//       goodness-of-fit run, drawn once into the temporary directory), 150 samples of
//       30,000 proposals each (4,500,000 proposals). burn-in "short": 100,000 proposals,
//       as the assessment after an estimation takes (max(100000, d n^2) against
//       1000 c n^2 d (1 - d) proposals); "long": 100 n^2 = 1,440,000, the default of
//       quelt init (a tenth of its default proposals n^2 per sample). Every chain burns
//       in in full, so the burn-in bounds what K chains can gain: (B + P) / (B + P / K).
//       The simulation writes every per-sample file (degree, geodesic, clustering).
//         directed:   ArcA -2.9, ReciprocityA 1, AT-T-A 0.2, ArcB -2.9, ArcAB 1
//         undirected: EdgeA -2.9, AT-A 0.2, EdgeB -2.9, EdgeAB 1
//   ChainsInit/<task>/<kind>/<K>   the settings quelt init writes for the task: 300 actors,
//       density 0.02 (mean degree 6), 1,000 samples of 10 T proposals each and a burn-in of
//       100 T, T the expected ties (about 1,790 directed, 900 undirected): about 17.9 or 9.0
//       million proposals, a burn-in of 179,000 or 90,000. A simulation writes no per-sample
//       file (init's default); a goodness-of-fit run describes every sample (geodesics,
//       degrees, clustering) and keeps the samples' distributions in the results file (31 MB
//       directed). Every chain burns in in full: at most 13.2 times faster on 15 chains.
//         directed:   ArcA -3.9, ReciprocityA 1, AT-T-A 0.2, ArcB -3.9, ArcAB 1
//         undirected: EdgeA -3.9, AT-A 0.2, EdgeB -3.9, EdgeAB 1
//   Counters: wall_s (the whole run; also the benchmark's time), proposals_per_s (all
//   proposals of all chains, burn-ins included, over wall_s).
//
// Measured: see the section "Chains" of README.md.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "run/driver.h"
#include "run/init_command.h"

namespace {

namespace fs = std::filesystem;

constexpr int kActors = 120;
constexpr double kDensity = 0.05;
constexpr int kSamples = 150;
constexpr double kProposals = 4500000.0;

fs::path work_dir();

void remove_work_dir() {
    std::error_code ignored;
    fs::remove_all(work_dir(), ignored);
}

// The benchmark's files (networks, configurations, outputs: some 60 MB), removed at exit.
fs::path work_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("quelt-chains-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    // Registered once the path is made, so that it is removed before the path is destroyed.
    static const bool removedAtExit = std::atexit(remove_work_dir) == 0;
    (void)removedAtExit;
    return dir;
}

// A random network matrix file of n actors and the given density (symmetric when
// undirected), drawn once per path.
void write_network(const fs::path& path, bool directed, unsigned seed, int n = kActors, double density = kDensity) {
    if (fs::exists(path)) return;
    std::mt19937 gen(seed);
    std::bernoulli_distribution tie(density);
    std::vector<int> m(static_cast<std::size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i) {
        for (int j = directed ? 0 : i + 1; j < n; ++j) {
            if (i == j || !tie(gen)) continue;
            m[static_cast<std::size_t>(i) * n + j] = 1;
            if (!directed) m[static_cast<std::size_t>(j) * n + i] = 1;
        }
    }
    std::ofstream out(path);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) out << m[static_cast<std::size_t>(i) * n + j] << (j + 1 < n ? " " : "\n");
    }
}

// The configuration of one case, written by quelt init.
fs::path write_config(bool gof, bool directed, bool longBurnIn) {
    const std::string kind = directed ? "directed" : "undirected";
    const std::string name = std::string(gof ? "gof" : "sim") + "-" + kind + (longBurnIn ? "-long" : "-short");
    const fs::path dir = work_dir();
    const fs::path config = dir / (name + ".txt");
    const fs::path out = dir / ("out-" + name);
    fs::create_directories(out);
    std::vector<std::string> args{"--task", gof ? "gof" : "simulation", "--kind", kind, "--output-dir", out.string(),
                                  "--run-name", name, "-o", config.string()};
    auto add = [&](std::initializer_list<std::string> more) { args.insert(args.end(), more); };
    if (gof) {
        const fs::path a = dir / (kind + "-A.txt");
        const fs::path b = dir / (kind + "-B.txt");
        write_network(a, directed, 11);
        write_network(b, directed, 12);
        add({"--network-a", a.string(), "--network-b", b.string()});
    } else {
        add({"--actors", std::to_string(kActors), "--density", "0.05", "--degree-distributions", "1",
             "--geodesic-distributions", "1", "--clustering", "1"});
    }
    const double burnIn = longBurnIn ? 100.0 * kActors * kActors : 100000.0;
    add({"--burn-in", std::to_string(static_cast<long long>(burnIn)), "--proposals",
         std::to_string(static_cast<long long>(kProposals)), "--samples", std::to_string(kSamples)});
    if (directed) {
        add({"--effect", "ArcA=-2.9", "--effect", "ReciprocityA=1", "--effect", "AT-T-A=0.2", "--effect", "ArcB=-2.9",
             "--effect", "ArcAB=1"});
    } else {
        add({"--effect", "EdgeA=-2.9", "--effect", "AT-A=0.2", "--effect", "EdgeB=-2.9", "--effect", "EdgeAB=1"});
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    const int status = run_init_command(args, sink);
    std::fclose(sink);
    if (status != 0) return {};
    return config;
}

void BM_Chains(benchmark::State& state) {
    const bool gof = state.range(0) == 1;
    const bool directed = state.range(1) == 1;
    const bool longBurnIn = state.range(2) == 1;
    const int chains = static_cast<int>(state.range(3));
    const fs::path config = write_config(gof, directed, longBurnIn);
    if (config.empty()) {
        state.SkipWithError("quelt init refused the configuration");
        return;
    }
    const double burnIn = longBurnIn ? 100.0 * kActors * kActors : 100000.0;
    double seconds = 0.0;
    for (auto _ : state) {
        std::FILE* console = std::fopen("/dev/null", "w");
        RunOptions options{7u, console, true};
        options.chains = chains;
        options.threads = chains;
        options.chainsFromEnvironment = false;
        const auto start = std::chrono::steady_clock::now();
        const int status = run_driver(config.string(), options);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fclose(console);
        if (status != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["wall_s"] = seconds;
    state.counters["proposals_per_s"] = (kProposals + chains * burnIn) / seconds;
}

void chain_cases(benchmark::internal::Benchmark* b) {
    for (int gof : {0, 1}) {
        for (int directed : {1, 0}) {
            for (int longBurnIn : {0, 1}) {
                for (int chains : {1, 15}) b->Args({gof, directed, longBurnIn, chains});
            }
        }
    }
    b->ArgNames({"gof", "directed", "longBurnIn", "chains"});
}

BENCHMARK(BM_Chains)->Apply(chain_cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

constexpr int kInitActors = 300;
constexpr double kInitDensity = 0.02;

// The configuration of one case at init's defaults, its burn-in and proposals.
fs::path write_init_config(bool gof, bool directed, double& burnIn, double& proposals) {
    const std::string kind = directed ? "directed" : "undirected";
    const std::string name = std::string(gof ? "init-gof" : "init-sim") + "-" + kind;
    const fs::path dir = work_dir();
    const fs::path config = dir / (name + ".txt");
    const fs::path out = dir / ("out-" + name);
    fs::create_directories(out);
    std::vector<std::string> args{"--task", gof ? "gof" : "simulation", "--kind", kind, "--output-dir", out.string(),
                                  "--run-name", name, "-o", config.string()};
    auto add = [&](std::initializer_list<std::string> more) { args.insert(args.end(), more); };
    if (gof) {
        const fs::path a = dir / ("init-" + kind + "-A.txt");
        const fs::path b = dir / ("init-" + kind + "-B.txt");
        write_network(a, directed, 11, kInitActors, kInitDensity);
        write_network(b, directed, 12, kInitActors, kInitDensity);
        add({"--network-a", a.string(), "--network-b", b.string()});
    } else {
        add({"--actors", std::to_string(kInitActors), "--density", "0.02"});
    }
    if (directed) {
        add({"--effect", "ArcA=-3.9", "--effect", "ReciprocityA=1", "--effect", "AT-T-A=0.2", "--effect", "ArcB=-3.9",
             "--effect", "ArcAB=1"});
    } else {
        add({"--effect", "EdgeA=-3.9", "--effect", "AT-A=0.2", "--effect", "EdgeB=-3.9", "--effect", "EdgeAB=1"});
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    const int status = run_init_command(args, sink);
    std::fclose(sink);
    if (status != 0) return {};
    // The burn-in and proposals init chose, as the file gives them.
    std::ifstream in(config);
    for (std::string key; in >> key;) {
        if (key == "BurnIn") in >> burnIn;
        if (key == "Proposals") in >> proposals;
    }
    return config;
}

void BM_ChainsInit(benchmark::State& state) {
    const bool gof = state.range(0) == 1;
    const bool directed = state.range(1) == 1;
    const int chains = static_cast<int>(state.range(2));
    double burnIn = 0.0;
    double proposals = 0.0;
    const fs::path config = write_init_config(gof, directed, burnIn, proposals);
    if (config.empty()) {
        state.SkipWithError("quelt init refused the configuration");
        return;
    }
    double seconds = 0.0;
    for (auto _ : state) {
        std::FILE* console = std::fopen("/dev/null", "w");
        RunOptions options{7u, console, true};
        options.chains = chains;
        options.threads = chains;
        options.chainsFromEnvironment = false;
        const auto start = std::chrono::steady_clock::now();
        const int status = run_driver(config.string(), options);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fclose(console);
        if (status != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["wall_s"] = seconds;
    state.counters["proposals_per_s"] = (proposals + chains * burnIn) / seconds;
}

void init_cases(benchmark::internal::Benchmark* b) {
    for (int gof : {0, 1}) {
        for (int directed : {1, 0}) {
            for (int chains : {1, 15}) b->Args({gof, directed, chains});
        }
    }
    b->ArgNames({"gof", "directed", "chains"});
}

BENCHMARK(BM_ChainsInit)->Apply(init_cases)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
