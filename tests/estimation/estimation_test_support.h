#pragma once
// Helpers of the estimation tests: a fresh working directory per test (the update files go
// to the working directory), estimation configurations built from a few effects on the
// catalogue's reading order, random observed networks from a fixed seed, whole runs
// through run_driver with their console and standard error captured, and loaded runs on
// which the estimator is called directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "estimation/estimation.h"
#include "model/catalogue.h"
#include "run/driver.h"
#include "run_test_support.h"
#include "test_support.h"

namespace esttest {

using namespace testsupport;

// The lines of `text` that start with `prefix`, the prefix taken off.
inline std::vector<std::string> lines_after(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : split_lines(text)) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    }
    return found;
}

// The numbers of a line such as "1.000000 -2.500000 ".
inline std::vector<double> numbers(const std::string& text) {
    std::vector<double> values;
    std::istringstream in(text);
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// The value of the record `label` in an update file.
inline std::string update_value(const std::string& file, const std::string& label) {
    const std::vector<std::string> lines = split_lines(file);
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] == label) return lines[i + 1];
    }
    return "<no record " + label + ">";
}

// ---- Configurations -------------------------------------------------------------------

// A model of a few effects: structural effects by id (UEff / DEff) with their values and
// lambdas, binary-attribute families by (family id, attribute) with their values.
struct ModelSpec {
    NetworkKind kind = NetworkKind::Directed;
    std::map<int, std::pair<double, float>> structural;  // id -> value, lambda
    std::string binaryPath;                               // empty: no binary attributes
    int binaryCount = 0;
    std::map<std::pair<int, int>, double> binary;         // (family id, attribute) -> value

    ModelSpec& effect(int id, double value, float lambda = 2.0f) {
        structural[id] = {value, lambda};
        return *this;
    }
    ModelSpec& family(int id, int attribute, double value) {
        binary[{id, attribute}] = value;
        return *this;
    }
};

// A model of network kind `kind` with no effect yet.
inline ModelSpec model_of(NetworkKind kind) {
    ModelSpec spec;
    spec.kind = kind;
    return spec;
}

// The model section of `spec` in reading order, every effect outside the model with flag 0.
inline std::string model_section(const ModelSpec& spec) {
    const Catalogue& cat = catalogue(spec.kind);
    std::ostringstream out;
    out << "StructuralEffects 1\n";
    for (std::size_t e = 0; e < cat.structural.size(); ++e) {
        const auto it = spec.structural.find(static_cast<int>(e));
        const bool in = it != spec.structural.end();
        out << "S" << e << " " << (in ? 1 : 0) << " " << (in ? it->second.first : 0.0);
        if (cat.structural[e].alternating) out << " " << (in ? it->second.second : 2.0f);
        out << "\n";
    }
    if (spec.binaryCount == 0) {
        out << "AttributeEffects 0\n";
    } else {
        out << "AttributeEffects 1\nBinaryAttributes 1 " << spec.binaryCount << "\nBinaryFile "
            << spec.binaryPath << "\n";
        for (int a = 0; a < spec.binaryCount; ++a) {
            for (int f : cat.readingOrder[static_cast<int>(AttrKind::Binary)]) {
                const auto it = spec.binary.find({f, a});
                const bool in = it != spec.binary.end();
                out << "F" << f << " " << (in ? 1 : 0) << " " << (in ? it->second : 0.0) << "\n";
            }
        }
        out << "ContinuousAttributes 0\nCategoricalAttributes 0\n";
    }
    out << "CovariateNetworks 0\n";
    return out.str();
}

struct EstimationTail {
    int subphases = 2;
    double gain = 0.1;
    int factor = 2;
    int phase3 = 40;
    int runs = 1;
    int gof = 0;
};

inline std::string estimation_config(const ModelSpec& spec, int n, const fs::path& a, const fs::path& b,
                                     const EstimationTail& tail, int dyadMode = 0, int sampler = 0,
                                     const std::string& runName = "t") {
    std::ostringstream out;
    out << "RunName " << runName << "\nOutputDirectory @OUT@\nSamplerVariant " << sampler
        << "\nTaskAndNetworkKind 2 " << (spec.kind == NetworkKind::Directed ? 2 : 1) << "\nNumberOfActors "
        << n << "\nDyadMode " << dyadMode << "\nObservedA " << a.string() << "\nObservedB " << b.string()
        << "\n"
        << model_section(spec) << "SubPhases " << tail.subphases << "\nInitialGain " << tail.gain
        << "\nMultiplicationFactor " << tail.factor << "\nPhase3Steps " << tail.phase3
        << "\nEstimationRuns " << tail.runs << "\nGofAfterEstimation " << tail.gof << "\n";
    return out.str();
}

