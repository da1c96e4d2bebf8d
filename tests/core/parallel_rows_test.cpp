// parallel_rows_in_order hands every row's values to the sink in row order, whatever the
// number of threads and the share of rows per thread, with one scratch per thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "core/parallel_rows.h"

namespace {

TEST(ParallelRows, ValuesReachTheSinkInRowOrder) {
    for (int n : {0, 1, 5, 2047, 2048, 4096, 10001, 40000}) {
        for (int threads : {0, 1, 2, 3, 7, 16, 64}) {
            for (int minRows : {1, 100, 2048}) {
                SCOPED_TRACE("n " + std::to_string(n) + " threads " + std::to_string(threads) + " minRows " +
                             std::to_string(minRows));
                std::atomic<int> states{0};
                std::vector<long long> seen;
                parallel_rows_in_order<long long>(
                    n,
                    [&] {
                        ++states;
                        return std::vector<int>();
                    },
                    [&](int a, std::vector<long long>& out, std::vector<int>& scratch) {
                        scratch.push_back(a);  // each thread's rows, one after the other
                        for (int k = 0; k < a % 3; ++k) out.push_back(static_cast<long long>(a) * 4 + k);
                    },
                    [&](long long v) { seen.push_back(v); }, threads, minRows);
                std::vector<long long> expected;
                for (int a = 0; a < n; ++a)
                    for (int k = 0; k < a % 3; ++k) expected.push_back(static_cast<long long>(a) * 4 + k);
                EXPECT_EQ(seen, expected);
                if (n > 0) {
                    EXPECT_GE(states.load(), 1);
                    EXPECT_LE(states.load(), std::max(1, threads == 0 ? parallel_thread_count() : threads));
                }
            }
        }
    }
}

}  // namespace
