// The directed triad census, counted per tied dyad.
//
// For a tied pair {u, v} every third actor w falls into one of 16 cells by the four arcs
// u->w, w->u, v->w, w->v. The size of every intersection of those four sets is at hand:
// single sets and pairs from the degrees, the mutual degrees and the maintained 2-path
// matrices, triples and the quadruple from the mutual partners of u and of v. An
// inclusion-exclusion over the 16 intersections gives the 16 cells, and with the state of
// the dyad itself each cell is one triad type. A triad with k tied dyads is met once from
// each of them, so the totals are divided by k; the triads without any tie (003) are what
// is left of C(n, 3).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "describe/describe.h"
#include "describe/popcount_clones.h"
#include "describe/sparse_describe.h"
#include "network/bits.h"
#include "network/network_access.h"

namespace {

enum Triad : int {
    k300, k210, k120C, k120D, k120U, k201, k111D, k111U,
    k030T, k030C, k102, k021D, k021C, k021U, k012, k003
};

// The number of tied dyads of each type, in census order.
constexpr std::array<int, 16> kTiedDyads = {3, 3, 3, 3, 3, 2, 2, 2, 3, 3, 1, 2, 2, 2, 1, 0};

// Type of the triad on actors 0, 1, 2 with arcs arc[x][y].
constexpr int classify_triad(const std::array<std::array<bool, 3>, 3>& arc) {
    int mutual = 0;
    int asymmetric = 0;
    std::array<int, 3> asymOut{};
    std::array<int, 3> asymIn{};
    int mutualA = -1;
    int mutualB = -1;
    int asymTo = -1;
    constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& p : pairs) {
        const int x = p[0];
        const int y = p[1];
        if (arc[x][y] && arc[y][x]) {
            ++mutual;
            mutualA = x;
            mutualB = y;
        } else if (arc[x][y] || arc[y][x]) {
            ++asymmetric;
            const int from = arc[x][y] ? x : y;
            const int to = arc[x][y] ? y : x;
            ++asymOut[from];
            ++asymIn[to];
            asymTo = to;
        }
    }
    const int null = 3 - mutual - asymmetric;
    const bool someoneSendsTwo = asymOut[0] == 2 || asymOut[1] == 2 || asymOut[2] == 2;
    const bool someoneGetsTwo = asymIn[0] == 2 || asymIn[1] == 2 || asymIn[2] == 2;
    if (mutual == 0 && asymmetric == 0) return k003;
    if (mutual == 0 && asymmetric == 1) return k012;
    if (mutual == 1 && null == 2) return k102;
    if (mutual == 0 && asymmetric == 2) return someoneSendsTwo ? k021D : someoneGetsTwo ? k021U : k021C;
    if (mutual == 1 && asymmetric == 1) {
        // 111D: the asymmetric arc points into the mutual pair; 111U: it leaves it.
        return (asymTo == mutualA || asymTo == mutualB) ? k111D : k111U;
    }
    if (mutual == 0 && asymmetric == 3) {
        return (asymOut[0] == 1 && asymOut[1] == 1 && asymOut[2] == 1) ? k030C : k030T;
    }
    if (mutual == 2 && null == 1) return k201;
    if (mutual == 1 && asymmetric == 2) return someoneSendsTwo ? k120D : someoneGetsTwo ? k120U : k120C;
    if (mutual == 2 && asymmetric == 1) return k210;
    return k300;
}

// Cell bits for the third actor w of the pair (u, v).
constexpr int kUW = 1;  // u->w
constexpr int kWU = 2;  // w->u
constexpr int kVW = 4;  // v->w
constexpr int kWV = 8;  // w->v

