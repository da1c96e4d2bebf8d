#pragma once
// Work over the rows of a network on several threads with results in row order: each
// thread takes one contiguous range of rows and keeps the values its rows give, and the
// calling thread hands them on in row order. Sums formed from those values are the same,
// term by term and in the same order, whatever the number of threads.
#include <algorithm>
#include <atomic>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif
#include <vector>

// The thread count a run sets for its parallel work (--threads), 0 for none; the run
// driver sets it for the length of a run (ParallelThreadLimit).
inline std::atomic<int>& parallel_thread_limit() {
    static std::atomic<int> limit{0};
    return limit;
}

// The cores this process may use: the run's thread count when it set one, else the
// cores of its affinity mask (so that a run confined to a few cores does not start more
// threads than it has), else every core the machine reports; at least 1.
inline int parallel_thread_count() {
    if (const int limit = parallel_thread_limit().load(); limit > 0) return limit;
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

// Sets the run's thread count for the life of the object, then puts back the one before;
// a count below 1 sets none.
class ParallelThreadLimit {
public:
    explicit ParallelThreadLimit(int threads) : previous_(parallel_thread_limit().exchange(std::max(threads, 0))) {}
    ~ParallelThreadLimit() { parallel_thread_limit().store(previous_); }
    ParallelThreadLimit(const ParallelThreadLimit&) = delete;
    ParallelThreadLimit& operator=(const ParallelThreadLimit&) = delete;

private:
    int previous_;
};

// For every row a of [0, n): rowValues(a, out, state) appends the row's values to out, with
// `state` a scratch made by makeState() once per thread. Then sink(value) is called on the
// calling thread for every value in row order. Ranges of fewer than minRows rows per
// thread run on fewer threads (one for a small n).
template <typename T, typename MakeState, typename RowValues, typename Sink>
void parallel_rows_in_order(int n, MakeState&& makeState, RowValues&& rowValues, Sink&& sink, int threads = 0,
                            int minRows = 2048) {
    if (n <= 0) return;
    if (threads <= 0) threads = parallel_thread_count();
    threads = std::max(1, std::min(threads, n / std::max(minRows, 1)));
    std::vector<std::vector<T>> values(static_cast<std::size_t>(threads));
    auto work = [&](int t) {
        auto state = makeState();
        const int from = static_cast<int>(static_cast<long long>(n) * t / threads);
        const int to = static_cast<int>(static_cast<long long>(n) * (t + 1) / threads);
        std::vector<T>& out = values[static_cast<std::size_t>(t)];
        for (int a = from; a < to; ++a) rowValues(a, out, state);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& th : pool) th.join();
    for (const std::vector<T>& part : values)
        for (const T& v : part) sink(v);
}
