#pragma once
// Independent chains of one run: K samplers over copies of the same starting networks,
// each with its own generator, all reading the one parameter vector of the run.
//
// Chain 0 is the run's own sampler context: its networks, cross-network vector, change
// vectors and generator, so that a run of one chain is the run as it ever was. Chains 1 to
// K - 1 are made from chain 0 when the set is made: copies of its two networks (with their
// statistics and descriptive state), of its cross-network vector and of its tie/no-tie
// index when it has one (sampler/tie_no_tie.h), change vectors of
// their own, and generators that every reseeding point seeds from chain 0's seed there
// (rng_chain_seed). The permitted-dyad networks, the model, the data and the parameter
// vector are shared and read only while the chains step.
//
// The set advances its chains in rounds through a ChainExecutor (core/chain_pool.h): a
// round's work for chain c touches chain c alone and hands its results back in its
// ChainOutput; callers combine the outputs in chain order. A set with no executor runs its
// rounds chain after chain on the calling thread.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "core/chain_pool.h"
#include "sampler/sampler.h"
#include "sampler/tie_no_tie.h"

// How many chains a run samples from, and what runs them.
struct ChainSettings {
    int count = 1;
    ChainExecutor* executor = nullptr;
};

template <typename Net>
class ChainSet {
public:
    // count below 1 counts as 1. The copies are made in a round of the executor, each
    // chain's on the thread that takes it (their pages first touched there); `alongside`,
    // when given, is done in chain 0's place in that round (once, wherever chain 0 is not
    // made: after the round), and may read chain 0 but not change it.
    ChainSet(const SamplerContext<Net>& first, const ChainSettings& settings,
             const std::function<void()>& alongside = {})
        : first_(first), executor_(settings.executor), count_(settings.count < 1 ? 1 : settings.count) {
        copies_.resize(static_cast<std::size_t>(count_ - 1));
        if (count_ == 1) {
            if (alongside) alongside();
            return;
        }
        std::vector<ChainOutput> outputs;
        run(
            [&](int c, ChainOutput&) {
                if (c == 0) {
                    if (alongside) alongside();
                } else if (executor_ == nullptr || executor_->owns(c)) {
                    copies_[static_cast<std::size_t>(c - 1)] = std::make_unique<Copy>(first);
                }
            },
            outputs);
        if (alongside && executor_ != nullptr && !executor_->owns(0)) alongside();
    }
    ChainSet(const ChainSet&) = delete;
    ChainSet& operator=(const ChainSet&) = delete;

    int size() const { return count_; }
    // True when a round runs every chain at once on a thread of its own (see
    // ChainExecutor::concurrent).
    bool concurrent() const { return executor_ != nullptr && executor_->concurrent(count_); }

    // The sampler context of chain c (one made here: see ChainExecutor::owns).
    const SamplerContext<Net>& operator[](int c) const {
        return c == 0 ? first_ : copies_[static_cast<std::size_t>(c - 1)]->context;
    }

    // The next reseeding point of the run for every chain: chain 0 reseeds the run's
    // generator, chain c seeds with rng_chain_seed of the seed it took.
    void reseed() {
        const std::uint32_t seed = first_.rng.reseed();
        for (int c = 1; c < count_; ++c) {
            const std::unique_ptr<Copy>& copy = copies_[static_cast<std::size_t>(c - 1)];
            if (copy) copy->rng.seed(rng_chain_seed(seed, c));
        }
    }

    // Seeds chains 1 to K - 1 with rng_chain_seed(seed, c) and leaves chain 0's generator
    // alone: for work on copies of a run's networks that draws from the run's generator
    // without a reseeding point of its own.
    void seed_copies(std::uint32_t seed) {
        for (int c = 1; c < count_; ++c) {
            const std::unique_ptr<Copy>& copy = copies_[static_cast<std::size_t>(c - 1)];
            if (copy) copy->rng.seed(rng_chain_seed(seed, c));
        }
    }

    // One round: work(c, outputs[c]) for every chain, outputs in chain order. The chains
    // made here read the run's parameter vector as it is at the start of the round.
    void run(const ChainWork& work, std::vector<ChainOutput>& outputs) {
        for (const std::unique_ptr<Copy>& copy : copies_) {
            if (copy) std::copy(first_.stats.params.begin(), first_.stats.params.end(), copy->params.begin());
        }
        if (executor_ != nullptr) {
            executor_->run(count_, work, outputs);
            return;
        }
        outputs.resize(static_cast<std::size_t>(count_));
        for (int c = 0; c < count_; ++c) work(c, outputs[static_cast<std::size_t>(c)]);
    }

private:
    // Chain c >= 1: its own networks, vectors and generator, and the context over them.
    // Every chain writes its generator, statistics and change vectors at every proposal:
    // the record starts on a cache line of its own, and the block `spacer` allocated after
    // its vectors keeps the next chain's vectors off the cache lines of this one's. Every
    // proposal reads the parameter vector as well: each chain reads a copy of its own
    // (`params`, set from the run's at every round, and the statistic context over it),
    // since the run's vector, its statistic context and chain 0's networks and vectors
    // may share cache lines that chain 0 writes at every proposal (15 chains were half as
    // fast each when all read the run's).
    struct alignas(64) Copy {
        explicit Copy(const SamplerContext<Net>& first)
            : A(first.A),
              B(first.B),
              cross(first.cross),
              change(first.change.size(), 0.0),
              change2(first.change2.size(), 0.0),
              params(first.stats.params),
              spacer(256),
              stats{first.stats.model, first.stats.data, params},
              ties(first.ties != nullptr ? *first.ties : TieIndex{}),
              context{A, B, first.permittedA, first.permittedB, cross, stats, change, change2,
                      first.dyadMode, rng, first.ties != nullptr ? &ties : nullptr} {}
        Net A;
        Net B;
        std::vector<double> cross;
        StatVector change;
        StatVector change2;
        ParamVector params;
        std::vector<char> spacer;
        StatContext stats;
        Rng rng;
        TieIndex ties;  // a copy of chain 0's index when its steps are tie/no-tie
        SamplerContext<Net> context;
    };

    const SamplerContext<Net>& first_;
    ChainExecutor* executor_;
    int count_;
    std::vector<std::unique_ptr<Copy>> copies_;
};

// The statistic vector of a chain's current pair into z (p entries): A's block, B's block,
// then the cross-network block. O(p).
template <typename Net>
void sampler_gather_stats(const SamplerContext<Net>& s, double* z) {
    const ModelCounts& c = s.stats.counts();
    std::size_t j = 0;
    for (int k = 0; k < c.nA(); ++k) z[j++] = s.A.stats[static_cast<std::size_t>(k)];
    for (int k = 0; k < c.nB(); ++k) z[j++] = s.B.stats[static_cast<std::size_t>(k)];
    for (int k = 0; k < c.nAB(); ++k) z[j++] = s.cross[static_cast<std::size_t>(k)];
}

// The chain that takes item s of a sequence shared over `chains` chains (steps of phases 1
// and 3, samples of a simulation or goodness-of-fit run): chain s mod K, as its
// (s / K)-th item.
inline int chain_of_item(long long s, int chains) { return static_cast<int>(s % chains); }
// The items of chain c among the first `items`: ceil((items - c) / K), 0 when c >= items.
inline long long chain_item_count(long long items, int c, int chains) {
    return items > c ? (items - c + chains - 1) / chains : 0;
}