// kCellType[state][cell]: the type of the triad {u, v, w}; state 0 is u->v alone, 1 is
// v->u alone, 2 is the mutual pair.
constexpr std::array<std::array<std::uint8_t, 16>, 3> make_cell_types() {
    std::array<std::array<std::uint8_t, 16>, 3> table{};
    for (int state = 0; state < 3; ++state) {
        for (int cell = 0; cell < 16; ++cell) {
            std::array<std::array<bool, 3>, 3> arc{};
            arc[0][1] = state == 0 || state == 2;
            arc[1][0] = state == 1 || state == 2;
            arc[0][2] = (cell & kUW) != 0;
            arc[2][0] = (cell & kWU) != 0;
            arc[1][2] = (cell & kVW) != 0;
            arc[2][1] = (cell & kWV) != 0;
            table[state][cell] = static_cast<std::uint8_t>(classify_triad(arc));
        }
    }
    return table;
}

constexpr auto kCellType = make_cell_types();

// The mutual rows (out & in) of every actor and, for actors with at most `words` mutual
// partners, their lists.
struct MutualTies {
    int words = 0;
    std::vector<std::uint64_t> rows;
    std::vector<int> listStart;
    std::vector<int> list;

    const std::uint64_t* row(int u) const { return rows.data() + static_cast<std::size_t>(u) * words; }
    bool listed(int u) const { return listStart[u + 1] > listStart[u]; }
};

MutualTies mutual_ties(const Digraph& g) {
    const int n = g.n;
    MutualTies m;
    m.words = g.rowWords;
    m.rows.assign(static_cast<std::size_t>(n) * m.words, 0);
    m.listStart.assign(static_cast<std::size_t>(n) + 1, 0);
    for (int u = 0; u < n; ++u) {
        const std::uint64_t* out = g.out_row(u);
        const std::uint64_t* in = g.in_row(u);
        std::uint64_t* row = m.rows.data() + static_cast<std::size_t>(u) * m.words;
        for (int w = 0; w < m.words; ++w) row[w] = out[w] & in[w];
        const int count = bit_count(row, m.words);
        m.listStart[u + 1] = m.listStart[u] + (count <= m.words ? count : 0);
    }
    m.list.assign(static_cast<std::size_t>(m.listStart[n]), 0);
    for (int u = 0; u < n; ++u) {
        if (!m.listed(u)) continue;
        int at = m.listStart[u];
        bit_for_each(m.row(u), m.words, [&](int k) { m.list[at++] = k; });
    }
    return m;
}

// Among the mutual partners w of x: how many y sends to, how many send to y, and how many
// are mutual partners of y. O(min(mutual degree of x, n/64)).
struct Triple {
    std::int64_t out = 0;
    std::int64_t in = 0;
    std::int64_t both = 0;
};

inline Triple mutual_against(const Digraph& g, const MutualTies& m, int x, int y) {
    Triple t;
    const std::uint64_t* outY = g.out_row(y);
    const std::uint64_t* inY = g.in_row(y);
    if (m.listed(x)) {
        for (int at = m.listStart[x]; at < m.listStart[x + 1]; ++at) {
            const int w = m.list[at];
            const bool o = bit_test(outY, w);
            const bool i = bit_test(inY, w);
            t.out += o;
            t.in += i;
            t.both += o && i;
        }
    } else {
        const std::uint64_t* mx = m.row(x);
        for (int w = 0; w < m.words; ++w) {
            t.out += std::popcount(mx[w] & outY[w]);
            t.in += std::popcount(mx[w] & inY[w]);
            t.both += std::popcount(mx[w] & outY[w] & inY[w]);
        }
    }
    return t;
}

