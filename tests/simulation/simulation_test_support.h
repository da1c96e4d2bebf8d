#pragma once
// Helpers of the simulation tests: a fresh directory per test, whole runs through
// run_driver with their console and error lines captured, and loaded runs whose networks
// the tests sample directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "describe/describe.h"
#include "core/text_reader.h"
#include "run/driver.h"
#include "run/tasks.h"
#include "run_test_support.h"
#include "simulation/simulation.h"
#include "test_support.h"

namespace simtest {

using namespace testsupport;

// The test data directory of one network kind: tests/simulation/data/<kind>.
inline fs::path data_dir(const std::string& kind) {
    return fs::path(QUELT_TEST_DATA) / "simulation" / "data" / kind;
}

// Files of one test under <tmp>/quelt-sim-<pid>-<test name>, removed afterwards.
class SimulationDirTest : public TestDirectory {
protected:
    SimulationDirTest() : TestDirectory("sim") {}

    // Runs the configuration with a fixed seed, the console going to a file of its own.
    RunResult run(const fs::path& config, std::uint32_t seed = 7) const {
        return run_with_console(config, dir() / "console.txt", seed);
    }
};

// A simulation configuration of `n` actors with every model block off and the given tail.
inline std::string empty_model_config(int task, int kind, int n, const std::string& tail,
                                      int sampler = 0, int dyadMode = 0, const std::string& runName = "t") {
    return "RunName " + runName + "\nOutputDirectory @OUT@\nSampler " + std::to_string(sampler) + "\nTask " +
           std::to_string(task) + " " + std::to_string(kind) + "\nActors " + std::to_string(n) +
           "\nDyadMode " + std::to_string(dyadMode) + "\nDensity 0.3\nStructural 0\nAttributes 0\n"
           "Covariates 0\n" + tail;
}

// A simulation configuration loaded as the task does it, with the statistics of its random
// starting networks computed and a sampler context over them; the console goes nowhere.
template <typename Net>
class SimRun {
public:
    SimRun(const fs::path& config, std::uint32_t seed)
        : console_(std::tmpfile()),
          state_(RunOptions{seed, console_.get()}),
          nets_(prepare(config, state_)),
          ctx_{state_.model, state_.data, state_.params},
          sampler_(run_sampler_context(state_, nets_.A, nets_.B, ctx_)),
          files_(task_simulation_files(state_.names)) {
        recount(nets_.A, nets_.B, state_.cross);
    }

    RunState& state() { return state_; }
    NetworkPair<Net>& nets() { return nets_; }
    const SamplerContext<Net>& sampler() const { return sampler_; }
    const SimulationFiles& files() const { return files_; }
    Console& console() { return state_.console; }
    const StatContext& context() const { return ctx_; }

    SimulationSettings settings(double proposals, int interval, int variant = 0,
                                SimulationOutputs outputs = {}) const {
        return {proposals, interval, variant, outputs};
    }

    // The whole-network statistics of a and b from scratch into their stats and `cross`.
    void recount(Net& a, Net& b, std::vector<double>& cross) {
        const ModelCounts& c = state_.model.counts;
        a.stats.assign(static_cast<std::size_t>(c.nA()), 0.0);
        b.stats.assign(static_cast<std::size_t>(c.nB()), 0.0);
        cross.assign(static_cast<std::size_t>(c.nAB()), 0.0);
        if constexpr (std::is_same_v<Net, Graph>) {
            graph_stats_all(ctx_, a, b, cross, state_.console);
        } else {
            digraph_stats_all(ctx_, a, b, cross);
        }
    }

private:
    static NetworkPair<Net> prepare(const fs::path& config, RunState& s) {
        TextReader in = TextReader::open(config.string(), "run configuration");
        run_start(in, s);
        return task_prepare<Net>(in, s);
    }

    FileHandle console_;
    RunState state_;
    NetworkPair<Net> nets_;
    StatContext ctx_;
    SamplerContext<Net> sampler_;
    SimulationFiles files_;
};

}  // namespace simtest
