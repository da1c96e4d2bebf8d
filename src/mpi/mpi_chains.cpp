/*
 * Runs this rank's share of a round of chains on the local thread pool, then exchanges the results
 * so that the caller's outputs are filled for the whole round. Each owned chain becomes one record
 * of plain bytes, written by the put functions and read back by ByteReader, so both sides must
 * keep the same field order. The exchange is collective: every rank must enter run() with the same
 * chain count, even one that owns no chain or whose chains failed. Failures therefore travel as
 * data and are thrown only after all records are unpacked.
 */
#include "mpi/mpi_chains.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

#include <mpi.h>

#include "core/console.h"

namespace {

// The bytes of one chain's round: its number, whether it failed (with the failure's
// text), its numbers and its texts.
void put_bytes(std::vector<char>& out, const void* data, std::size_t size) {
    if (size == 0) return;
    const char* p = static_cast<const char*>(data);
    out.insert(out.end(), p, p + size);
}

// Counts travel as eight bytes in the machine's own byte order, so the ranks must share one data
// representation.
void put_size(std::vector<char>& out, std::uint64_t v) { put_bytes(out, &v, sizeof v); }

void put_text(std::vector<char>& out, const std::string& s) {
    put_size(out, s.size());
    put_bytes(out, s.data(), s.size());
}

class ByteReader {
public:
    ByteReader(const char* data, std::size_t size) : p_(data), end_(data + size) {}
    bool at_end() const { return p_ >= end_; }
    void take(void* to, std::size_t size) {
        if (size == 0) return;
        // Compares with the bytes left instead of advancing first, so no pointer beyond the buffer
        // is ever formed.
        if (static_cast<std::size_t>(end_ - p_) < size) throw RunError("chains over MPI ranks: a damaged exchange");
        std::memcpy(to, p_, size);
        p_ += size;
    }
    std::uint64_t size() {
        std::uint64_t v = 0;
        take(&v, sizeof v);
        return v;
    }
    void text(std::string& s) {
        const std::uint64_t n = size();
        if (n > static_cast<std::uint64_t>(end_ - p_)) throw RunError("chains over MPI ranks: a damaged exchange");
        s.assign(p_, p_ + n);
        p_ += n;
    }

private:
    const char* p_;
    const char* end_;
};

}  // namespace

// pool_ is built from the clamped threads_, which works because the class declares threads_ before
// pool_. MPI must already be initialised here.
MpiChainExecutor::MpiChainExecutor(int threads) : threads_(threads < 1 ? 1 : threads), pool_(threads_) {
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks_);
    if (ranks_ < 1) ranks_ = 1;
}

