#pragma once
// The samples of a simulation or goodness-of-fit run shared over the run's chains.
//
// Sample s (from 0) is taken by chain s mod K, as its (s / K)-th sample, after `interval`
// proposals of that chain since its previous sample (or since its burn-in). Work goes in
// batches of rounds, round r holding samples rK to rK + K - 1: in a batch every chain takes
// its samples of the batch's rounds and keeps what they give in its ChainOutput (`take`,
// on the chain's thread, a fixed count of numbers and of texts per sample); then `use`
// sees every sample of the batch in sample order and `flush` ends the batch (the files are
// written there), one batch after another: on the calling thread, or, when the chains run
// at once, on the thread that completes the batch (chain_samples). A batch is about 2^18
// proposals per chain, and the batches kept at once no larger than about 64 MB of samples,
// so that the files grow as the run goes and the memory stays small. The `tail` proposals
// past the last sample point are made by the chain that would take the next sample, so
// that the run makes all its proposals.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/interrupt.h"
#include "core/progress.h"
#include "sampler/chains.h"
#include "sampler/sampler.h"

// What each sample gives: its numbers and texts, appended to the chain's output.
struct ChainSampleShape {
    std::size_t numbers = 0;
    std::size_t texts = 0;
    double bytes = 0.0;  // about what one sample keeps, for the batch size
};

// The samples of batch b (rounds b x batch .. ) that chain c takes, into `out`: the
// proposals before each and take(); chain 0 draws the progress line.
template <typename Net, typename Take>
void chain_batch(const ChainSet<Net>& chains, SamplerStep<Net> step, int c, std::int64_t r0, std::int64_t r1,
                 std::int64_t samples, std::int64_t interval, ProgressLine* progress, Take& take, ChainOutput& out) {
    const int K = chains.size();
    const SamplerContext<Net>& s = chains[c];
    out.numbers.clear();
    out.texts.clear();
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::int64_t sample = r * K + c;
        if (sample >= samples) break;
        double accepted = 0.0;
        // The sampler's cost per proposal; the progress line O(1) per 2^16.
        for (std::int64_t i = 1; i <= interval; ++i) {
            accepted += step(s);
            if (i % 65536 == 0) {
                interrupt_check();
                if (c == 0 && progress != nullptr) progress->update(static_cast<double>(r * K * interval + i * K));
            }
        }
        // A request to stop is honoured between samples too.
        interrupt_check();
        take(c, sample, accepted, out);
        if (c == 0 && progress != nullptr) progress->update(static_cast<double>((r + 1) * K * interval));
    }
}

// take(c, s, accepted, out): chain c takes sample s after proposals that accepted
// `accepted` changes. use(s, numbers, texts): sample s in order. flush(): the batch ends.
// `progress`, when given, is drawn by chain 0 in proposals of the whole run.
//
// When the chains run at once, each on a thread of its own (ChainSet::concurrent), the
// batches go in one round: a chain goes on to its next batch as soon as it has taken its
// samples of this one, up to kChainBatchesAhead batches ahead of the last batch used, and
// the thread that completes the oldest batch (the last of its chains to finish it, or the
// thread then using batches) uses and flushes it, one batch after another in order, so
// that no chain waits at the end of every batch for the slowest. Otherwise every batch is
// a round of its own and the calling thread uses it. The samples, their order and every
// call of use and flush are the same either way.
inline constexpr int kChainBatchesAhead = 4;