// The type counts over every tied pair u < v and every third actor, a triad with k tied
// dyads counted k times. O(sum over tied pairs of (1 + min(mutual degrees, n/64))).
QUELT_POPCOUNT_CLONES std::array<std::int64_t, 16> count_from_tied_pairs(const Digraph& g, const MutualTies& m) {
    std::array<std::int64_t, 16> raw{};
    const int n = g.n;
    const int words = g.rowWords;
    for (int u = 0; u < n; ++u) {
        const std::uint64_t* outU = g.out_row(u);
        const std::uint64_t* inU = g.in_row(u);
        const int firstWord = (u + 1) >> 6;
        for (int word = firstWord; word < words; ++word) {
            std::uint64_t bits = outU[word] | inU[word];
            if (word == firstWord) bits &= ~std::uint64_t{0} << ((u + 1) & 63);
            while (bits != 0) {
                const int v = (word << 6) + std::countr_zero(bits);
                bits &= bits - 1;
                const int x = g.has(u, v) ? 1 : 0;
                const int y = g.has(v, u) ? 1 : 0;
                const int xy = x & y;

                // Intersection sizes over the actors w other than u and v.
                std::array<std::int64_t, 16> f{};
                f[0] = n - 2;
                f[kUW] = g.outDegree[u] - x;
                f[kWU] = g.inDegree[u] - y;
                f[kVW] = g.outDegree[v] - y;
                f[kWV] = g.inDegree[v] - x;
                f[kUW | kWU] = g.mutualDegree[u] - xy;
                f[kVW | kWV] = g.mutualDegree[v] - xy;
                f[kUW | kVW] = g.sharedReceivers[u][v];
                f[kWU | kWV] = g.sharedSenders[u][v];
                f[kUW | kWV] = g.twoPaths[u][v];
                f[kVW | kWU] = g.twoPaths[v][u];
                if (g.mutualDegree[u] - xy > 0) {
                    const Triple t = mutual_against(g, m, u, v);
                    f[kUW | kWU | kVW] = t.out;
                    f[kUW | kWU | kWV] = t.in;
                    f[15] = t.both;
                }
                if (g.mutualDegree[v] - xy > 0) {
                    const Triple t = mutual_against(g, m, v, u);
                    f[kVW | kWV | kUW] = t.out;
                    f[kVW | kWV | kWU] = t.in;
                }
                // Intersections to exact cells: subtract every superset, bit by bit.
                for (int b = 1; b < 16; b <<= 1) {
                    for (int cell = 0; cell < 16; ++cell) {
                        if ((cell & b) == 0) f[cell] -= f[cell | b];
                    }
                }
                const auto& types = kCellType[xy ? 2 : (x ? 0 : 1)];
                for (int cell = 0; cell < 16; ++cell) raw[types[cell]] += f[cell];
            }
        }
    }
    return raw;
}

// From the 16 intersection sizes of a tied pair to its cells, counted into raw by type.
inline void add_cells(std::array<std::int64_t, 16>& f, int state, std::array<std::int64_t, 16>& raw) {
    for (int b = 1; b < 16; b <<= 1) {
        for (int cell = 0; cell < 16; ++cell) {
            if ((cell & b) == 0) f[cell] -= f[cell | b];
        }
    }
    const auto& types = kCellType[state];
    for (int cell = 0; cell < 16; ++cell) raw[types[cell]] += f[cell];
}