// An n x n network matrix file with `ties` ties at dyads drawn from a fixed seed, symmetric
// when undirected.
inline void write_network(const fs::path& path, int n, int ties, bool directed, unsigned seed) {
    std::vector<std::vector<int>> m(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), 0));
    std::mt19937 gen(seed);
    for (int placed = 0; placed < ties;) {
        const int i = static_cast<int>(gen() % static_cast<unsigned>(n));
        const int j = static_cast<int>(gen() % static_cast<unsigned>(n));
        if (i == j || m[i][j] == 1) continue;
        m[i][j] = 1;
        if (!directed) m[j][i] = 1;
        ++placed;
    }
    std::ostringstream out;
    for (const auto& row : m) {
        for (std::size_t j = 0; j < row.size(); ++j) out << (j ? " " : "") << row[j];
        out << "\n";
    }
    write_file(path, out.str());
}

// Each test works in <tmp>/quelt-est-<pid>-<test name>, which is also the working
// directory while it runs (the update files land there); outputs go to its out/.
class EstimationDirTest : public TestDirectory {
protected:
    EstimationDirTest() : TestDirectory("est") {}

    void SetUp() override {
        TestDirectory::SetUp();
        previous_ = fs::current_path();
        fs::current_path(dir());
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(previous_, ec);
        TestDirectory::TearDown();
    }

    // Empties the output directory and removes the update files of an earlier run.
    void clear_outputs() const {
        fs::remove_all(out_dir());
        fs::create_directories(out_dir());
        for (const auto& e : fs::directory_iterator(dir())) {
            if (e.path().extension() == ".duon") fs::remove(e.path());
        }
    }

    RunResult run(const fs::path& config, std::uint32_t seed = 11, bool quiet = false) const {
        return run_with_console(config, dir() / "console.txt", seed, quiet);
    }

    std::string estimation_file(const std::string& runName = "t") const {
        return output("estimation-" + runName + ".txt");
    }
    std::string update_file(const std::string& name) const { return read_file(dir() / name); }

private:
    fs::path previous_;
};

// ---- Direct runs of the estimator -----------------------------------------------------

// An estimation configuration loaded as the task loads it, with the observed statistics
// computed, a sampler context over the observed pair and the estimator's record; the
// console goes to a file that console_text() reads back.
template <typename Net>
class DirectRun {
public:
    DirectRun(const fs::path& config, const fs::path& consolePath, std::uint32_t seed)
        : consolePath_(consolePath),
          console_(std::fopen(consolePath.c_str(), "w")),
          loaded_(run_load_observed(config.string(), RunOptions{seed, console_.get()})),
          ctx_{loaded_.state.model, loaded_.state.data, loaded_.state.params},
          sampler_{nets().A,
                   nets().B,
                   nullptr,
                   nullptr,
                   loaded_.state.cross,
                   ctx_,
                   loaded_.state.work[0],
                   loaded_.state.work[1],
                   number_of(loaded_.state.config.dyadMode),
                   loaded_.state.rng} {
        recount(nets().A, nets().B, loaded_.state.cross);
    }

    RunState& state() { return loaded_.state; }
    NetworkPair<Net>& nets() { return *loaded_.template pair<Net>(); }
    const SamplerContext<Net>& sampler() const { return sampler_; }

    EstimationSettings settings() const {
        const RunConfig& c = loaded_.state.config;
        return {c.multiplicationFactor, c.subphaseCount, c.phase3Steps, c.initialGain, c.samplerVariant};
    }
    EstimationRun<Net> run(const EstimationSettings& settings) {
        return {sampler_, loaded_.state.params, settings, loaded_.state.names.estimation, loaded_.state.console};
    }
    bool estimate(const EstimationSettings& settings) {
        return estimation_run(run(settings));
    }

    // The whole-network statistics of a and b from scratch into their stats and `cross`.
    void recount(Net& a, Net& b, std::vector<double>& cross) {
        const ModelCounts& c = loaded_.state.model.counts;
        a.stats.assign(static_cast<std::size_t>(c.nA()), 0.0);
        b.stats.assign(static_cast<std::size_t>(c.nB()), 0.0);
        cross.assign(static_cast<std::size_t>(c.nAB()), 0.0);
        if constexpr (std::is_same_v<Net, Graph>) {
            Console quiet(console_.get());
            graph_stats_all(ctx_, a, b, cross, quiet);
        } else {
            digraph_stats_all(ctx_, a, b, cross);
        }
    }

    std::string console_text() {
        std::fflush(console_.get());
        return read_file(consolePath_);
    }

private:
    fs::path consolePath_;
    FileHandle console_;
    LoadedRun loaded_;
    StatContext ctx_;
    SamplerContext<Net> sampler_;
};

}  // namespace esttest
