#pragma once
// The samples of a simulation or goodness-of-fit run shared over the run's chains.
//
// Sample s (from 0) is taken by chain s mod K, as its (s / K)-th sample, after `interval`
// proposals of that chain since its previous sample (or since its burn-in). Work goes in
// batches of rounds, round r holding samples rK to rK + K - 1: in a batch every chain takes
// its samples of the batch's rounds and keeps what they give in its ChainOutput (`take`,
// on the chain's thread, a fixed count of numbers and of texts per sample); then, on the
// calling thread, `use` sees every sample of the batch in sample order and `flush` ends the
// batch (the files are written there). A batch is about 2^18 proposals per chain, and no
// larger than about 64 MB of kept samples, so that the files grow as the run goes and the
// memory stays small. The `tail` proposals past the last sample point are made by the chain
// that would take the next sample, so that the run makes all its proposals.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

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

// take(c, s, accepted, out): chain c takes sample s after proposals that accepted
// `accepted` changes. use(s, numbers, texts): sample s in order. flush(): the batch ends.
// `progress`, when given, is drawn by chain 0 in proposals of the whole run.
template <typename Net, typename Take, typename Use, typename Flush>
void chain_samples(ChainSet<Net>& chains, SamplerStep<Net> step, std::int64_t samples, std::int64_t interval,
                   std::int64_t tail, const ChainSampleShape& shape, ProgressLine* progress, Take&& take,
                   Use&& use, Flush&& flush) {
    const int K = chains.size();
    std::vector<ChainOutput> outputs;
    if (samples < 0 || interval <= 0) samples = 0;
    const std::int64_t rounds = (samples + K - 1) / K;
    const double perBatchProposals = 262144.0;
    const double perBatchBytes = 67108864.0;
    std::int64_t batch = static_cast<std::int64_t>(std::ceil(perBatchProposals / static_cast<double>(interval)));
    const double byBytes = std::floor(perBatchBytes / (std::max(shape.bytes, 1.0) * K));
    batch = std::max<std::int64_t>(1, std::min<std::int64_t>({batch, static_cast<std::int64_t>(std::min(byBytes, 1e15)), rounds}));
    for (std::int64_t r0 = 0; r0 < rounds; r0 += batch) {
        const std::int64_t r1 = std::min(rounds, r0 + batch);
        chains.run(
            [&](int c, ChainOutput& out) {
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
                            if (c == 0 && progress != nullptr) {
                                progress->update(static_cast<double>(r * K * interval + i * K));
                            }
                        }
                    }
                    // A request to stop is honoured between samples too.
                    interrupt_check();
                    take(c, sample, accepted, out);
                    if (c == 0 && progress != nullptr) progress->update(static_cast<double>((r + 1) * K * interval));
                }
            },
            outputs);
        for (std::int64_t r = r0; r < r1; ++r) {
            for (int c = 0; c < K; ++c) {
                const std::int64_t sample = r * K + c;
                if (sample >= samples) break;
                const ChainOutput& out = outputs[static_cast<std::size_t>(c)];
                const auto j = static_cast<std::size_t>(r - r0);
                use(sample, out.numbers.data() + j * shape.numbers, out.texts.data() + j * shape.texts);
            }
        }
        flush();
    }
    if (tail > 0) {
        const int next = static_cast<int>(samples % K);
        chains.run(
            [&](int c, ChainOutput&) {
                if (c != next) return;
                for (std::int64_t i = 0; i < tail; ++i) step(chains[c]);
            },
            outputs);
    }
}
