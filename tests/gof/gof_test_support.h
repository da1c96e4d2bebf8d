#pragma once
// Helpers of the goodness-of-fit tests: a fresh directory per test, whole runs through
// run_driver with their console and error lines captured, configuration pieces, small
// network files, and loaded runs whose observed networks a test hands to a goodness-of-fit
// run directly.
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
#include "gof/gof.h"
#include "core/text_reader.h"
#include "run/driver.h"
#include "run/tasks.h"
#include "run_test_support.h"
#include "test_support.h"

namespace goftest {

using namespace testsupport;

inline std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The test data directory of one network kind: tests/gof/data/<kind>.
inline fs::path data_dir(const std::string& kind) {
    return fs::path(QUELT_TEST_DATA) / "gof" / "data" / kind;
}

// An n x n network matrix file with the given ties (both directions for an undirected
// network).
inline std::string matrix_text(int n, const std::vector<std::pair<int, int>>& ties, bool symmetric) {
    std::vector<std::vector<int>> m(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n), 0));
    for (auto [i, j] : ties) {
        m[i][j] = 1;
        if (symmetric) m[j][i] = 1;
    }
    std::string text;
    for (const auto& row : m) {
        for (std::size_t j = 0; j < row.size(); ++j) {
            text += std::to_string(row[j]);
            text += j + 1 < row.size() ? ' ' : '\n';
        }
    }
    return text;
}

// Files of one test under <tmp>/quelt-gof-<pid>-<test name>, removed afterwards.
class GofDirTest : public TestDirectory {
protected:
    GofDirTest() : TestDirectory("gof") {}

    // Runs the configuration with a fixed seed, the console going to a file of its own.
    RunResult run(const fs::path& config, std::uint32_t seed = 7) const {
        return run_with_console(config, dir() / "console.txt", seed);
    }
};

// The head of a configuration: run name "t", the output directory, the task and kind, n
// actors, the dyad mode and the observed networks A.txt and B.txt of the test directory.
inline std::string config_head(int task, int kind, int n, int sampler = 0, int dyadMode = 0) {
    return "RunName t\nOutputDirectory @OUT@\nSampler " + std::to_string(sampler) + "\nTask " +
           std::to_string(task) + " " + std::to_string(kind) + "\nActors " + std::to_string(n) +
           "\nDyadMode " + std::to_string(dyadMode) + "\nObservedA @DIR@/A.txt\nObservedB @DIR@/B.txt\n";
}

// The undirected structural block with the listed effects (UEff ids) in the model at the
// given value; alternating effects get lambda 2.
inline std::string graph_structural(const std::map<int, double>& in) {
    static const char* const names[] = {"EdgeA", "2-StarA", "3-StarA", "TriangleA", "IsolateA", "AS-A", "AT-A",
                                        "A2P-A", "EdgeB", "2-StarB", "3-StarB", "TriangleB", "IsolateB", "AS-B",
                                        "AT-B", "A2P-B", "EdgeAB", "2-StarAB", "3-StarAAB", "3-StarABB",
                                        "TriangleAAB", "TriangleABB", "isolatesAB", "AT-ABA", "AT-BAB"};
    static const bool alternating[] = {false, false, false, false, false, true,  true,  true,  false,
                                       false, false, false, false, true,  true,  true,  false, false,
                                       false, false, false, false, false, true,  true};
    std::string text = "StructuralEffects 1\n";
    for (int e = 0; e < 25; ++e) {
        auto it = in.find(e);
        text += names[e];
        text += it == in.end() ? " 0 0.0" : " 1 " + std::to_string(it->second);
        if (alternating[e]) text += " 2.0";
        text += '\n';
    }
    return text + "AttributeEffects 0\nCovariates 0\n";
}

// The directed structural block with the listed effects (DEff ids) in the model; the
// alternating effects (12 .. 23 of A and B, 70 .. 77 of AB) get lambda 2.
inline std::string digraph_structural(const std::map<int, double>& in) {
    std::string text = "StructuralEffects 1\n";
    for (int e = 0; e < 78; ++e) {
        const int local = e < 48 ? e % 24 : e - 48;
        const bool alternating = e < 48 ? local >= 12 : local >= 22;
        auto it = in.find(e);
        text += "Effect" + std::to_string(e);
        text += it == in.end() ? " 0 0.0" : " 1 " + std::to_string(it->second);
        if (alternating) text += " 2.0";
        text += '\n';
    }
    return text + "AttributeEffects 0\nCovariates 0\n";
}

// The goodness-of-fit tail: the four switches, burn-in, proposals and samples.
inline std::string gof_tail(double burnIn, double proposals, int samples) {
    return "IgnoredSwitch 0\nDegreeDistributions 0\nGeodesicDistributions 0\nClustering 0\nBurnIn " +
           std::to_string(burnIn) + "\nProposals " + std::to_string(proposals) + "\nSamples " +
           std::to_string(samples) + "\n";
}

// A goodness-of-fit or estimation configuration loaded as the task does it, with the
// statistics of its observed networks computed and a sampler context over them; the
// console goes nowhere.
template <typename Net>
class LoadedGof {
public:
    LoadedGof(const fs::path& config, std::uint32_t seed)
        : console_(std::tmpfile()), run_(run_load_observed(config.string(), RunOptions{seed, console_.get()})) {
        RunState& s = run_.state;
        nets_ = &pair();
        ctx_ = std::make_unique<StatContext>(StatContext{s.model, s.data, s.params});
        sampler_ = std::make_unique<SamplerContext<Net>>(run_sampler_context(s, nets_->A, nets_->B, *ctx_));
        files_ = GofFiles{s.names.gof, s.names.simulation, s.names.accept};
        recount(nets_->A, nets_->B, s.cross);
    }

    RunState& state() { return run_.state; }
    NetworkPair<Net>& nets() { return *nets_; }
    const SamplerContext<Net>& sampler() const { return *sampler_; }
    const GofFiles& files() const { return files_; }
    Console& console() { return run_.state.console; }

    GofRun<Net> run(double burnIn, double proposals, double interval, int variant = 0) {
        return GofRun<Net>{*sampler_, GofSettings{burnIn, proposals, interval, variant}, files_,
                           run_.state.console};
    }

    // The statistics of a and b from scratch into their stats and `cross`, with the
    // descriptive state the task computes first.
    void recount(Net& a, Net& b, std::vector<double>& cross) {
        const ModelCounts& c = run_.state.model.counts;
        a.stats.assign(static_cast<std::size_t>(c.nA()), 0.0);
        b.stats.assign(static_cast<std::size_t>(c.nB()), 0.0);
        cross.assign(static_cast<std::size_t>(c.nAB()), 0.0);
        if constexpr (std::is_same_v<Net, Graph>) {
            graph_describe(a);
            graph_describe(b);
            graph_stats_all(*ctx_, a, b, cross, run_.state.console);
        } else {
            digraph_describe(a);
            digraph_describe(b);
            digraph_stats_all(*ctx_, a, b, cross);
        }
    }

private:
    NetworkPair<Net>& pair() { return *run_.template pair<Net>(); }

    FileHandle console_;
    LoadedRun run_;
    NetworkPair<Net>* nets_ = nullptr;
    std::unique_ptr<StatContext> ctx_;
    std::unique_ptr<SamplerContext<Net>> sampler_;
    GofFiles files_;
};

}  // namespace goftest