template <typename Net, typename Take, typename Use, typename Flush>
void chain_samples(ChainSet<Net>& chains, SamplerStep<Net> step, std::int64_t samples, std::int64_t interval,
                   std::int64_t tail, const ChainSampleShape& shape, ProgressLine* progress, Take&& take,
                   Use&& use, Flush&& flush) {
    const int K = chains.size();
    const bool pipelined = chains.concurrent();
    const int depth = pipelined ? kChainBatchesAhead : 1;
    std::vector<ChainOutput> outputs;
    if (samples < 0 || interval <= 0) samples = 0;
    const std::int64_t rounds = (samples + K - 1) / K;
    const double perBatchProposals = 262144.0;
    const double perBatchBytes = 67108864.0 / depth;
    std::int64_t batch = static_cast<std::int64_t>(std::ceil(perBatchProposals / static_cast<double>(interval)));
    const double byBytes = std::floor(perBatchBytes / (std::max(shape.bytes, 1.0) * K));
    batch = std::max<std::int64_t>(1, std::min<std::int64_t>({batch, static_cast<std::int64_t>(std::min(byBytes, 1e15)), rounds}));
    const std::int64_t batches = rounds == 0 ? 0 : (rounds + batch - 1) / batch;
    // Batch b's samples, in sample order, from the chains' outputs of it.
    auto use_batch = [&](std::int64_t b, const std::vector<ChainOutput>& of) {
        const std::int64_t r0 = b * batch;
        const std::int64_t r1 = std::min(rounds, r0 + batch);
        for (std::int64_t r = r0; r < r1; ++r) {
            for (int c = 0; c < K; ++c) {
                const std::int64_t sample = r * K + c;
                if (sample >= samples) break;
                const ChainOutput& out = of[static_cast<std::size_t>(c)];
                const auto j = static_cast<std::size_t>(r - r0);
                use(sample, out.numbers.data() + j * shape.numbers, out.texts.data() + j * shape.texts);
            }
        }
        flush();
    };
    // The proposals past the last sample point, by the chain that would take the next.
    const int next = static_cast<int>(samples % K);
    auto tail_steps = [&](int c) {
        if (c != next) return;
        for (std::int64_t i = 0; i < tail; ++i) step(chains[c]);
    };

    if (!pipelined) {
        for (std::int64_t b = 0; b < batches; ++b) {
            const std::int64_t r0 = b * batch;
            const std::int64_t r1 = std::min(rounds, r0 + batch);
            chains.run(
                [&](int c, ChainOutput& out) {
                    chain_batch(chains, step, c, r0, r1, samples, interval, progress, take, out);
                },
                outputs);
            use_batch(b, outputs);
        }
        if (tail > 0) chains.run([&](int c, ChainOutput&) { tail_steps(c); }, outputs);
        return;
    }

    // slots[b mod depth][c]: chain c's output of batch b until the batch is used.
    std::vector<std::vector<ChainOutput>> slots(static_cast<std::size_t>(depth),
                                                std::vector<ChainOutput>(static_cast<std::size_t>(K)));
    std::vector<std::int64_t> finished(static_cast<std::size_t>(K), 0);  // batches each chain has taken
    std::int64_t used = 0;                                               // batches used and flushed
    bool using_ = false;
    bool failed = false;
    std::mutex mutex;
    std::condition_variable moved;
    // Under the lock: uses every complete batch in order, unless another thread is at it.
    auto use_complete = [&](std::unique_lock<std::mutex>& lock) {
        if (using_) return;
        while (used < batches && *std::min_element(finished.begin(), finished.end()) > used) {
            using_ = true;
            lock.unlock();
            try {
                use_batch(used, slots[static_cast<std::size_t>(used % depth)]);
            } catch (...) {
                lock.lock();
                using_ = false;
                throw;
            }
            lock.lock();
            using_ = false;
            ++used;
            moved.notify_all();
        }
    };
    chains.run(
        [&](int c, ChainOutput&) {
            try {
                for (std::int64_t b = 0; b < batches; ++b) {
                    {
                        std::unique_lock<std::mutex> lock(mutex);
                        moved.wait(lock, [&] { return failed || b < used + depth; });
                        if (failed) return;
                    }
                    const std::int64_t r0 = b * batch;
                    const std::int64_t r1 = std::min(rounds, r0 + batch);
                    chain_batch(chains, step, c, r0, r1, samples, interval, progress, take,
                                slots[static_cast<std::size_t>(b % depth)][static_cast<std::size_t>(c)]);
                    std::unique_lock<std::mutex> lock(mutex);
                    finished[static_cast<std::size_t>(c)] = b + 1;
                    use_complete(lock);
                }
                tail_steps(c);
            } catch (...) {
                // The other chains stop at their next batch; the round throws this failure.
                std::lock_guard<std::mutex> lock(mutex);
                failed = true;
                moved.notify_all();
                throw;
            }
        },
        outputs);
}
