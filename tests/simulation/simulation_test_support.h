#pragma once
// Helpers of the simulation tests: a fresh directory per test, configurations written into
// it with @OUT@ and @DATA@ filled in, whole runs through run_driver with their console and
// error lines captured, and loaded runs whose networks the tests sample directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "describe/describe.h"
#include "network/text_reader.h"
#include "run/driver.h"
#include "run/tasks.h"
#include "simulation/simulation.h"

namespace simtest {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) {
        text.replace(p, from.size(), to);
    }
    return text;
}

// The test data directory of one network kind: tests/simulation/data/<kind>.
inline fs::path data_dir(const std::string& kind) {
    return fs::path(QUELT_TEST_DATA) / "simulation" / "data" / kind;
}

// What a whole run left: its status, its console and its standard error.
struct RunResult {
    int status = -1;
    std::string console;
    std::string err;
};

// Files of one test under <tmp>/quelt-sim-<pid>-<test name>, removed afterwards.
class SimulationDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = fs::temp_directory_path() / ("quelt-sim-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    const fs::path& dir() const { return dir_; }
    fs::path out_dir() const { return dir_ / "out"; }

    // Writes a configuration with @OUT@ (the output directory) and @DATA@ filled in.
    fs::path write_config(const std::string& name, const std::string& text,
                          const fs::path& data = fs::path()) const {
        fs::path p = dir_ / name;
        write_file(p, replace_all(replace_all(text, "@OUT@", out_dir().string()), "@DATA@", data.string()));
        return p;
    }

    // Runs the configuration with a fixed seed, the console going to a file of its own.
    RunResult run(const fs::path& config, std::uint32_t seed = 7) const {
        const fs::path consolePath = dir_ / "console.txt";
        std::FILE* console = std::fopen(consolePath.c_str(), "w");
        EXPECT_NE(console, nullptr);
        testing::internal::CaptureStderr();
        RunResult r;
        r.status = run_driver(config.string(), RunOptions{seed, console});
        r.err = testing::internal::GetCapturedStderr();
        std::fclose(console);
        r.console = read_file(consolePath);
        return r;
    }

    // The files of the output directory by name, with their contents.
    std::map<std::string, std::string> outputs() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(out_dir())) {
            files[e.path().filename().string()] = read_file(e.path());
        }
        return files;
    }

    std::string output(const std::string& name) const { return read_file(out_dir() / name); }

private:
    fs::path dir_;
};

// A simulation configuration of `n` actors with every model block off and the given tail.
inline std::string empty_model_config(int task, int kind, int n, const std::string& tail,
                                      int sampler = 0, int dyadMode = 0, const std::string& runName = "t") {
    return "RunName " + runName + "\nOutputDirectory @OUT@\nSampler " + std::to_string(sampler) + "\nTask " +
           std::to_string(task) + " " + std::to_string(kind) + "\nActors " + std::to_string(n) +
           "\nDyadMode " + std::to_string(dyadMode) + "\nDensity 0.3\nStructural 0\nAttributes 0\n"
           "Covariates 0\n" + tail;
}

// The simulation files of a run's output names.
inline SimulationFiles files_of(const OutputNames& n) {
    return {n.parameter,
            n.accept,
            n.simulation,
            n.degreeDistributionA,
            n.degreeDistributionB,
            n.geodesicDistributionA,
            n.geodesicDistributionB,
            n.clusterGiantA,
            n.clusterGiantB};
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
          sampler_{nets_.A,
                   nets_.B,
                   state_.template permitted<Net>() ? &state_.template permitted<Net>()->A : nullptr,
                   state_.template permitted<Net>() ? &state_.template permitted<Net>()->B : nullptr,
                   state_.cross,
                   ctx_,
                   state_.work[0],
                   state_.work[1],
                   state_.config.dyadMode,
                   state_.rng},
          files_(files_of(state_.names)) {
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
    struct Closer {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };

    static NetworkPair<Net> prepare(const fs::path& config, RunState& s) {
        TextReader in = TextReader::open(config.string(), "run configuration");
        run_start(in, s);
        return task_prepare<Net>(in, s);
    }

    std::unique_ptr<std::FILE, Closer> console_;
    RunState state_;
    NetworkPair<Net> nets_;
    StatContext ctx_;
    SamplerContext<Net> sampler_;
    SimulationFiles files_;
};

}  // namespace simtest
