#pragma once
// Sparse forms of the directed and undirected networks: memory and work that follow the
// ties, not the square of the number of actors.
//
// DESIGN NOTE
// ===========
// Adjacency. Every actor keeps its neighbours as sorted lists of actor numbers: out- and
// in-neighbours for a SparseDigraph, one list for a SparseGraph, all in one ListPool
// (list_pool.h), an actor's lists side by side: in the actor's head of two cache lines
// while they fit (28 entries), else in the pool after the heads. A tie test is a search in the shorter of
// the two lists that could hold it; an add or remove is a search and a move of the tail of
// one short list. Degrees are the list sizes; mutual degrees and the degree distributions
// are kept as in the dense forms.
//
// 2-path and shared-partner counts come in two strategies, chosen when the network is
// created (SparseCounts):
//   Kept      the nonzero counts in PairCounts hash tables (pair_counts.h), updated on
//             every tie change exactly as the dense matrices are (O(degree) table updates).
//             The symmetric counts (shared senders, shared receivers, shared partners) are
//             stored once per unordered pair.
//   OnDemand  nothing stored; a count is the size of the intersection of two sorted
//             lists: twoPaths(x, y) = |out(x) & in(y)|, sharedSenders(x, y) = |in(x) &
//             in(y)|, sharedReceivers(x, y) = |out(x) & out(y)|, sharedPartners(x, y) =
//             |adj(x) & adj(y)|, each O(deg(x) + deg(y)) (galloping when one list is much
//             longer than the other).
// Both give exactly the dense counts (the dense 16-bit counts wrap past 65535; the sparse
// ones do not, and no network of the sizes the sparse form serves comes near).
//
// The accessors in network_access.h are provided for the dense Digraph and Graph and for
// these forms with the same names, so that code written once as a template reads either.
//
// Measurements
// ------------
// bench/sparse_network_bench.cpp, Bernoulli networks of mean degree 10 (directed: 10 arcs
// sent per actor), 15-core machine shared with other builds (single runs vary by up to a
// third; the times are medians of three). "Reads" are the reads the change statistics of
// one proposal make at a random dyad, written once over network_access.h: model (b) of the
// sampler benchmarks, and every structural effect of A and AB ("full").
//
//   directed                      n = 500     2,000    4,000   10,000   50,000  100,000
//   memory per network   dense    2.6 MB     41 MB   164 MB   1.03 GB     -        -
//                        kept     2.2 MB      -      17 MB    35 MB   141 MB   282 MB
//                        demand   68 kB       -     0.54 MB  1.3 MB   6.7 MB   13.5 MB
//   build from ties      dense    1 ms        -     170 ms   1.0 s       -        -
//                        kept     3 ms        -      50 ms   116 ms   0.86 s   1.7 s
//                        demand   0.06 ms     -     0.4 ms   1.1 ms    11 ms    30 ms
//   tie change           dense    0.70 us   2.4 us   3.9 us   7.6 us     -        -
//                        kept     2.2 us      -      4.0 us   5.1 us   8.7 us   7.7 us
//                        demand   0.22 us   0.19 us  0.19 us  0.20 us  0.29 us  0.40 us
//   reads, model (b)     dense    23 ns    208 ns   274 ns   738 ns      -        -
//                        kept     214 ns      -     343 ns   359 ns   498 ns   455 ns
//                        demand   251 ns   173 ns   182 ns   173 ns   338 ns   523 ns
//   reads, full          dense    0.75 us  3.2 us   6.1 us    17 us      -        -
//                        kept     2.9 us      -      3.8 us   4.7 us   7.8 us   8.3 us
//                        demand   5.6 us   5.7 us   5.3 us   4.5 us   8.8 us    16 us
//
//   undirected                    n = 500     2,000    4,000   10,000   50,000  100,000
//   memory per network   dense    1.5 MB      -      98 MB   613 MB      -        -
//                        kept     0.56 MB     -     4.5 MB   9.2 MB    37 MB    75 MB
//                        demand   39 kB       -     0.31 MB  0.77 MB  3.8 MB   7.7 MB
//   build from ties      dense    0.3 ms      -      71 ms   449 ms      -        -
//                        kept     0.3 ms      -     3.0 ms   9.1 ms   119 ms   284 ms
//                        demand   0.02 ms     -     0.1 ms   0.3 ms   3.6 ms   8.8 ms
//   tie change           dense    0.36 us  0.89 us  2.1 us   4.2 us      -        -
//                        kept     0.90 us     -      1.1 us   2.2 us   3.7 us   3.6 us
//                        demand   0.15 us  0.16 us  0.16 us  0.15 us  0.20 us  0.36 us
//   reads, model (b)     dense    50 ns    180 ns   272 ns   738 ns      -        -
//                        kept     95 ns       -      72 ns    59 ns   133 ns   156 ns
//                        demand   88 ns     58 ns    55 ns    55 ns    71 ns    94 ns
//   reads, full          dense    0.45 us  1.9 us   3.5 us   5.9 us     -        -
//                        kept     0.89 us     -      1.2 us   1.7 us   2.9 us   3.3 us
//                        demand   1.5 us   1.4 us   1.4 us   1.6 us   2.3 us   3.6 us
//
// For reference, the dense directed sampler of model (b) runs 112 ns per proposal at 500
// actors and 276 ns at 4,000 (acceptance 4% and 0.5%); the undirected one 59 ns and 117 ns.
// The random tie lists take 23 ms (directed) and 11 ms (undirected) at 100,000 actors.
// Before the lists shared one pool (each list its own heap block) the directed reads at
// 100,000 actors took 425 ns (model (b)) and 19 us (full): the pool saved a fifth and
// two fifths. Intersections of short lists by comparing all pairs (vectorised) instead of
// a merge saved a quarter of the model (b) reads.
//
// Decision: counts on demand. At every size the sparse form serves they use 20 to 40
// times less memory than kept counts (13.5 MB against 282 MB for a directed network of
// 100,000 actors, and the kept tables grow with the square of the degrees, so a few hubs
// would multiply them), they change a tie 10 to 20 times faster and build 50 times faster,
// and for model (b), the case the speed targets name, their reads are as fast as the kept
// counts' (whose every lookup is a cache miss into a table of hundreds of MB). Kept counts
// read the full structural model up to twice as fast at 50,000 actors and more; that is
// the one case they win, and not worth the memory and the slower tie changes. The kept
// strategy stays here so that the comparison can be repeated.
//
// Dense or sparse. The dense form is faster for small networks and its costs grow with n
// (rows of n/64 words, n x n matrices out of cache); the sparse costs grow with the degree
// only. On reads the crossing lies near 2,000 actors directed for model (b) (1,000: dense
// 49 ns, sparse 184 ns; 2,000: 208 against 173), between 2,000 and 4,000 for the full
// directed model, near 1,000 undirected for model (b) and near 2,000 for the full
// undirected model; the sparse tie change is cheaper from 500 actors on. A run should take
// the dense form up to 2,000 actors and the sparse one beyond.
//
// Memory latency. Without help the directed model (b) reads at 100,000 actors (about 340
// to 520 ns) are above the 333 ns a proposal may take for 3 M proposals per second: they
// wait on about six cache misses (the heads and lists of i and j). The generator is a
// linear congruential one, so where a step makes a known number of draws the dyads of
// the coming proposals can be computed ahead without consuming any draw, and results stay
// identical. With the heads of the actors two proposals ahead and the lists of those one
// ahead prefetched (ListPool::prefetch_head, prefetch_lists; ReadsPrefetched in the
// benchmark) the reads no longer grow with n:
//                                 n = 500     2,000    4,000   10,000   50,000  100,000
//   directed model (b)   plain    190 ns   167 ns   171 ns   172 ns   241 ns   404 ns
//                        ahead    196 ns   166 ns   162 ns   162 ns   163 ns   175 ns
//   undirected model (b) plain     79 ns    59 ns    55 ns    82 ns   115 ns   206 ns
//                        ahead    118 ns    56 ns    77 ns    52 ns    71 ns    94 ns
//
// Sampler steps. The change statistics (digraph_change_stats, graph_change_stats) and the
// sampler steps (digraph_toggle_step and the rest) are written once over the accessors and
// instantiated for both forms; the sparse steps make the same draws, accept the same
// proposals and keep the same statistics bit for bit as the dense ones. A sparse toggle
// step prefetches, from 5,000 actors on, the lists of the next proposal and the heads of
// the one after. bench/sparse_sampler_bench.cpp, model (b) at mean degree 10, toggle steps
// (counts on demand), single runs on the shared machine (they vary by up to a third):
//                                 n = 500     4,000   10,000   50,000  100,000
//   directed, ns per proposal     313       223      250      243      262
//   undirected                    137       100      102      126      138
// A model with cross-network effects reads the other network at every proposal too (the
// change of ArcAB is the look-up of the same dyad in B): the look-ahead asks for the heads
// and lists of both networks then, and for the lines of the first and last entry of every
// list (a list of ten entries straddles two lines more often than not), and the pool and
// the heads are placed on huge pages (huge_pages.h). bench/model_b_sampler_bench.cpp,
// model (b) with ArcB and ArcAB (EdgeB, EdgeAB), dyad mode 0, at 100,000 actors, two
// builds side by side on a machine loaded 35 to 55 on 15 cores (CPU ns per proposal):
// directed 962 and 1,066 before, 674 and 681 after; undirected 584 and 710 before, 423
// and 446 after; of this, the huge pages alone 7 to 10% directed, 4% undirected. (Those
// figures were taken while the compiler deleted the calls that prefetch the lists, see
// ListPool::prefetch_lists; with them back, side by side against that build, one core:
// directed 687 to 258 ns, undirected 373 to 180 ns; the single-network model 518 to 303
// and 264 to 132 ns.)
// Then the steps came to cost their computation as much as their memory, and four changes
// took a third to a half off: the steps keep the dyads their look-ahead draws and draw
// one a step instead of three (sampler_draw_ahead); short lists are intersected against
// a fixed number of blocks of four lanes loaded once, an empty intersection told without
// a branch per entry (short_blocks); the change sections keep their running sums in
// registers; the acceptance test skips the exponential where its first draw already
// rejects (rng_accept_exp). Model (b) with cross effects, one core, medians of six runs
// of two builds side by side on a machine loaded 10 to 17 by other work (M proposals per
// second, before and after): directed 5.70 and 8.26 at 2,000 actors, 4.66 and 7.06 at
// 10,000, 4.02 and 4.85 at 100,000; undirected 8.86 and 11.23, 7.82 and 10.49, 5.95 and
// 6.89. At 100,000 actors a step now waits mostly on the heads of the look-ahead (the
// read of a head that prefetch_lists makes, asked for one step earlier); asking for them
// a step earlier still, or for fewer lines, was not measurably faster.
// So the heads came to hold the lists: each actor's head is two whole cache lines, found
// from its number alone, with its sizes and up to 28 entries (all but some 3% of the
// directed actors at mean degree 10, nearly every undirected one); the look-ahead asks for
// the heads of the proposal after the next in both networks without reading anything,
// and the heads' block lies on huge pages (mapped afresh: at 100,000 actors the heads
// alone had stayed in small pages, below the 2 MB from which huge pages were asked for).
// A proposal reads two lines per actor and network where it read a head and one to four
// list lines behind it. Memory at 100,000 actors: 13.3 MB per directed network (13.5
// before), 12.8 MB undirected (7.7). The look-ahead's dyads are kept in a ring (shifting
// them down at every step copied them with overlapping moves that the next read waited
// on), and it starts at 1,000 actors; below 250 actors the acceptance test computes the
// exponential at once (at their acceptance rates the skip's branch is mispredicted). A tie
// test searches i's list alone when it is short, so that the look-up of ArcAB (EdgeAB) in
// the other network reads one head, and the look-ahead asks for that one only.
// Model (b) with cross effects, one core, medians of nine runs of two builds side by
// side on a machine loaded 5 to 10 (M proposals per second, before and after):
//                                 n = 100    500    2,000  2,000 sp  10,000  100,000
//   directed                       9.62  13.78     7.05      8.58    7.40     5.39
//                                  9.92  14.10     7.45      9.67    9.04     7.13
//   undirected                    12.60  19.21    13.72     11.51   10.91     7.89
//                                 13.28  19.66    13.79     13.47   13.66    10.37
// (100 to 2,000 the dense form, which these changes touch only in the acceptance test
// and, directed from 1,500 on, the dyad kept ahead; "2,000 sp" the sparse form.) By part
// at 100,000 actors directed (ns per proposal, the parts benchmark: draw and look-ahead;
// tie look-up; change statistics; acceptance; the whole step, measured apart), before
// 112, 7, 75, 2, 180; after 54, 17, 82, 4, 145. At 10,000: before 55, 4, 96, 2, 140;
// after 37, 0, 88, 5, 126.
// Against the dense sampler benchmarks at the same sizes (directed MeanDegree10: 79 and
// 217 ns at 500 and 4,000; undirected ToggleScaling: 39 and 93 ns, the fastest of
// repeated runs) the sparse step takes 1.03 times the dense time at 4,000 actors directed
// and 1.08 undirected, and 4.0 and 3.5 times at 500, below the crossing. The index draws
// of the steps over more than 32,768 values are made of two draws (wide_draws.h), on
// both forms; below, they are the one-draw draws as before.
//
// Runs. Every task is written once over the four network types (run/tasks.cpp and the
// simulation, estimation and goodness-of-fit loops); a run takes the dense form up to
// 2,000 actors directed and 3,000 undirected, the sparse one beyond (network_form.h, with
// the whole-run figures behind the limits), or the form --form or
// QUELT_FORM forces. The sparse form reads its networks with the same readers, draws its
// random starting networks with the dense draws up to 32,768 actors (the same networks
// under one seed) and by geometric gaps beyond (both forms), computes its descriptive
// state (geodesic distribution, triad census, clustering, giant component) from the lists
// where a report, a sample line or the goodness of fit reads it, and keeps the estimator's
// saved copies as whole values. Every test program that runs tasks runs again with the
// sparse form forced, on the same golden files. Measured end to end (15 cores, one run
// each): a directed simulation of 100,000 actors at mean degree 10 (ArcA, ReciprocityA,
// AT-T-A, ArcB, ArcAB; 11 M proposals) in 12.2 s and 234 MB, its setup alone in 8.0 s
// (16.3 s on 2 cores, 83 MB); the undirected one in 3.8 s and 37 MB; a directed estimation
// of ArcA, ReciprocityA and AT-T-A at 50,000 actors (one run, multiplication factor 1,
// 8.7 x 10^8 proposals) in 278 s and 132 MB.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "network/list_pool.h"
#include "network/pair_counts.h"