void MpiChainExecutor::run(int chains, const ChainWork& work, std::vector<ChainOutput>& outputs) {
    chains = chains < 0 ? 0 : chains;
    outputs.resize(static_cast<std::size_t>(chains));
    mine_.clear();
    for (int c = 0; c < chains; ++c) {
        if (owns(c)) mine_.push_back(c);
    }
    // This rank's chains, each failure kept with its chain so that every rank learns of it.
    std::vector<std::string> failures(mine_.size());
    // One char per chain, not vector<bool>, whose packed bits would make pool threads writing
    // neighbouring flags race.
    std::vector<char> failed(mine_.size(), 0);
    std::vector<std::exception_ptr> thrown(mine_.size());
    pool_.run(static_cast<int>(mine_.size()),
              [&](int i, ChainOutput& out) {
                  // The pool counts positions in mine_, not chains: with 7 chains, rank 1 of 3
                  // holds chains 1 and 4, so i = 1 runs chain 4.
                  const std::size_t k = static_cast<std::size_t>(i);
                  try {
                      work(mine_[k], out);
                  } catch (const std::exception& e) {
                      // An exception leaving run() here would skip the gather and leave the other
                      // ranks waiting in it.
                      failed[k] = 1;
                      failures[k] = e.what();
                      thrown[k] = std::current_exception();
                  } catch (...) {
                      failed[k] = 1;
                      failures[k] = "a chain failed";
                      thrown[k] = std::current_exception();
                  }
              },
              local_);

    sendBytes_.clear();
    for (std::size_t k = 0; k < mine_.size(); ++k) {
        const ChainOutput& out = local_[k];
        put_size(sendBytes_, static_cast<std::uint64_t>(mine_[k]));
        put_size(sendBytes_, failed[k]);
        put_text(sendBytes_, failures[k]);
        put_size(sendBytes_, out.numbers.size());
        put_bytes(sendBytes_, out.numbers.data(), out.numbers.size() * sizeof(double));
        put_size(sendBytes_, out.texts.size());
        for (const std::string& t : out.texts) put_text(sendBytes_, t);
    }

    // The sizes first: every rank waits here for the slowest one.
    const double start = MPI_Wtime();
    sizes_.assign(static_cast<std::size_t>(ranks_), 0);
    const int mySize = static_cast<int>(sendBytes_.size());
    MPI_Allgather(&mySize, 1, MPI_INT, sizes_.data(), 1, MPI_INT, MPI_COMM_WORLD);
    const double gathered = MPI_Wtime();
    offsets_.assign(static_cast<std::size_t>(ranks_), 0);
    std::size_t total = 0;
    for (int r = 0; r < ranks_; ++r) {
        // Each offset is the sum of the sizes before it: sizes 40, 0 and 24 give offsets 0, 40 and
        // 40, and a total of 64.
        offsets_[static_cast<std::size_t>(r)] = static_cast<int>(total);
        total += static_cast<std::size_t>(sizes_[static_cast<std::size_t>(r)]);
    }
    receiveBytes_.resize(total);
    MPI_Allgatherv(sendBytes_.data(), mySize, MPI_CHAR, receiveBytes_.data(), sizes_.data(), offsets_.data(),
                   MPI_CHAR, MPI_COMM_WORLD);
    waitSeconds_ += gathered - start;
    exchangeSeconds_ += MPI_Wtime() - gathered;
    ++rounds_;

    // Every output in chain order; the first failure by chain order is thrown on every rank.
    int firstFailed = chains;
    std::string firstFailure;
    ByteReader in(receiveBytes_.data(), receiveBytes_.size());
    while (!in.at_end()) {
        const std::uint64_t c = in.size();
        if (c >= static_cast<std::uint64_t>(chains)) throw RunError("chains over MPI ranks: a damaged exchange");
        ChainOutput& out = outputs[static_cast<std::size_t>(c)];
        const bool chainFailed = in.size() != 0;
        std::string failure;
        in.text(failure);
        // Records arrive by rank, not by chain: two ranks with four chains deliver 0, 2, 1, 3. If
        // 2 and 1 both failed, 2 is noted first and then replaced by 1.
        if (chainFailed && static_cast<int>(c) < firstFailed) {
            firstFailed = static_cast<int>(c);
            firstFailure = failure;
        }
        const std::uint64_t numbers = in.size();
        // Bounding the count before the resize keeps a damaged one from requesting huge memory or
        // overflowing the byte size below.
        if (numbers > receiveBytes_.size() / sizeof(double)) throw RunError("chains over MPI ranks: a damaged exchange");
        out.numbers.resize(static_cast<std::size_t>(numbers));
        in.take(out.numbers.data(), out.numbers.size() * sizeof(double));
        const std::uint64_t texts = in.size();
        // Every text takes at least its eight-byte length, so a valid count stays below the number
        // of bytes received.
        if (texts > receiveBytes_.size()) throw RunError("chains over MPI ranks: a damaged exchange");
        out.texts.resize(static_cast<std::size_t>(texts));
        for (std::string& t : out.texts) in.text(t);
    }
    if (firstFailed < chains) {
        for (std::size_t k = 0; k < mine_.size(); ++k) {
            // The owning rank rethrows the original exception with its type intact; the others
            // have only its text and throw that as a RunError.
            if (mine_[k] == firstFailed && thrown[k]) std::rethrow_exception(thrown[k]);
        }
        throw RunError(firstFailure);
    }
}