// The same count on the sorted lists: the mutual partners of every actor as a list, every
// intersection a merge. O(sum over tied pairs of the degrees of the pair). The actors u
// are shared out among `threads` threads in ranges; the counts are whole numbers, so their
// sum does not depend on the split.
std::array<std::int64_t, 16> sparse_count_from_tied_pairs(const SparseDigraph& g, int threads) {
    const int n = g.n;
    std::vector<int> mutualStart(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> mutualList;
    for (int u = 0; u < n; ++u) {
        sorted_for_each_common(out_row(g, u), in_row(g, u), [&](int k) { mutualList.push_back(k); });
        mutualStart[static_cast<std::size_t>(u) + 1] = static_cast<int>(mutualList.size());
    }
    auto mutual = [&](int u) {
        return std::span<const int>(mutualList.data() + mutualStart[u], mutualList.data() + mutualStart[u + 1]);
    };
    auto against = [&](int x, int y) {
        Triple t;
        const std::span<const int> outY = out_row(g, y), inY = in_row(g, y);
        for (int w : mutual(x)) {
            const bool o = sorted_contains(outY, w);
            const bool i = sorted_contains(inY, w);
            t.out += o;
            t.in += i;
            t.both += o && i;
        }
        return t;
    };
    auto count_range = [&](int from, int to, std::array<std::int64_t, 16>& raw) {
    for (int u = from; u < to; ++u) {
        sorted_for_each_union(out_row(g, u), in_row(g, u), [&](int v, bool uv, bool vu) {
            if (v <= u) return;
            const int x = uv ? 1 : 0;
            const int y = vu ? 1 : 0;
            const int xy = x & y;
            std::array<std::int64_t, 16> f{};
            f[0] = n - 2;
            f[kUW] = out_degree(g, u) - x;
            f[kWU] = in_degree(g, u) - y;
            f[kVW] = out_degree(g, v) - y;
            f[kWV] = in_degree(g, v) - x;
            f[kUW | kWU] = mutual_degree(g, u) - xy;
            f[kVW | kWV] = mutual_degree(g, v) - xy;
            f[kUW | kVW] = shared_receivers(g, u, v);
            f[kWU | kWV] = shared_senders(g, u, v);
            f[kUW | kWV] = two_paths(g, u, v);
            f[kVW | kWU] = two_paths(g, v, u);
            if (mutual_degree(g, u) - xy > 0) {
                const Triple t = against(u, v);
                f[kUW | kWU | kVW] = t.out;
                f[kUW | kWU | kWV] = t.in;
                f[15] = t.both;
            }
            if (mutual_degree(g, v) - xy > 0) {
                const Triple t = against(v, u);
                f[kVW | kWV | kUW] = t.out;
                f[kVW | kWV | kWU] = t.in;
            }
            add_cells(f, xy ? 2 : (x ? 0 : 1), raw);
        });
    }
    };
    if (threads <= 0) threads = describe_thread_count();
    threads = std::max(1, std::min(threads, n / 1024));
    std::vector<std::array<std::int64_t, 16>> parts(static_cast<std::size_t>(threads));
    std::vector<std::thread> pool;
    auto range = [&](int t) {
        parts[static_cast<std::size_t>(t)].fill(0);
        count_range(static_cast<int>(static_cast<long long>(n) * t / threads),
                    static_cast<int>(static_cast<long long>(n) * (t + 1) / threads), parts[static_cast<std::size_t>(t)]);
    };
    for (int t = 1; t < threads; ++t) pool.emplace_back(range, t);
    range(0);
    for (std::thread& th : pool) th.join();
    std::array<std::int64_t, 16> raw{};
    for (const auto& part : parts)
        for (int t = 0; t < 16; ++t) raw[t] += part[t];
    return raw;
}

// The census from the raw counts of the tied pairs.
std::array<std::int64_t, 16> census_from_raw(const std::array<std::int64_t, 16>& raw, int n) {
    std::array<std::int64_t, 16> census{};
    std::int64_t tied = 0;
    for (int t = 0; t < 16; ++t) {
        if (kTiedDyads[t] == 0) continue;
        census[t] = raw[t] / kTiedDyads[t];
        tied += census[t];
    }
    const std::int64_t all = static_cast<std::int64_t>(n) * (n - 1) * (n - 2) / 6;
    census[k003] = all - tied;
    return census;
}

}  // namespace

std::array<std::int64_t, 16> sparse_digraph_triad_census(const SparseDigraph& g, int threads) {
    if (g.n < 3) return {};
    return census_from_raw(sparse_count_from_tied_pairs(g, threads), g.n);
}

std::array<std::int64_t, 16> digraph_triad_counts(const Digraph& g) {
    std::array<std::int64_t, 16> census{};
    const int n = g.n;
    if (n < 3) return census;
    const std::array<std::int64_t, 16> raw = count_from_tied_pairs(g, mutual_ties(g));
    std::int64_t tied = 0;
    for (int t = 0; t < 16; ++t) {
        if (kTiedDyads[t] == 0) continue;
        census[t] = raw[t] / kTiedDyads[t];
        tied += census[t];
    }
    const std::int64_t all = static_cast<std::int64_t>(n) * (n - 1) * (n - 2) / 6;
    census[k003] = all - tied;
    return census;
}

void digraph_triad_census(Digraph& g) { g.triadCensus = digraph_triad_counts(g); }
