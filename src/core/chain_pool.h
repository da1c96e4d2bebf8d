#pragma once
// What runs the chains of a run: the one seam between the samplers' algorithms and where
// their work is done.
//
// A run's chains (sampler/chains.h) are advanced in rounds. In a round the caller hands
// the executor a piece of work for every chain c of [0, chains): work(c, out) advances
// chain c, reading only its own state and state shared read-only by all chains (the
// model, the data, the parameter vector), and puts what the caller needs into `out`, plain
// numbers and texts. When run() returns, outputs[c] holds the output of chain c for every
// c, and the caller combines them in chain order, so that no number depends on where or
// in which order the chains ran.
//
// ThreadChainPool, the default, runs the chains on a small persistent pool of threads of
// this process, chain c on whichever thread is free. An executor of another kind (chains
// spread over processes) must provide the same: run work(c, out) exactly once for every
// chain, always at the same place for the same chain (a chain's state stays where it was
// made: owns(c) tells the caller which chains it makes and keeps here), and hand every
// output back to every caller of run() in chain order before run() returns. The first
// failure, by chain order, is thrown again from run() after every chain has finished.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What one chain hands back from a round: numbers and texts, whose meaning the round's
// caller gives. The vectors keep their room from round to round.
struct ChainOutput {
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

using ChainWork = std::function<void(int chain, ChainOutput& out)>;

class ChainExecutor {
public:
    virtual ~ChainExecutor() = default;
    // The threads (or places) the executor may use at once; at least 1.
    virtual int threads() const = 0;
    // True when chain c is made and advanced here.
    virtual bool owns(int /*chain*/) const { return true; }
    // True when a round of `chains` chains runs every chain at once, each on a thread of
    // its own, so that the chains of a round may wait for one another within it.
    virtual bool concurrent(int /*chains*/) const { return false; }
    // One round: work(c, outputs[c]) for every c of [0, chains); outputs is resized to
    // `chains` entries, each keeping its room.
    virtual void run(int chains, const ChainWork& work, std::vector<ChainOutput>& outputs) = 0;
};

// The chains on threads of this process: the calling thread and up to threads - 1 workers,
// started at the first round that has more than one chain and kept until the pool goes.
// A round of one chain runs on the calling thread alone.
class ThreadChainPool final : public ChainExecutor {
public:
    // threads below 1 counts as 1.
    explicit ThreadChainPool(int threads = 1);
    ~ThreadChainPool() override;
    ThreadChainPool(const ThreadChainPool&) = delete;
    ThreadChainPool& operator=(const ThreadChainPool&) = delete;

    int threads() const override { return threads_; }
    // A thread takes a further chain of a round only once its chain is done: with a
    // thread for every chain, every chain of the round has its own.
    bool concurrent(int chains) const override { return chains > 1 && threads_ >= chains; }
    void run(int chains, const ChainWork& work, std::vector<ChainOutput>& outputs) override;

private:
    void worker();
    // Takes chains of the current round until none is left.
    void take_chains();

    int threads_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    // The current round, guarded by mutex_ (the chain counter by it as well).
    const ChainWork* work_ = nullptr;
    std::vector<ChainOutput>* outputs_ = nullptr;
    std::vector<std::exception_ptr> failures_;
    int chains_ = 0;
    int nextChain_ = 0;
    int unfinished_ = 0;      // chains of the round not yet finished
    unsigned long round_ = 0;  // counts rounds, so that a worker joins each once
    int busyWorkers_ = 0;
    bool stopping_ = false;
};
