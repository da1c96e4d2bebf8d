// The samples shared over chains: whether the chains run at once (batches used by the
// thread that completes them, a chain going on ahead of the others) or a round per batch,
// on the calling thread or on fewer threads than chains, every sample is taken by its
// chain, used once in sample order with the same numbers, the chains end in the same
// states, and a failure in a chain or in the use of a batch comes out of the run without
// leaving it waiting.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/chain_pool.h"
#include "sampler/graph_sampler.h"
#include "simulation/chain_samples.h"
#include "simulation_test_support.h"

namespace {

using namespace simtest;

class ChainSamples : public SimulationDirTest {
protected:
    fs::path config() {
        return write_config("u.txt",
                            empty_model_config(1, 1, 24, "I 0 D 0 G 0 C 0 BurnIn 0 Proposals 0 Samples 1\n"),
                            data_dir("undirected"));
    }
};

struct Sampled {
    std::vector<double> used;     // per sample in use order: its index, accepted, A's and B's edges
    std::vector<int> finalEdges;  // every chain's edges of A at the end
    int flushes = 0;
};

// A run of `samples` samples of `interval` proposals and a tail over `chains` chains, on
// `executor` (none: chain after chain). Batches hold one to a few rounds.
Sampled sample_run(const fs::path& config, ChainExecutor* executor, int chains, std::int64_t samples,
                   std::int64_t interval, std::int64_t tail) {
    SimRun<Graph> run(config, 7);
    ChainSet<Graph> set(run.sampler(), ChainSettings{chains, executor});
    set.reseed();
    Sampled out;
    std::int64_t expected = 0;
    const ChainSampleShape shape{4, 0, 3.0e6};
    chain_samples(
        set, sampler_step_of<Graph>(0), samples, interval, tail, shape, nullptr,
        [&](int c, std::int64_t s, double accepted, ChainOutput& o) {
            EXPECT_EQ(s % chains, c);
            o.numbers.insert(o.numbers.end(), {static_cast<double>(s), accepted,
                                               static_cast<double>(set[c].A.edgeCount),
                                               static_cast<double>(set[c].B.edgeCount)});
        },
        [&](std::int64_t s, const double* x, const std::string*) {
            EXPECT_EQ(s, expected++);
            EXPECT_EQ(x[0], static_cast<double>(s));
            out.used.insert(out.used.end(), x, x + 4);
        },
        [&] { ++out.flushes; });
    EXPECT_EQ(expected, samples);
    for (int c = 0; c < chains; ++c) out.finalEdges.push_back(set[c].A.edgeCount);
    return out;
}

TEST_F(ChainSamples, EveryWayOfRunningTheChainsUsesTheSameSamplesInOrder) {
    const fs::path cfg = config();
    ThreadChainPool two(2), eight(8);
    struct Case {
        int chains;
        std::int64_t samples, interval, tail;
    };
    for (const Case& k : {Case{1, 9, 300, 0}, Case{3, 0, 200, 150}, Case{3, 1, 250, 0}, Case{3, 40, 200, 77},
                          Case{6, 43, 150, 10}, Case{7, 7, 100, 0}}) {
        SCOPED_TRACE(std::to_string(k.chains) + " chains, " + std::to_string(k.samples) + " samples");
        const Sampled alone = sample_run(cfg, nullptr, k.chains, k.samples, k.interval, k.tail);
        EXPECT_EQ(alone.used.size(), static_cast<std::size_t>(4 * k.samples));
        EXPECT_EQ(eight.concurrent(k.chains), k.chains > 1);
        EXPECT_FALSE(two.concurrent(k.chains) && k.chains > 2);
        for (ChainExecutor* executor : {static_cast<ChainExecutor*>(&two), static_cast<ChainExecutor*>(&eight)}) {
            const Sampled other = sample_run(cfg, executor, k.chains, k.samples, k.interval, k.tail);
            EXPECT_EQ(other.used, alone.used) << executor->threads() << " threads";
            EXPECT_EQ(other.finalEdges, alone.finalEdges) << executor->threads() << " threads";
            EXPECT_GE(other.flushes, k.samples > 0 ? 1 : 0);
        }
    }
}

TEST_F(ChainSamples, AFailureInAChainOrInTheUseOfABatchEndsTheRun) {
    const fs::path cfg = config();
    for (int threads : {1, 3, 8}) {
        ThreadChainPool pool(threads);
        for (int where : {0, 1}) {
            SimRun<Graph> run(cfg, 7);
            ChainSet<Graph> set(run.sampler(), ChainSettings{6, &pool});
            set.reseed();
            int used = 0;
            auto failing = [&] {
                chain_samples(
                    set, sampler_step_of<Graph>(0), 60, 100, 0, ChainSampleShape{1, 0, 3.0e6}, nullptr,
                    [&](int, std::int64_t s, double accepted, ChainOutput& o) {
                        if (where == 0 && s == 27) throw std::runtime_error("take");
                        o.numbers.push_back(accepted);
                    },
                    [&](std::int64_t s, const double*, const std::string*) {
                        if (where == 1 && s == 31) throw std::runtime_error("use");
                        ++used;
                    },
                    [] {});
            };
            EXPECT_THROW(failing(), std::runtime_error) << threads << " threads, failing in " << where;
            EXPECT_LT(used, 60);
        }
    }
}

}  // namespace