class Rng;

enum class SparseCounts { Kept, OnDemand };

// ---- Sorted neighbour lists -------------------------------------------------------------

// Lists up to this length are intersected by comparing every pair of entries, which the
// compiler turns into vector compares without branches; a merge of two short lists is
// bound by the chain from each load to the next position and costs several times more.
inline constexpr std::size_t kShortList = 32;

// How many entries of a short list equal x (0 or 1 in a sorted list without repeats).
inline int short_count(std::span<const int> list, int x) {
    int c = 0;
    for (int v : list) c += v == x;
    return c;
}

#if defined(__SSE2__)
// Intersections with a short list b of 1 to kShortList entries held in K blocks of four
// lanes, K = 4 up to 16 entries and 8 beyond: block k holds the four entries from
// min(4k, |b| - 4) on, so that every load lies within the list and every entry is in some
// block, whatever |b|; for fewer than four entries block 0 holds them and -1 elsewhere,
// which no actor number equals. For a count (Exact) the lanes that repeat an entry of an
// earlier block are set to -1 too, so that each entry is in exactly one lane. The number
// of blocks is fixed rather than ceil(|b| / 4): a loop or a jump on the list's length
// is mispredicted at every change of length, which costs more than the compares it saves.
// Every entry x of the other list is compared with all K blocks, without a branch on the
// values, and the hits are counted or merely noticed; a visit of the common entries asks
// for the hits of each x. O(|a| K). Always inlined: each is a few instructions per entry,
// and the calls that the compiler left out of line cost as much as the compares.
namespace short_blocks {

[[gnu::always_inline]] inline __m128i load(const int* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

template <int K, bool Exact>
struct Blocks {
    __m128i v[K];

    [[gnu::always_inline]] explicit Blocks(std::span<const int> b) {
        const int n = static_cast<int>(b.size());
        const int* p = b.data();
        if (n < 4) {
            v[0] = _mm_setr_epi32(p[0], n > 1 ? p[1] : -1, n > 2 ? p[2] : -1, -1);
            for (int k = 1; k < K; ++k) v[k] = _mm_set1_epi32(-1);
            return;
        }
        const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
        for (int k = 0; k < K; ++k) {
            const int from = std::min(4 * k, n - 4);
            v[k] = load(p + from);
            // Lanes 0 to 4k - from - 1 repeat entries of the blocks before this one.
            if constexpr (Exact) v[k] = _mm_or_si128(v[k], _mm_cmpgt_epi32(_mm_set1_epi32(4 * k - from), lanes));
        }
    }

    // -1 in the lanes of b that equal x, 0 elsewhere.
    [[gnu::always_inline]] __m128i hits(int x) const {
        const __m128i vx = _mm_set1_epi32(x);
        __m128i h = _mm_cmpeq_epi32(vx, v[0]);
        for (int k = 1; k < K; ++k) h = _mm_or_si128(h, _mm_cmpeq_epi32(vx, v[k]));
        return h;
    }
};

template <int K>
[[gnu::always_inline]] inline int count(std::span<const int> a, std::span<const int> b) {
    const Blocks<K, true> blocks(b);
    // One sum per block, so that the additions of one entry do not wait on each other.
    __m128i sum[K];
    for (int k = 0; k < K; ++k) sum[k] = _mm_setzero_si128();
    for (int x : a) {
        const __m128i vx = _mm_set1_epi32(x);
        for (int k = 0; k < K; ++k) sum[k] = _mm_sub_epi32(sum[k], _mm_cmpeq_epi32(vx, blocks.v[k]));
    }
    for (int k = 1; k < K; ++k) sum[0] = _mm_add_epi32(sum[0], sum[k]);
    sum[0] = _mm_add_epi32(sum[0], _mm_shuffle_epi32(sum[0], 0x4e));
    sum[0] = _mm_add_epi32(sum[0], _mm_shuffle_epi32(sum[0], 0xb1));
    return _mm_cvtsi128_si32(sum[0]);
}

template <int K>
[[gnu::always_inline]] inline bool any(std::span<const int> a, std::span<const int> b) {
    const Blocks<K, false> blocks(b);
    __m128i seen[K];
    for (int k = 0; k < K; ++k) seen[k] = _mm_setzero_si128();
    for (int x : a) {
        const __m128i vx = _mm_set1_epi32(x);
        for (int k = 0; k < K; ++k) seen[k] = _mm_or_si128(seen[k], _mm_cmpeq_epi32(vx, blocks.v[k]));
    }
    for (int k = 1; k < K; ++k) seen[0] = _mm_or_si128(seen[0], seen[k]);
    return _mm_movemask_epi8(seen[0]) != 0;
}

template <int K, typename F>
[[gnu::always_inline]] inline void for_each(std::span<const int> a, std::span<const int> b, F&& f) {
    const Blocks<K, false> blocks(b);
    for (int x : a)
        if (_mm_movemask_epi8(blocks.hits(x)) != 0) f(x);
}

// Calls op.template operator()<K>() for the K of a list of n entries, 1 to kShortList.
template <typename Op>
[[gnu::always_inline]] inline auto by_blocks(std::size_t n, Op&& op) {
    static_assert(kShortList == 32);
    if (n <= 16) return op.template operator()<4>();
    return op.template operator()<8>();
}

}  // namespace short_blocks
#endif

// Whether x is in a list without repeats: up to kShortList entries with SSE2 by the
// compares of the blocks above, without a branch on the list's length from 4 to 16
// entries; shorter and longer lists entry by entry (so that no x, -1 included, meets the
// blocks' filler). O(|list|).
inline bool short_has(std::span<const int> list, int x) {
#if defined(__SSE2__)
    if (list.size() < 4 || list.size() > kShortList) return short_count(list, x) != 0;
    return short_blocks::by_blocks(list.size(), [&]<int K>() {
        return _mm_movemask_epi8(short_blocks::Blocks<K, false>(list).hits(x)) != 0;
    });
#else
    return short_count(list, x) != 0;
#endif
}

// A short list is tested without branches on the values (four entries at a time with
// SSE2); a long one is searched by halves.
inline bool sorted_contains(std::span<const int> list, int x) {
    if (list.size() <= kShortList) return short_has(list, x);
    return std::binary_search(list.begin(), list.end(), x);
}

// |a & b| for a short list b (1 to kShortList entries) and any a. O(|a| |b| / 4).
inline int short_count_common(std::span<const int> a, std::span<const int> b) {
#if defined(__SSE2__)
    return short_blocks::by_blocks(b.size(), [&]<int K>() { return short_blocks::count<K>(a, b); });
#else
    int count = 0;
    for (int x : a) count += short_count(b, x);
    return count;
#endif
}

// Whether a and a short list b (1 to kShortList entries) have an entry in common.
inline bool short_any_common(std::span<const int> a, std::span<const int> b) {
#if defined(__SSE2__)
    return short_blocks::by_blocks(b.size(), [&]<int K>() { return short_blocks::any<K>(a, b); });
#else
    for (int x : a)
        if (short_count(b, x) != 0) return true;
    return false;
#endif
}

// f(x) for every x of a also in the short list b (1 to kShortList entries), in a's order.
template <typename F>
inline void short_for_each_common(std::span<const int> a, std::span<const int> b, F&& f) {
#if defined(__SSE2__)
    short_blocks::by_blocks(b.size(), [&]<int K>() { short_blocks::for_each<K>(a, b, f); });
#else
    for (int x : a)
        if (short_count(b, x) != 0) f(x);
#endif
}

// Calls f(k) for every k in both sorted lists, in increasing order. O(|a| + |b|), or
// O(|short| log |long|) when one list is more than 16 times longer than the other.
template <typename F>
inline void sorted_for_each_common(std::span<const int> a, std::span<const int> b, F&& f) {
    if (a.size() > b.size()) std::swap(a, b);
    if (a.empty()) return;
    if (b.size() <= kShortList) {
        short_for_each_common(a, b, f);
        return;
    }
    if (a.size() * 16 < b.size()) {
        auto from = b.begin();
        for (int x : a) {
            from = std::lower_bound(from, b.end(), x);
            if (from == b.end()) return;
            if (*from == x) f(x);
        }
        return;
    }
    // Both positions step without a branch on which value is smaller; the branch on a
    // match is rarely taken in a sparse network and so well predicted.
    std::size_t p = 0, q = 0;
    while (p < a.size() && q < b.size()) {
        const int x = a[p], y = b[q];
        if (x == y) f(x);
        p += x <= y;
        q += y <= x;
    }
}

inline int sorted_count_common(std::span<const int> a, std::span<const int> b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (a.empty()) return 0;
    if (b.size() <= kShortList) return short_count_common(a, b);
    if (a.size() * 16 < b.size()) {
        int count = 0;
        sorted_for_each_common(a, b, [&](int) { ++count; });
        return count;
    }
    int count = 0;
    std::size_t p = 0, q = 0;
    while (p < a.size() && q < b.size()) {
        const int x = a[p], y = b[q];
        count += x == y;
        p += x <= y;
        q += y <= x;
    }
    return count;
}

// Whether two sorted lists have an entry in common: for short lists (the common case in a
// sparse network, where most pairs of lists have none) one pass of compares without a
// branch on the values. O(|a| + |b|).
inline bool sorted_any_common(std::span<const int> a, std::span<const int> b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (a.empty()) return false;
    if (b.size() <= kShortList) return short_any_common(a, b);
    bool found = false;
    sorted_for_each_common(a, b, [&](int) { found = true; });
    return found;
}

// Calls f(k, inA, inB) for every k in a or b, in increasing order.
template <typename F>
inline void sorted_for_each_union(std::span<const int> a, std::span<const int> b, F&& f) {
    std::size_t p = 0, q = 0;
    while (p < a.size() || q < b.size()) {
        if (q == b.size() || (p < a.size() && a[p] < b[q])) {
            f(a[p++], true, false);
        } else if (p == a.size() || b[q] < a[p]) {
            f(b[q++], false, true);
        } else {
            f(a[p], true, true);
            ++p;
            ++q;
        }
    }
}

// Calls f(k, first, second) for every k in (a1 & b1) | (a2 & b2), in increasing order,
// first and second telling which of the two holds. O(|a1| + |b1| + |a2| + |b2|).
template <typename F>
inline void sorted_for_each_either_common(std::span<const int> a1, std::span<const int> b1, std::span<const int> a2,
                                          std::span<const int> b2, F&& f) {
    // Most pairs of lists of a sparse network have no entry in common: when one
    // intersection is empty the other is visited alone, when both are nothing is.
    const bool any1 = sorted_any_common(a1, b1), any2 = sorted_any_common(a2, b2);
    if (!any1 || !any2) {
        if (any1) sorted_for_each_common(a1, b1, [&](int k) { f(k, true, false); });
        if (any2) sorted_for_each_common(a2, b2, [&](int k) { f(k, false, true); });
        return;
    }
    // The two intersections are produced in increasing order and merged.
    std::size_t p1 = 0, q1 = 0, p2 = 0, q2 = 0;
    const bool short1 = b1.size() <= kShortList, short2 = b2.size() <= kShortList;
    auto next1 = [&]() -> int {
        if (short1) {
            for (; p1 < a1.size(); ++p1)
                if (short_has(b1, a1[p1])) return a1[p1];
            return -1;
        }
        while (p1 < a1.size() && q1 < b1.size()) {
            const int x = a1[p1], y = b1[q1];
            if (x == y) return x;
            p1 += x < y;
            q1 += y < x;
        }
        return -1;
    };
    auto next2 = [&]() -> int {
        if (short2) {
            for (; p2 < a2.size(); ++p2)
                if (short_has(b2, a2[p2])) return a2[p2];
            return -1;
        }
        while (p2 < a2.size() && q2 < b2.size()) {
            const int x = a2[p2], y = b2[q2];
            if (x == y) return x;
            p2 += x < y;
            q2 += y < x;
        }
        return -1;
    };
    int k1 = next1(), k2 = next2();
    while (k1 >= 0 || k2 >= 0) {
        if (k2 < 0 || (k1 >= 0 && k1 < k2)) {
            f(k1, true, false);
            ++p1, ++q1;
            k1 = next1();
        } else if (k1 < 0 || k2 < k1) {
            f(k2, false, true);
            ++p2, ++q2;
            k2 = next2();
        } else {
            f(k1, true, true);
            ++p1, ++q1, ++p2, ++q2;
            k1 = next1();
            k2 = next2();
        }
    }
}

// ---- Directed -------------------------------------------------------------------------

struct SparseDigraph {
    int n = 0;
    int arcCount = 0;
    int mutualCount = 0;
    SparseCounts counts = SparseCounts::OnDemand;
    ListPool lists;                // first: the receivers of i's arcs; second: the senders
                                   // of arcs to i; both increasing
    std::vector<int> mutualDegree;
    std::vector<int> inDegreeDist;
    std::vector<int> outDegreeDist;
    // Kept counts only (empty tables otherwise).
    PairCounts twoPathCounts;          // (x, y): w with x->w->y
    PairCounts sharedSenderCounts;     // {x, y}, x < y: w with w->x and w->y
    PairCounts sharedReceiverCounts;   // {x, y}, x < y: w with x->w and y->w
    std::vector<double> stats;         // the network's statistic vector (as the dense form's)
    // Descriptive state, brought up to date where it is read (sparse_describe.h), never by
    // the tie changes: entry d - 1 the ordered pairs at distance d, the last the pairs
    // without a path (64-bit: the pairs pass 2^31 from 46,341 actors on); the triad census.
    std::vector<std::int64_t> geodesicDist;
    std::array<std::int64_t, 16> triadCensus{};

