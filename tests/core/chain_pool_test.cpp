// The chains' streams and the pool that runs them: chain 0 keeps the run's seed, the other
// chains' seeds differ from it, from each other and from the seeds of the neighbouring
// reseeding points; a round hands every chain's output back in chain order on any number
// of threads, and the failure of the lowest chain comes out of it.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/chain_pool.h"
#include "core/rng.h"

namespace {

TEST(ChainSeeds, ChainZeroKeepsTheSeedAndEveryOtherStreamIsItsOwn) {
    for (std::uint32_t seed : {0u, 1u, 7u, 20240611u, 0xffffffffu}) {
        EXPECT_EQ(rng_chain_seed(seed, 0), seed);
    }
    // The seeds of 64 chains at 64 neighbouring reseeding points are all different, and
    // their first draws are not one sequence shifted.
    std::set<std::uint32_t> seeds;
    for (std::uint32_t point = 0; point < 64; ++point) {
        for (int c = 0; c < 64; ++c) seeds.insert(rng_chain_seed(1000u + point, c));
    }
    EXPECT_EQ(seeds.size(), 64u * 64u);
    std::set<std::vector<int>> starts;
    for (int c = 0; c < 16; ++c) {
        Rng rng;
        rng.seed(rng_chain_seed(42u, c));
        std::vector<int> draws;
        for (int k = 0; k < 8; ++k) draws.push_back(rng.next());
        starts.insert(draws);
    }
    EXPECT_EQ(starts.size(), 16u);
}

TEST(ThreadChainPool, OutputsComeBackInChainOrderOnAnyNumberOfThreads) {
    for (int threads : {1, 2, 3, 7, 16}) {
        ThreadChainPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        std::vector<ChainOutput> outputs;
        for (int round = 0; round < 50; ++round) {
            const int chains = 1 + round % 9;
            pool.run(
                chains,
                [&](int c, ChainOutput& out) {
                    out.numbers.assign(static_cast<std::size_t>(c + 1), round * 100.0 + c);
                    out.texts.assign(1, std::to_string(c));
                },
                outputs);
            ASSERT_EQ(outputs.size(), static_cast<std::size_t>(chains));
            for (int c = 0; c < chains; ++c) {
                const ChainOutput& out = outputs[static_cast<std::size_t>(c)];
                ASSERT_EQ(out.numbers.size(), static_cast<std::size_t>(c + 1));
                EXPECT_EQ(out.numbers.back(), round * 100.0 + c);
                EXPECT_EQ(out.texts.at(0), std::to_string(c));
            }
        }
    }
}

TEST(ThreadChainPool, EveryChainRunsOnceAndTheLowestFailureIsThrown) {
    for (int threads : {1, 4}) {
        ThreadChainPool pool(threads);
        std::vector<ChainOutput> outputs;
        std::atomic<int> calls{0};
        try {
            pool.run(
                8,
                [&](int c, ChainOutput&) {
                    ++calls;
                    if (c == 3 || c == 6) throw std::runtime_error("chain " + std::to_string(c));
                },
                outputs);
            ADD_FAILURE() << "no failure came out of the round";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "chain 3");
        }
        // On one thread the round stops at the failure; on several every chain ran.
        if (threads > 1) {
            EXPECT_EQ(calls.load(), 8);
        }
        // The pool goes on with the next round.
        pool.run(5, [](int c, ChainOutput& out) { out.numbers.assign(1, c); }, outputs);
        for (int c = 0; c < 5; ++c) EXPECT_EQ(outputs[static_cast<std::size_t>(c)].numbers.at(0), c);
    }
}

}  // namespace
