// A whole directed simulation run against the bare sampler steps it is made of.
//
// The model: 500 actors, ArcA -3.65, ReciprocityA 1.0, AT-T-A 0.2, AinS-A -0.1 and AoutS-A
// -0.1 (lambda 2), dyad mode 2 (network A only), toggle sampler, 10,000,000 proposals and
// 100 samples, no burn-in. The random starting networks have mean degree 10, and ArcA is
// tuned so that A stays there (about 5000 arcs); B keeps its starting network.
//   BM_SimulationRun/0  the run through run_driver with every output switch off
//   BM_SimulationRun/1  the same with degree, geodesic and clustering files on
//   BM_ToggleSteps      10,000,000 digraph_toggle_step calls on the same starting networks
//   BM_SamplePoints/7   100 sample points with every switch on (a run of 100 proposals
//                       with a sample after each), the sample-point share of BM_SimulationRun/1;
//                       /0 with the switches off, /1 degree, /2 geodesic, /4 clustering only
// The run with the switches off should stay within 1.3 times the bare steps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "changestats/digraph_stats.h"
#include "describe/describe.h"
#include "core/console.h"
#include "core/text_reader.h"
#include "run/driver.h"
#include "run/tasks.h"
#include "sampler/digraph_sampler.h"
#include "simulation/simulation.h"

namespace {

namespace fs = std::filesystem;

constexpr int kActors = 500;
constexpr double kProposals = 10000000.0;
constexpr int kSamples = 100;
constexpr std::uint32_t kSeed = 12345;

// The directed structural block: reading positions 0 ArcA, 1 ReciprocityA, 12 AinS-A,
// 13 AoutS-A, 17 AT-T-A in the model; every alternating entry carries lambda 2.
std::string structural_block() {
    std::string text = "Structural 1\n";
    for (int e = 0; e < 78; ++e) {
        double value = 0.0;
        int on = 1;
        switch (e) {
            case 0: value = -3.65; break;
            case 1: value = 1.0; break;
            case 12: value = -0.1; break;
            case 13: value = -0.1; break;
            case 17: value = 0.2; break;
            default: on = 0; break;
        }
        const bool alternating = (e >= 12 && e <= 23) || (e >= 36 && e <= 47) || e >= 70;
        text += strprintf("E%d %d %g%s\n", e, on, value, alternating ? " 2" : "");
    }
    return text;
}

// Writes the configuration into a fresh directory under the system's temporary directory
// and returns its path.
fs::path write_config(int switches, double proposals, int samples) {
    const fs::path dir = fs::temp_directory_path() / ("quelt-simulation-bench-" + std::to_string(switches));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    const double density = 10.0 / (kActors - 1);
    std::string text = "RunName bench\nOutputDirectory " + (dir / "out").string() +
                       "\nSampler 0\nTask 1 2\nActors " + std::to_string(kActors) +
                       "\nDyadMode 2\n" + strprintf("Density %.6f\n", density) + structural_block() +
                       "Attributes 0\nCovariates 0\n" +
                       strprintf("Ignored 0 Degree %d Geodesic %d Clustering %d BurnIn 0 Proposals %.0f "
                                 "Samples %d\n",
                                 switches, switches, switches, proposals, samples);
    const fs::path path = dir / "config.txt";
    std::ofstream(path) << text;
    return path;
}

std::FILE* null_console() {
    static std::FILE* f = std::fopen("/dev/null", "w");
    return f;
}

void BM_SimulationRun(benchmark::State& state) {
    const int switches = static_cast<int>(state.range(0));
    const fs::path config = write_config(switches, kProposals, kSamples);
    for (auto _ : state) {
        if (run_driver(config.string(), RunOptions{kSeed, null_console()}) != 0) {
            state.SkipWithError("the simulation run failed");
            break;
        }
    }
    state.counters["proposals"] = kProposals;
}
BENCHMARK(BM_SimulationRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// A loaded run: the starting networks of the configuration with their statistics, and the
// sampler context over them.
struct Loaded {
    explicit Loaded(const fs::path& config) : s(RunOptions{kSeed, null_console()}) {
        TextReader in = TextReader::open(config.string(), "run configuration");
        run_start(in, s);
        nets = task_prepare<Digraph>(in, s);
        digraph_describe(nets.A);
        digraph_describe(nets.B);
        digraph_stats_all(ctx, nets.A, nets.B, s.cross);
    }

    RunState s;
    NetworkPair<Digraph> nets;
    StatContext ctx{s.model, s.data, s.params};
    SamplerContext<Digraph> sampler() { return run_sampler_context(s, nets.A, nets.B, ctx); }
};

void BM_ToggleSteps(benchmark::State& state) {
    Loaded run(write_config(0, kProposals, kSamples));
    const SamplerContext<Digraph> sampler = run.sampler();
    run.s.rng.reseed();
    const auto steps = static_cast<std::int64_t>(kProposals);
    for (auto _ : state) {
        int accepted = 0;
        for (std::int64_t t = 0; t < steps; ++t) accepted += digraph_toggle_step(sampler);
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["arcs"] = run.nets.A.arcCount;
}
BENCHMARK(BM_ToggleSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100 sample points on the networks a full run leaves (mean degree about 10).
void BM_SamplePoints(benchmark::State& state) {
    const int mask = static_cast<int>(state.range(0));
    Loaded run(write_config(mask == 0 ? 0 : 1, kProposals, kSamples));
    const SamplerContext<Digraph> sampler = run.sampler();
    burn_in(sampler, 0, kProposals);
    const SimulationFiles files = task_simulation_files(run.s.names);
    const SimulationSettings settings{kSamples, 1, 0,
                                      simulation_outputs(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1)};
    for (auto _ : state) simulation_run({sampler, settings, files, run.s.console});
    state.counters["arcs"] = run.nets.A.arcCount;
}
BENCHMARK(BM_SamplePoints)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
