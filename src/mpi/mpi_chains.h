#pragma once
// The chains of one run spread over the ranks of an MPI job.
//
// Every rank does the whole run from the same inputs (read by rank 0) and seed, so that every rank takes
// the same steps between two rounds of the chains; rank 0 alone writes files and prints.
// Chain c is made and advanced on rank c mod R, on that rank's threads; at the end of a
// round every rank hands the outputs of its chains to every other (one gather of plain
// bytes), so that every rank holds every output in chain order and combines them as one
// process would. The results are those of the same run, seed and K on one machine.
#include <vector>

#include "core/chain_pool.h"

class MpiChainExecutor final : public ChainExecutor {
public:
    // The ranks of MPI_COMM_WORLD, `threads` threads on this one.
    explicit MpiChainExecutor(int threads);

    int threads() const override { return threads_ * ranks_; }
    bool owns(int chain) const override { return chain % ranks_ == rank_; }
    void run(int chains, const ChainWork& work, std::vector<ChainOutput>& outputs) override;

    // Seconds spent waiting for the other ranks at the ends of rounds, and moving the
    // outputs, since the executor was made; and the rounds.
    double wait_seconds() const { return waitSeconds_; }
    double exchange_seconds() const { return exchangeSeconds_; }
    long rounds() const { return rounds_; }

private:
    int rank_ = 0;
    int ranks_ = 1;
    int threads_ = 1;
    ThreadChainPool pool_;
    std::vector<int> mine_;
    std::vector<ChainOutput> local_;
    std::vector<char> sendBytes_, receiveBytes_;
    std::vector<int> sizes_, offsets_;
    double waitSeconds_ = 0.0;
    double exchangeSeconds_ = 0.0;
    long rounds_ = 0;
};
