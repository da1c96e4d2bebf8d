#include "core/chain_pool.h"

#include <algorithm>

ThreadChainPool::ThreadChainPool(int threads) : threads_(std::max(threads, 1)) {}

ThreadChainPool::~ThreadChainPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

void ThreadChainPool::take_chains() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (nextChain_ < chains_) {
        const int c = nextChain_++;
        const ChainWork& work = *work_;
        ChainOutput& out = (*outputs_)[static_cast<std::size_t>(c)];
        lock.unlock();
        std::exception_ptr failure;
        try {
            work(c, out);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) failures_[static_cast<std::size_t>(c)] = failure;
        if (--unfinished_ == 0) done_.notify_all();
    }
}

void ThreadChainPool::worker() {
    unsigned long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_) return;
        seen = round_;
        ++busyWorkers_;
        lock.unlock();
        take_chains();
        lock.lock();
        if (--busyWorkers_ == 0) done_.notify_all();
    }
}

void ThreadChainPool::run(int chains, const ChainWork& work, std::vector<ChainOutput>& outputs) {
    chains = std::max(chains, 0);
    outputs.resize(static_cast<std::size_t>(chains));
    if (chains == 1 || threads_ == 1) {
        // Chain order on the calling thread; the first failure ends the round as soon as
        // it happens, as the later chains' outputs would not be read.
        for (int c = 0; c < chains; ++c) work(c, outputs[static_cast<std::size_t>(c)]);
        return;
    }
    const int wanted = std::min(threads_, chains) - 1;
    while (static_cast<int>(workers_.size()) < wanted) workers_.emplace_back([this] { worker(); });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        outputs_ = &outputs;
        failures_.assign(static_cast<std::size_t>(chains), nullptr);
        chains_ = chains;
        nextChain_ = 0;
        unfinished_ = chains;
        ++round_;
    }
    wake_.notify_all();
    take_chains();
    std::unique_lock<std::mutex> lock(mutex_);
    // Every chain finished, and every worker that joined the round left it, before the
    // round's work and outputs go out of reach.
    done_.wait(lock, [&] { return unfinished_ == 0 && busyWorkers_ == 0; });
    work_ = nullptr;
    outputs_ = nullptr;
    for (const std::exception_ptr& f : failures_) {
        if (f) std::rethrow_exception(f);
    }
}
