#pragma once
// Breadth-first searches from many sources at once, counting the pairs reached at every
// distance, over any network whose ties a caller can walk forward and backward; shared by
// the sparse descriptions (sparse_describe.cpp) and the description of every network type
// (network_description.cpp).
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "describe/sparse_describe.h"

namespace batch_search {

// The searches run kWords x 64 sources at once, one bit per source in kWords words per
// actor: the lists of an actor are walked once for all of them.
constexpr int kWords = 4;
constexpr int kBatch = 64 * kWords;

struct SourceBits {
    std::uint64_t w[kWords] = {};
    bool any() const {
        std::uint64_t x = 0;
        for (int k = 0; k < kWords; ++k) x |= w[k];
        return x != 0;
    }
};

// Breadth-first searches from the sources s0 .. s0 + kBatch - 1 at once: bit b of an
// actor's words stands for source s0 + b. `next(v, f)` calls f(w) for the actors w one
// step from v, `prev(w, f)` f(v) for the actors v one step before w. Adds to dist[d - 1]
// the (source, actor) pairs first reached at distance d.
//
// A level runs forward (every frontier actor hands its bits on along its ties) while the
// frontier is small, and backward once it is wide: every actor not yet reached from all
// the sources gathers the bits of its predecessors, so that the many actors reached from
// every source cost a glance at their words only. Both give the same bits.
template <typename Next, typename Prev>
void search_batch(int n, int s0, Next&& next, Prev&& prev, std::vector<SourceBits>& visited,
                  std::vector<SourceBits>& frontier, std::vector<SourceBits>& reached, std::vector<int>& active,
                  std::vector<int>& touched, std::vector<std::int64_t>& dist) {
    const int count = std::min(kBatch, n - s0);
    SourceBits all;
    for (int k = 0; k < kWords; ++k) {
        const int bits = std::clamp(count - 64 * k, 0, 64);
        all.w[k] = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    }
    active.clear();
    for (int b = 0; b < count; ++b) {
        const int s = s0 + b;
        visited[s].w[b >> 6] |= std::uint64_t{1} << (b & 63);
        frontier[s].w[b >> 6] |= std::uint64_t{1} << (b & 63);
        active.push_back(s);
    }
    for (int d = 1; !active.empty() && d < n; ++d) {
        touched.clear();
        if (static_cast<std::int64_t>(active.size()) * 16 < n) {
            for (int v : active) {
                const SourceBits bits = frontier[v];
                next(v, [&](int w) {
                    SourceBits& r = reached[w];
                    const SourceBits& seen = visited[w];
                    std::uint64_t fresh = 0, before = 0;
                    for (int k = 0; k < kWords; ++k) {
                        fresh |= bits.w[k] & ~seen.w[k] & ~r.w[k];
                        before |= r.w[k];
                    }
                    if (fresh == 0) return;
                    if (before == 0) touched.push_back(w);
                    for (int k = 0; k < kWords; ++k) r.w[k] |= bits.w[k] & ~seen.w[k];
                });
            }
        } else {
            for (int w = 0; w < n; ++w) {
                const SourceBits& seen = visited[w];
                std::uint64_t open = 0;
                for (int k = 0; k < kWords; ++k) open |= all.w[k] & ~seen.w[k];
                if (open == 0) continue;
                SourceBits gathered;
                prev(w, [&](int v) {
                    for (int k = 0; k < kWords; ++k) gathered.w[k] |= frontier[v].w[k];
                });
                for (int k = 0; k < kWords; ++k) gathered.w[k] &= ~seen.w[k];
                if (gathered.any()) {
                    reached[w] = gathered;
                    touched.push_back(w);
                }
            }
        }
        for (int v : active) frontier[v] = SourceBits{};
        active.clear();
        std::int64_t found = 0;
        for (int w : touched) {
            const SourceBits fresh = reached[w];
            reached[w] = SourceBits{};
            for (int k = 0; k < kWords; ++k) {
                visited[w].w[k] |= fresh.w[k];
                found += std::popcount(fresh.w[k]);
            }
            frontier[w] = fresh;
            active.push_back(w);
        }
        dist[static_cast<std::size_t>(d - 1)] += found;
    }
    for (int v : active) frontier[v] = SourceBits{};
}

// The searches over every batch of sources, shared out among the threads batch by batch;
// each thread counts into its own distribution, summed at the end.
template <typename Next, typename Prev>
std::vector<std::int64_t> reached_by_distance(int n, int threads, Next&& next, Prev&& prev) {
    std::vector<std::int64_t> total(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n < 2) return total;
    const int batches = (n + kBatch - 1) / kBatch;
    if (threads <= 0) threads = describe_thread_count();
    threads = std::max(1, std::min(threads, batches));
    std::atomic<int> nextBatch{0};
    std::vector<std::vector<std::int64_t>> dists(static_cast<std::size_t>(threads));
    auto work = [&](int t) {
        std::vector<std::int64_t>& dist = dists[static_cast<std::size_t>(t)];
        dist.assign(static_cast<std::size_t>(n), 0);
        std::vector<SourceBits> visited(static_cast<std::size_t>(n)), frontier(static_cast<std::size_t>(n)),
            reached(static_cast<std::size_t>(n));
        std::vector<int> active, touched;
        for (int b = nextBatch++; b < batches; b = nextBatch++) {
            std::fill(visited.begin(), visited.end(), SourceBits{});
            search_batch(n, b * kBatch, next, prev, visited, frontier, reached, active, touched, dist);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
    for (std::thread& th : pool) th.join();
    for (const std::vector<std::int64_t>& dist : dists)
        for (int d = 0; d < n; ++d) total[static_cast<std::size_t>(d)] += dist[static_cast<std::size_t>(d)];
    return total;
}

}  // namespace batch_search