    bool has(int i, int j) const;      // the arc i->j (sparse_digraph_has_arc)
};

inline std::span<const int> sparse_digraph_out(const SparseDigraph& g, int i) { return g.lists.first(i); }
inline std::span<const int> sparse_digraph_in(const SparseDigraph& g, int i) { return g.lists.second(i); }

// expectedArcs sizes the kept-count tables (about arcs x mean degree entries each).
SparseDigraph sparse_digraph_create(int n, SparseCounts counts, std::size_t expectedArcs = 0);
// No-op (false) for a self-arc or an arc already present; else adds it, keeps every count
// and returns true.
bool sparse_digraph_add_arc(SparseDigraph& g, int i, int j);
// No-op (false) for an absent arc; else removes it, keeps every count and returns true.
bool sparse_digraph_remove_arc(SparseDigraph& g, int i, int j);
// Builds the network from arcs sorted by sender, then receiver, without repeats or
// self-arcs: O(n + arcs) for the lists, plus the kept-count updates.
SparseDigraph sparse_digraph_from_sorted_arcs(int n, SparseCounts counts,
                                              const std::vector<std::pair<int, int>>& arcs);
// Bernoulli random digraph of the given density drawn by geometric gaps between arcs
// (random_sparse_arcs, wide_draws.h): O(n + arcs). Reseeds rng first.
SparseDigraph sparse_digraph_random(Rng& rng, int n, double density, SparseCounts counts);
// The network digraph_random draws (one acceptance test per ordered pair, row by row, at
// the float density), in the sparse form: the same network under the same seed. O(n^2)
// draws, O(n + arcs) memory. Reseeds rng first.
SparseDigraph sparse_digraph_random_pairs(Rng& rng, int n, float density);
// Bytes held by the lists and tables (capacities, not sizes).
std::size_t sparse_digraph_bytes(const SparseDigraph& g);

// A tie test searches the list of i when it is short, without reading j's head, else the
// shorter of the two lists that could hold the tie: a look-up in the other network of a
// proposal (the change of ArcAB or EdgeAB) reads one actor's head.
inline bool sparse_digraph_has_arc(const SparseDigraph& g, int i, int j) {
    const std::span<const int> a = g.lists.first(i);
    if (a.size() <= kShortList) return short_has(a, j);
    const std::span<const int> b = g.lists.second(j);
    return a.size() <= b.size() ? sorted_contains(a, j) : sorted_contains(b, i);
}
inline bool SparseDigraph::has(int i, int j) const { return sparse_digraph_has_arc(*this, i, j); }
inline int sparse_digraph_two_paths(const SparseDigraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.twoPathCounts.get(x, y);
    return sorted_count_common(g.lists.first(x), g.lists.second(y));
}
inline int sparse_digraph_shared_senders(const SparseDigraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.sharedSenderCounts.get(std::min(x, y), std::max(x, y));
    return sorted_count_common(g.lists.second(x), g.lists.second(y));
}
inline int sparse_digraph_shared_receivers(const SparseDigraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.sharedReceiverCounts.get(std::min(x, y), std::max(x, y));
    return sorted_count_common(g.lists.first(x), g.lists.first(y));
}

// ---- Undirected -----------------------------------------------------------------------

struct SparseGraph {
    int n = 0;
    int edgeCount = 0;
    SparseCounts counts = SparseCounts::OnDemand;
    ListPool lists;                // first: the neighbours of i, increasing
    std::vector<int> degreeDist;
    PairCounts sharedPartnerCounts;  // {x, y}, x < y (kept counts only)
    std::vector<double> stats;       // the network's statistic vector (as the dense form's)
    // Descriptive state, brought up to date where it is read (sparse_describe.h): the
    // geodesic distribution as the directed one's over unordered pairs, the local
    // clustering of every actor and the size of the largest component.
    std::vector<std::int64_t> geodesicDist;
    std::vector<double> localClustering;
    int giantSize = 0;

    bool has(int i, int j) const;    // the edge {i, j} (sparse_graph_has_edge)
};

inline std::span<const int> sparse_graph_neighbours(const SparseGraph& g, int i) { return g.lists.first(i); }

SparseGraph sparse_graph_create(int n, SparseCounts counts, std::size_t expectedEdges = 0);
bool sparse_graph_add_edge(SparseGraph& g, int i, int j);
bool sparse_graph_remove_edge(SparseGraph& g, int i, int j);
// Edges as pairs (i, j) with i < j, sorted, without repeats.
SparseGraph sparse_graph_from_sorted_edges(int n, SparseCounts counts, const std::vector<std::pair<int, int>>& edges);
// Bernoulli random graph of the given density (random_sparse_edges): O(n + edges).
SparseGraph sparse_graph_random(Rng& rng, int n, double density, SparseCounts counts);
// The network graph_random draws (pairs of actors drawn until targetEdges edges), in the
// sparse form: the same network under the same seed. Throws RunError as graph_random does
// when targetEdges exceeds n(n-1)/2. Reseeds rng first.
SparseGraph sparse_graph_random_target(Rng& rng, int n, int targetEdges);
std::size_t sparse_graph_bytes(const SparseGraph& g);

inline bool sparse_graph_has_edge(const SparseGraph& g, int i, int j) {
    const std::span<const int> a = g.lists.first(i);
    if (a.size() <= kShortList) return short_has(a, j);
    const std::span<const int> b = g.lists.first(j);
    return a.size() <= b.size() ? sorted_contains(a, j) : sorted_contains(b, i);
}
inline int sparse_graph_shared_partners(const SparseGraph& g, int x, int y) {
    if (x == y) return 0;
    if (g.counts == SparseCounts::Kept) return g.sharedPartnerCounts.get(std::min(x, y), std::max(x, y));
    return sorted_count_common(g.lists.first(x), g.lists.first(y));
}
inline bool SparseGraph::has(int i, int j) const { return sparse_graph_has_edge(*this, i, j); }
