// The sparse network forms against the dense ones and against recounts from scratch: over
// many random networks and long random toggle sequences, every accessor of network_access.h
// gives the same value for both forms and both count strategies, and the row scans visit
// the same actors in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "network/list_pool.h"
#include "network/network_access.h"
#include "network/pair_counts.h"
#include "network/sparse_network.h"
#include "core/wide_draws.h"
#include "test_util.h"

namespace {

// The toggle tests run once per strategy. Kept stores pair counts in tables whose sizes the
// recounts below also check; with OnDemand just the values returned by the accessors are compared.
constexpr SparseCounts kBoth[] = {SparseCounts::Kept, SparseCounts::OnDemand};

const char* name_of(SparseCounts c) { return c == SparseCounts::Kept ? "kept" : "on demand"; }

// ---- Pair count table -----------------------------------------------------------------

TEST(PairCounts, RandomBumpsMatchAMapThroughGrowthAndRemovals) {
    // A small table with many collisions and removals: every removal shifts entries back,
    // which must keep every other entry reachable.
    for (int n : {3, 17, 300}) {
        // The seed is the table's actor count, so a failure at one n repeats exactly whatever the
        // other sizes do. With n = 3 there are just 9 ordered pairs, so counts climb high and
        // return to zero often; with n = 300 there are 90,000, so most entries stay small.
        std::mt19937 gen(static_cast<unsigned>(n));
        PairCounts table(n, 0);
        // Keys are ordered pairs: (1, 2) and (2, 1) are separate counts, and x == y is used too.
        // Zero counts are erased from the map at once, so its size is the number of entries the
        // table should hold.
        std::map<std::pair<int, int>, int> expected;
        std::uniform_int_distribution<int> actor(0, n - 1);
        for (int step = 0; step < 20000; ++step) {
            const int x = actor(gen), y = actor(gen);
            // For a pair not seen yet, operator[] makes an entry of 0, which then forces an
            // increase. So a count never drops below zero, and the erase below happens just when a
            // decrease takes 1 to 0. The reference dies with that erase and must not be read after
            // it.
            int& e = expected[{x, y}];
            // More increases than decreases at first, then the other way round, so that
            // the table grows and then empties again.
            const bool up = e == 0 || (step < 10000 ? gen() % 3 != 0 : gen() % 3 == 0);
            table.bump(x, y, up ? 1 : -1);
            e += up ? 1 : -1;
            if (e == 0) expected.erase({x, y});
            // A full comparison is slow, so it runs at steps 0, 997, 1994 and so on, 21 times in
            // all. It works in both directions: the table must return each expected count, and
            // for_each must report as many entries as the map has, with at() throwing on a pair
            // the map lacks.
            if (step % 997 == 0) {
                std::size_t nonzero = 0;
                for (const auto& [key, count] : expected) {
                    ASSERT_EQ(table.get(key.first, key.second), count) << n << " at step " << step;
                    ++nonzero;
                }
                ASSERT_EQ(table.size(), nonzero);
                int visited = 0;
                table.for_each([&](int a, int b, int count) {
                    ++visited;
                    ASSERT_EQ(expected.at({a, b}), count);
                });
                ASSERT_EQ(static_cast<std::size_t>(visited), nonzero);
            }
        }
        // The checks above look up just pairs with a count. This one also asks for absent pairs,
        // which must give 0 even after removals have shifted entries. For n = 300 it covers the 40
        // x 40 corner, 1,600 of the 90,000 pairs.
        for (int x = 0; x < std::min(n, 40); ++x)
            for (int y = 0; y < std::min(n, 40); ++y) {
                auto it = expected.find({x, y});
                EXPECT_EQ(table.get(x, y), it == expected.end() ? 0 : it->second);
            }
    }
}

// ---- List pool ------------------------------------------------------------------------

// ---- Sorted list intersections --------------------------------------------------------

// Every length from 0 to 40 on both sides (the short lists compared in blocks of four, with
// an overlapping last block, and the merges and searches of longer ones), common entries
// at the ends, in the overlap of the last block and nowhere: the count, the visit and the
// presence test equal std::set_intersection's.
TEST(SortedLists, IntersectionsEqualTheSetIntersectionAtEveryShortLength) {
    std::mt19937 gen(5);
    // The set gives distinct values in increasing order, the form the sorted-list functions are
    // tested on. The loop ends only if range is at least size, since there are no more than range
    // distinct values to draw; the callers pick their ranges to keep that true.
    auto sorted_list = [&](int size, int range) {
        std::set<int> s;
        std::uniform_int_distribution<int> value(0, range - 1);
        while (static_cast<int>(s.size()) < size) s.insert(value(gen));
        return std::vector<int>(s.begin(), s.end());
    };
    for (int la = 0; la <= 40; ++la) {
        for (int lb = 0; lb <= 40; ++lb) {
            // The range sets how much the lists share. For lengths 4 and 6 the ranges are 7, 22
            // and 100000: the first forces at least three common values, the second gives a few,
            // the last almost none. The + 1 and + 2 keep the range valid when both lists are
            // empty.
            for (int range : {std::max(la, lb) + 1, 2 * (la + lb) + 2, 100000}) {
                const std::vector<int> a = sorted_list(la, range), b = sorted_list(lb, range);
                std::vector<int> common;
                std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
                SCOPED_TRACE(testing::Message() << "sizes " << la << " and " << lb << ", values below " << range);
                EXPECT_EQ(sorted_count_common(a, b), static_cast<int>(common.size()));
                std::vector<int> visited;
                sorted_for_each_common(a, b, [&](int k) { visited.push_back(k); });
                EXPECT_EQ(visited, common);
                std::vector<int> either;
                // Both pairs are the same two lists, the second time swapped, so the two
                // intersections are equal. Each common value must be reported once with both flags
                // set, not once per pair.
                sorted_for_each_either_common(a, b, b, a, [&](int k, bool first, bool second) {
                    EXPECT_TRUE(first && second);
                    either.push_back(k);
                });
                EXPECT_EQ(either, common);
                EXPECT_EQ(sorted_any_common(a, b), !common.empty());
                EXPECT_EQ(sorted_contains(b, a.empty() ? 0 : a.front()),
                          std::binary_search(b.begin(), b.end(), a.empty() ? 0 : a.front()));
                // The probes sit where a block search can slip: both ends of b, and the entries on
                // either side of the start of its last four. For lb = 6 these are b[1] and b[2],
                // where the last block covers b[2] to b[5] and overlaps the first. The values -1
                // and range lie outside the list and must not be found.
                for (int x : {b.empty() ? 0 : b.front(), b.empty() ? 0 : b.back(), lb >= 5 ? b[lb - 5] : -1,
                              lb >= 4 ? b[lb - 4] : -1, a.empty() ? 0 : a.front(), -1, range})
                    EXPECT_EQ(short_has(b, x), std::binary_search(b.begin(), b.end(), x)) << "x " << x;
            }
            // The EXPECT checks do not stop the test, so this ends it after the first pair of
            // lengths that fails, instead of repeating the same failure over up to 1,681 pairs.
            if (testing::Test::HasFailure()) return;
        }
    }
}

// Two different pairs of lists, each intersection empty, alone or shared with the other:
// the visit of (a1 & b1) | (a2 & b2) in increasing order, each k with the pairs it is in.
TEST(SortedLists, EitherCommonVisitsBothIntersectionsInOrder) {
    std::mt19937 gen(11);
    auto sorted_list = [&](int size, int range) {
        std::set<int> s;
        std::uniform_int_distribution<int> value(0, range - 1);
        while (static_cast<int>(s.size()) < size) s.insert(value(gen));
        return std::vector<int>(s.begin(), s.end());
    };
    auto common_of = [](const std::vector<int>& a, const std::vector<int>& b) {
        std::vector<int> c;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(c));
        return c;
    };
    for (int round = 0; round < 4000; ++round) {
        const int range = std::uniform_int_distribution<int>(1, 120)(gen);
        // Capping the size at range keeps sorted_list from looping forever. Every third round
        // allows up to 45 entries and the others up to 14, so long and short lists both meet, and
        // a size of 0 gives empty intersections.
        auto size = [&] { return std::uniform_int_distribution<int>(0, std::min(range, round % 3 == 0 ? 45 : 14))(gen); };
        const std::vector<int> a1 = sorted_list(size(), range), b1 = sorted_list(size(), range);
        const std::vector<int> a2 = sorted_list(size(), range), b2 = sorted_list(size(), range);
        const std::vector<int> c1 = common_of(a1, b1), c2 = common_of(a2, b2);
        // The set merges both intersections in order and drops repeats, then each value is looked
        // up in both to get its flags. For c1 = {2, 5} and c2 = {5, 9} the expected visits are (2,
        // true, false), (5, true, true), (9, false, true).
        std::vector<std::tuple<int, bool, bool>> expected;
        std::set<int> all(c1.begin(), c1.end());
        all.insert(c2.begin(), c2.end());
        for (int k : all)
            expected.emplace_back(k, std::binary_search(c1.begin(), c1.end(), k), std::binary_search(c2.begin(), c2.end(), k));
        std::vector<std::tuple<int, bool, bool>> visited;
        sorted_for_each_either_common(a1, b1, a2, b2, [&](int k, bool first, bool second) { visited.emplace_back(k, first, second); });
        ASSERT_EQ(visited, expected) << "round " << round;
        ASSERT_EQ(sorted_any_common(a1, b1), !c1.empty()) << "round " << round;
    }
}

TEST(ListPool, RandomInsertsAndErasesMatchSetsThroughMovesAndPacking) {
    // Lists laid out in the head or (beyond its room) in the pool, that grow to many times
    // their first room (out of the head into the pool, then every growth moves a stretch;
    // the unused room soon passes the room in use and the pool is packed), then shrink
    // again (the packing brings lists that fit back into their heads); heads of one and of
    // two lines, the last actor among the busiest.
    for (const int lines : {1, 2}) {
        SCOPED_TRACE(lines);
        const int n = 120;
        std::mt19937 gen(17);
        ListPool pool(n, lines);
        const int headRoom = pool.head_room();
        // The first and second list of an actor share this room. With one line, actor n - 1 below
        // gets 12 + 1 = 13 entries and starts in the pool, while actor n - 2 gets 9 + 3 = 12 and
        // still fits its head. Changing the head's layout means changing these numbers.
        ASSERT_EQ(headRoom, lines == 1 ? 12 : 28);
        std::vector<int> firstSizes(n), secondSizes(n);
        std::vector<std::set<int>> first(n), second(n);
        for (int a = 0; a < n; ++a) {
            // Sizes of 0 to 2 for each list mean at most 4 entries per actor, well inside the
            // head, so apart from actor n - 1 all lists begin there and have to grow out of it.
            firstSizes[a] = static_cast<int>(gen() % 3);
            secondSizes[a] = static_cast<int>(gen() % 3);
        }
        // Laid out beyond the head's room: into the pool from the start; exactly filling
        // it: in the head.
        firstSizes[n - 1] = headRoom;
        secondSizes[n - 1] = 1;
        firstSizes[n - 2] = headRoom - 3;
        secondSizes[n - 2] = 3;
        // The layout fixes the sizes and places; the entries are written afterwards through the
        // data pointers, in increasing order, and mirrored in the sets. Both must be done before
        // the first check or insert.
        pool.layout(firstSizes, secondSizes);
        EXPECT_FALSE(pool.in_head(n - 1));
        EXPECT_TRUE(pool.in_head(n - 2));
        EXPECT_TRUE(pool.in_head(0));
        for (int a = 0; a < n; ++a) {
            // Distinct increasing values for the laid-out entries.
            for (int k = 0; k < firstSizes[a]; ++k) {
                // The largest value written here is 10 * 27 + 5 = 275, for the two-line head's 28
                // entries. It stays below 300, the bound of the random values later on, so the
                // laid-out entries can also be erased or inserted a second time.
                pool.first_data(a)[k] = 10 * k + 5;
                first[a].insert(10 * k + 5);
            }
            for (int k = 0; k < secondSizes[a]; ++k) {
                pool.second_data(a)[k] = 7 * k + 3;
                second[a].insert(7 * k + 3);
            }
        }
        // Compares all lists of all actors, not just the one changed last, because moving or
        // packing one actor's stretch could damage the entries of another.
        auto check = [&](int step) {
            for (int a = 0; a < n; ++a) {
                const auto f = pool.first(a), s = pool.second(a);
                ASSERT_EQ(std::vector<int>(f.begin(), f.end()), std::vector<int>(first[a].begin(), first[a].end()))
                    << "first list of " << a << " at step " << step;
                ASSERT_EQ(std::vector<int>(s.begin(), s.end()), std::vector<int>(second[a].begin(), second[a].end()))
                    << "second list of " << a << " at step " << step;
                ASSERT_EQ(pool.first_size(a), static_cast<int>(first[a].size()));
                ASSERT_EQ(pool.second_size(a), static_cast<int>(second[a].size()));
            }
        };
        auto in_heads = [&]() {
            int count = 0;
            for (int a = 0; a < n; ++a) count += pool.in_head(a);
            return count;
        };
        // Most changes at the last actors, so that they outgrow any stretch many times.
        std::uniform_int_distribution<int> actor(0, n - 1), busy(n - 4, n - 1), value(0, 299);
        int fewestInHeads = n;
        for (int step = 0; step < 60000; ++step) {
            // One step in eight picks among the last four actors, the rest pick uniformly. Each of
            // those four thus gets about 2,300 of the 60,000 steps and any other actor about 440.
            // Values below 300 bound a list's length and make repeated inserts and erases of the
            // same value common.
            const int a = gen() % 8 == 0 ? busy(gen) : actor(gen), x = value(gen);
            // Three steps in four insert during the first 40,000 and one in four afterwards, so
            // the lists fill up and then drain, which brings some back to a size that fits a head.
            const bool growing = step < 40000 ? gen() % 4 != 0 : gen() % 4 == 0;
            if (gen() % 2 == 0) {
                // Whether the value was present is read before the mirror set changes, since the
                // return value says if the list changed: inserting a present value or erasing an
                // absent one must return false.
                const bool had = first[a].count(x) != 0;
                if (growing) {
                    ASSERT_EQ(pool.insert_first(a, x), !had);
                    first[a].insert(x);
                } else {
                    ASSERT_EQ(pool.erase_first(a, x), had);
                    first[a].erase(x);
                }
            } else {
                const bool had = second[a].count(x) != 0;
                if (growing) {
                    ASSERT_EQ(pool.insert_second(a, x), !had);
                    second[a].insert(x);
                } else {
                    ASSERT_EQ(pool.erase_second(a, x), had);
                    second[a].erase(x);
                }
            }
            if (step % 4999 == 0) check(step);
            // Taken after each step because the lists may return to their heads later. A minimum
            // of 0 at the end shows that at some step all 120 actors were in the pool at once, so
            // the growth path was really exercised for each of them.
            fewestInHeads = std::min(fewestInHeads, in_heads());
        }
        check(60000);
        EXPECT_EQ(fewestInHeads, 0) << "every list grew out of its head";
    }
}

TEST(ListPool, ListsThatFitTheirHeadAgainReturnToItWhenThePoolIsPacked) {
    // Actor 0 outgrows its head and shrinks again; actor 2 (the last) then grows far
    // enough for its moves to leave more unused room than the pool may keep.
    ListPool pool(3, 1);
    // Forty entries exceed the 12 that a one-line head holds, so actor 0 must move to the pool.
    // The erases below leave {0, 1} and {7}, three entries, which would fit the head again.
    for (int x = 0; x < 40; ++x) ASSERT_TRUE(pool.insert_first(0, x));
    ASSERT_TRUE(pool.insert_second(0, 7));
    EXPECT_FALSE(pool.in_head(0));
    for (int x = 2; x < 40; ++x) ASSERT_TRUE(pool.erase_first(0, x));
    EXPECT_FALSE(pool.in_head(0));  // the lists stay where they are until a packing
    // These inserts touch actor 2 alone, so if actor 0 is back in its head afterwards, a packing
    // set off by another actor's growth put it there. The contents are then compared to show that
    // the move lost nothing.
    for (int x = 0; x < 20000; ++x) ASSERT_TRUE(pool.insert_second(2, x));
    EXPECT_TRUE(pool.in_head(0));
    EXPECT_TRUE(pool.in_head(1));
    EXPECT_FALSE(pool.in_head(2));
    EXPECT_TRUE(std::ranges::equal(pool.first(0), std::vector<int>{0, 1}));
    EXPECT_TRUE(std::ranges::equal(pool.second(0), std::vector<int>{7}));
    EXPECT_TRUE(pool.first(1).empty() && pool.second(1).empty());
    ASSERT_EQ(pool.second_size(2), 20000);
    for (int x = 0; x < 20000; ++x) ASSERT_EQ(pool.second(2)[x], x);
}

// ---- Recounts from scratch ------------------------------------------------------------

// Every field of a sparse digraph against a brute-force recount from its out-lists.
void expect_sparse_digraph_consistent(const SparseDigraph& g) {
    const int n = g.n;
    // The matrix is filled from the out-lists alone, and everything else, the in-lists, degrees,
    // mutual counts and pair counts, is checked against it. The recount tries each third actor for
    // each pair, so its time grows with the cube of n; it is meant for small networks.
    std::vector<std::vector<char>> a(n, std::vector<char>(n, 0));
    int arcs = 0;
    for (int i = 0; i < n; ++i) {
        for (std::size_t p = 0; p < sparse_digraph_out(g, i).size(); ++p) {
            const int j = sparse_digraph_out(g, i)[p];
            ASSERT_TRUE(j >= 0 && j < n && j != i);
            // A strict increase also rules out duplicates. A repeated arc would set the same
            // matrix cell twice but add two to arcs, and the total would no longer match the
            // matrix.
            if (p > 0) {
                ASSERT_LT(sparse_digraph_out(g, i)[p - 1], j) << "out-list of " << i << " not increasing";
            }
            a[i][j] = 1;
            ++arcs;
        }
    }
    ASSERT_EQ(g.arcCount, arcs);
    // Without self-arcs a degree lies between 0 and n - 1, so n entries are enough. For n = 0 the
    // distributions are not compared here.
    std::vector<int> inDist(n, 0), outDist(n, 0);
    int mutual = 0;
    for (int j = 0; j < n; ++j) {
        std::vector<int> senders;
        for (int i = 0; i < n; ++i)
            if (a[i][j]) senders.push_back(i);
        const std::span<const int> in = sparse_digraph_in(g, j);
        ASSERT_EQ(std::vector<int>(in.begin(), in.end()), senders) << "in-list of " << j;
        int m = 0;
        for (int i = 0; i < n; ++i) m += a[i][j] && a[j][i];
        ASSERT_EQ(g.mutualDegree[j], m);
        mutual += m;
        ++inDist[senders.size()];
        ++outDist[sparse_digraph_out(g, j).size()];
    }
    // A mutual tie between i and j adds one to the count of i and one to that of j, so the sum
    // over actors is twice the number of mutual pairs.
    ASSERT_EQ(g.mutualCount * 2, mutual);
    if (n > 0) {
        ASSERT_EQ(g.inDegreeDist, inDist);
        ASSERT_EQ(g.outDegreeDist, outDist);
    }
    std::size_t twoPathPairs = 0, senderPairs = 0, receiverPairs = 0;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            // Three patterns through a third actor w: t counts x->w->y, s counts w sending to both
            // x and y, r counts w receiving from both. For x == y all three stay 0, and the
            // accessors must return 0 there too.
            int t = 0, s = 0, r = 0;
            if (x != y) {
                for (int w = 0; w < n; ++w) {
                    if (w == x || w == y) continue;
                    t += a[x][w] && a[w][y];
                    s += a[w][x] && a[w][y];
                    r += a[x][w] && a[y][w];
                }
            }
            ASSERT_EQ(sparse_digraph_two_paths(g, x, y), t) << x << "," << y;
            ASSERT_EQ(sparse_digraph_shared_senders(g, x, y), s) << x << "," << y;
            ASSERT_EQ(sparse_digraph_shared_receivers(g, x, y), r) << x << "," << y;
            // Two-paths have a direction, so (x, y) and (y, x) are counted as separate entries.
            // Shared senders and receivers are the same both ways round, so just x < y is counted
            // and the tables must store such a pair once.
            twoPathPairs += t != 0;
            if (x < y) {
                senderPairs += s != 0;
                receiverPairs += r != 0;
            }
        }
    }
    if (g.counts == SparseCounts::Kept) {
        // Only nonzero counts are stored.
        ASSERT_EQ(g.twoPathCounts.size(), twoPathPairs);
        ASSERT_EQ(g.sharedSenderCounts.size(), senderPairs);
        ASSERT_EQ(g.sharedReceiverCounts.size(), receiverPairs);
    }
}

void expect_sparse_graph_consistent(const SparseGraph& g) {
    // The same kind of recount for an undirected network. An edge stands in the neighbour lists of
    // both its ends, so the entries summed over all lists are twice the edge count.
    const int n = g.n;
    std::vector<std::vector<char>> a(n, std::vector<char>(n, 0));
    int ends = 0;
    std::vector<int> dist(n, 0);
    for (int i = 0; i < n; ++i) {
        for (std::size_t p = 0; p < sparse_graph_neighbours(g, i).size(); ++p) {
            const int j = sparse_graph_neighbours(g, i)[p];
            ASSERT_TRUE(j >= 0 && j < n && j != i);
            if (p > 0) {
                ASSERT_LT(sparse_graph_neighbours(g, i)[p - 1], j);
            }
            a[i][j] = 1;
            ++ends;
        }
        ++dist[sparse_graph_neighbours(g, i).size()];
    }
    ASSERT_EQ(g.edgeCount * 2, ends);
    if (n > 0) {
        ASSERT_EQ(g.degreeDist, dist);
    }
    std::size_t pairs = 0;
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            // The matrix is filled row by row from separate lists, so an edge recorded at one end
            // alone would show here as a[x][y] = 1 with a[y][x] = 0.
            ASSERT_EQ(a[x][y], a[y][x]) << "asymmetric at " << x << "," << y;
            int s = 0;
            if (x != y)
                for (int w = 0; w < n; ++w) s += w != x && w != y && a[x][w] && a[y][w];
            ASSERT_EQ(sparse_graph_shared_partners(g, x, y), s) << x << "," << y;
            if (x < y) pairs += s != 0;
        }
    }
    if (g.counts == SparseCounts::Kept) {
        ASSERT_EQ(g.sharedPartnerCounts.size(), pairs);
    }
}

// ---- Dense against sparse -------------------------------------------------------------

template <typename Dense, typename Sparse>
void expect_same_digraph(const Dense& d, const Sparse& s) {
    const int n = d.n;
    ASSERT_EQ(arc_count(d), arc_count(s));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(out_degree(d, i), out_degree(s, i)) << i;
        ASSERT_EQ(in_degree(d, i), in_degree(s, i)) << i;
        ASSERT_EQ(mutual_degree(d, i), mutual_degree(s, i)) << i;
        for (int j = 0; j < n; ++j) {
            ASSERT_EQ(has_arc(d, i, j), has_arc(s, i, j)) << i << "->" << j;
            // The diagonal is compared for has_arc, which must agree that there are no self-arcs,
            // but is left out for the pair counts.
            if (i == j) continue;
            ASSERT_EQ(two_paths(d, i, j), two_paths(s, i, j)) << i << "," << j;
            ASSERT_EQ(shared_senders(d, i, j), shared_senders(s, i, j)) << i << "," << j;
            ASSERT_EQ(shared_receivers(d, i, j), shared_receivers(s, i, j)) << i << "," << j;
        }
    }
    ASSERT_EQ(d.inDegreeDist, s.inDegreeDist);
    ASSERT_EQ(d.outDegreeDist, s.outDegreeDist);
}

template <typename Dense, typename Sparse>
void expect_same_graph(const Dense& d, const Sparse& s) {
    const int n = d.n;
    ASSERT_EQ(edge_count(d), edge_count(s));
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(degree(d, i), degree(s, i)) << i;
        for (int j = 0; j < n; ++j) {
            ASSERT_EQ(has_edge(d, i, j), has_edge(s, i, j)) << i << "-" << j;
            if (i != j) {
                ASSERT_EQ(shared_partners(d, i, j), shared_partners(s, i, j)) << i << "," << j;
            }
        }
    }
    ASSERT_EQ(d.degreeDist, s.degreeDist);
}

// The density applies to the starting ties alone. The toggles flip uniformly chosen pairs and so
// pull any start towards a density of one half: for n = 40 there are 1,600 steps for 1,560
// possible arcs, about one flip each, and 0.9 falls to roughly 0.55.
struct Sizes {
    int n;
    double density;
};
// From the empty and single-actor networks up to dense small ones, where many counts
// are large and the kept tables fill.
constexpr Sizes kSizes[] = {{0, 0.0}, {1, 0.0}, {2, 0.5}, {3, 0.5}, {7, 0.3}, {12, 0.1}, {20, 0.5}, {33, 0.15}, {40, 0.9}};

TEST(SparseDigraph, RandomTogglesKeepBothStrategiesEqualToDenseAndToRecounts) {
    for (const Sizes& size : kSizes) {
        for (SparseCounts counts : kBoth) {
            SCOPED_TRACE(testing::Message() << "n " << size.n << ", " << name_of(counts));
            const int n = size.n;
            std::mt19937 gen(static_cast<unsigned>(n * 31 + 7));
            std::bernoulli_distribution tie(size.density);
            Digraph dense = digraph_create(n, 0);
            SparseDigraph sparse = sparse_digraph_create(n, counts, 4);
            // Filled with i and then j increasing, which gives the sorted order the bulk builder
            // needs. Changing the loop order would break that precondition.
            std::vector<std::pair<int, int>> start;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (i != j && tie(gen)) {
                        // The dense form takes two calls, the tie first and then its counts, with
                        // 1 after an addition and 0 after a removal. The sparse form updates ties
                        // and counts in a single call, so the two are comparable only after both
                        // dense calls.
                        digraph_add_arc(dense, i, j);
                        digraph_update_two_paths(dense, i, j, 1);
                        ASSERT_TRUE(sparse_digraph_add_arc(sparse, i, j));
                        start.push_back({i, j});
                    }
            // The bulk builder gives the same network as the arc-by-arc one.
            SparseDigraph bulk = sparse_digraph_from_sorted_arcs(n, counts, start);
            expect_same_digraph(dense, bulk);
            expect_sparse_digraph_consistent(bulk);
            // With fewer than two actors there is no pair to toggle, and for n = 0 the actor
            // distribution would have an invalid range.
            if (n < 2) continue;
            std::uniform_int_distribution<int> actor(0, n - 1);
            const int steps = 40 * n;
            for (int step = 0; step < steps; ++step) {
                const int i = actor(gen), j = actor(gen);
                if (i == j) {
                    // Self-arcs are refused like the dense form refuses them.
                    ASSERT_FALSE(sparse_digraph_add_arc(sparse, i, j));
                    continue;
                }
                // The dense network decides the direction of the toggle. Each change is then
                // repeated on the sparse one, which must return false; the comparisons that follow
                // show that the refused call altered nothing.
                if (dense.has(i, j)) {
                    digraph_remove_arc(dense, i, j);
                    digraph_update_two_paths(dense, i, j, 0);
                    ASSERT_TRUE(sparse_digraph_remove_arc(sparse, i, j));
                    ASSERT_FALSE(sparse_digraph_remove_arc(sparse, i, j));
                } else {
                    digraph_add_arc(dense, i, j);
                    digraph_update_two_paths(dense, i, j, 1);
                    ASSERT_TRUE(sparse_digraph_add_arc(sparse, i, j));
                    ASSERT_FALSE(sparse_digraph_add_arc(sparse, i, j));
                }
                // Comparing all pairs after each step would be slow, so it is done every n / 2 + 1
                // steps: for n = 40 every 21st, which makes 77 comparisons in the 1,600 steps.
                // Step 0 is among them.
                if (step % (n / 2 + 1) == 0) expect_same_digraph(dense, sparse);
            }
            expect_same_digraph(dense, sparse);
            expect_sparse_digraph_consistent(sparse);
        }
    }
}

TEST(SparseGraph, RandomTogglesKeepBothStrategiesEqualToDenseAndToRecounts) {
    for (const Sizes& size : kSizes) {
        for (SparseCounts counts : kBoth) {
            SCOPED_TRACE(testing::Message() << "n " << size.n << ", " << name_of(counts));
            const int n = size.n;
            std::mt19937 gen(static_cast<unsigned>(n * 17 + 3));
            std::bernoulli_distribution tie(size.density);
            Graph dense = graph_create(n, 0);
            SparseGraph sparse = sparse_graph_create(n, counts, 4);
            // Each edge is listed once with its smaller end first, in increasing order, as the
            // bulk builder for edges expects.
            std::vector<std::pair<int, int>> start;
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j)
                    if (tie(gen)) {
                        graph_add_edge(dense, i, j);
                        graph_update_shared_partners(dense, i, j, 1);
                        ASSERT_TRUE(sparse_graph_add_edge(sparse, i, j));
                        start.push_back({i, j});
                    }
            SparseGraph bulk = sparse_graph_from_sorted_edges(n, counts, start);
            expect_same_graph(dense, bulk);
            expect_sparse_graph_consistent(bulk);
            if (n < 2) continue;
            std::uniform_int_distribution<int> actor(0, n - 1);
            for (int step = 0; step < 40 * n; ++step) {
                const int i = actor(gen), j = actor(gen);
                if (i == j) {
                    ASSERT_FALSE(sparse_graph_add_edge(sparse, i, j));
                    continue;
                }
                // Either end order: {i, j} and {j, i} are the same edge.
                const bool flip = gen() % 2 == 0;
                const int a = flip ? j : i, b = flip ? i : j;
                if (dense.has(i, j)) {
                    graph_remove_edge(dense, i, j);
                    graph_update_shared_partners(dense, i, j, 0);
                    // The repeated call names the ends the other way round, so it is refused only
                    // if the network treats both orders as one edge. The addition below does the
                    // same.
                    ASSERT_TRUE(sparse_graph_remove_edge(sparse, a, b));
                    ASSERT_FALSE(sparse_graph_remove_edge(sparse, b, a));
                } else {
                    graph_add_edge(dense, i, j);
                    graph_update_shared_partners(dense, i, j, 1);
                    ASSERT_TRUE(sparse_graph_add_edge(sparse, a, b));
                    ASSERT_FALSE(sparse_graph_add_edge(sparse, b, a));
                }
                if (step % (n / 2 + 1) == 0) expect_same_graph(dense, sparse);
            }
            expect_same_graph(dense, sparse);
            expect_sparse_graph_consistent(sparse);
        }
    }
}

TEST(SparseDigraph, AddingThenRemovingEveryArcLeavesNoKeptCount) {
    const int n = 25;
    std::mt19937 gen(5);
    SparseDigraph g = sparse_digraph_create(n, SparseCounts::Kept);
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && gen() % 3 == 0) arcs.push_back({i, j});
    for (auto [i, j] : arcs) sparse_digraph_add_arc(g, i, j);
    // Removing in a different order from the additions makes the counts fall along another path
    // than they rose, so each decrease has to find the right entry by itself rather than undo the
    // last increase.
    std::shuffle(arcs.begin(), arcs.end(), gen);
    for (auto [i, j] : arcs) sparse_digraph_remove_arc(g, i, j);
    EXPECT_EQ(g.arcCount, 0);
    EXPECT_EQ(g.mutualCount, 0);
    // A size of 0 says more than that the counts are zero: entries that reached zero must have
    // been taken out of the tables.
    EXPECT_EQ(g.twoPathCounts.size(), 0u);
    EXPECT_EQ(g.sharedSenderCounts.size(), 0u);
    EXPECT_EQ(g.sharedReceiverCounts.size(), 0u);
    EXPECT_EQ(g.outDegreeDist[0], n);
    EXPECT_EQ(g.inDegreeDist[0], n);
}

TEST(SparseNetwork, RandomNetworksAreTheTieListsOfTheirSeed) {
    // The random sparse networks are the tie lists drawn from the same seed, with every
    // count consistent; beyond 32,768 actors they reach the actors one draw cannot index.
    for (SparseCounts counts : kBoth) {
        SCOPED_TRACE(name_of(counts));
        // One generator builds the networks and the other draws the bare tie lists, digraph first
        // and graph second on both. The edges match only if the digraph used up the same draws as
        // its arc list, so the order of calls must stay alike on both sides.
        Rng first(std::optional<std::uint32_t>{21u}), second(std::optional<std::uint32_t>{21u});
        const SparseDigraph d = sparse_digraph_random(first, 30, 0.2, counts);
        const auto arcs = random_sparse_arcs(second, 30, 0.2);
        ASSERT_EQ(d.arcCount, static_cast<int>(arcs.size()));
        for (auto [i, j] : arcs) ASSERT_TRUE(sparse_digraph_has_arc(d, i, j));
        expect_sparse_digraph_consistent(d);
        const SparseGraph g = sparse_graph_random(first, 30, 0.2, counts);
        const auto edges = random_sparse_edges(second, 30, 0.2);
        ASSERT_EQ(g.edgeCount, static_cast<int>(edges.size()));
        // The ends are asked in reverse of the drawn order, so the lookup must work from the
        // larger end as well.
        for (auto [i, j] : edges) ASSERT_TRUE(sparse_graph_has_edge(g, j, i));
        expect_sparse_graph_consistent(g);
    }
    Rng rng(std::optional<std::uint32_t>{4u});
    const SparseGraph big = sparse_graph_random(rng, 40000, 10.0 / 39999, SparseCounts::OnDemand);
    // The density gives each actor 10 ties on average, so the last three together expect about 30.
    // A sum of 0 would in practice mean that the highest indices are out of reach of the draws.
    EXPECT_GT(degree(big, 39999) + degree(big, 39998) + degree(big, 39997), 0);
    // About 200,000 edges are expected, with a standard deviation near 447, which is 0.022 in mean
    // degree. The tolerance of 0.1 is thus some 4.5 standard deviations.
    EXPECT_NEAR(2.0 * big.edgeCount / 40000, 10.0, 0.1);
}

TEST(ListPool, MoreEntriesThanAnIntCountsAreRefusedBeforeAnyIsAllocated) {
    // Three actors whose lists would need more than 2^31 - 1 entries in all.
    ListPool pool(3);
    const std::vector<int> sizes = {700000000, 700000000, 700000000};
    EXPECT_THROW(pool.layout(sizes, {}), RunError);
    EXPECT_LT(pool.bytes(), 1000u);  // nothing of the pool was allocated
    // The same number of actors with small sizes must be accepted, so the refusal above depends on
    // the sizes asked for and not on the pool itself.
    ListPool fits(3);
    EXPECT_NO_THROW(fits.layout({1, 2, 3}, {0, 1, 0}));
}

TEST(SparseNetwork, RandomStartsDrawTheDenseNetworksOfTheirSeed) {
    // The random starting networks of a simulation up to 32,768 actors: the same ties as
    // the dense draws from the same seed, for several sizes, densities and seeds.
    struct Case {
        int n;
        float density;
        std::uint32_t seed;
    };
    const Case cases[] = {{2, 0.5f, 1}, {9, 0.3f, 2}, {40, 0.1f, 3}, {120, 0.02f, 4}, {64, 0.0f, 5}, {30, 1.0f, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Both generators start from the same seed and serve the digraph and then the graph. The
        // graphs can agree only if the digraph draws left both generators in the same state, so
        // this also checks how many draws are consumed.
        Rng denseRng(std::optional<std::uint32_t>{c.seed}), sparseRng(std::optional<std::uint32_t>{c.seed});
        const Digraph dense = digraph_random(denseRng, c.n, c.density, 0);
        const SparseDigraph sparse = sparse_digraph_random_pairs(sparseRng, c.n, c.density);
        ASSERT_EQ(sparse.arcCount, dense.arcCount);
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j) ASSERT_EQ(sparse_digraph_has_arc(sparse, i, j), dense.has(i, j)) << i << " " << j;
        expect_sparse_digraph_consistent(sparse);

        // The pairs are computed in integers, then scaled and cut down to a whole number: for n =
        // 9 and density 0.3 it is 36 * 0.3 = 10.8, so 10 edges. For n = 2 and 0.5 the target is 0,
        // an empty graph.
        const int target = static_cast<int>(c.n * (c.n - 1) / 2 * c.density);
        const Graph denseGraph = graph_random(denseRng, c.n, target, 0);
        const SparseGraph sparseGraph = sparse_graph_random_target(sparseRng, c.n, target);
        ASSERT_EQ(sparseGraph.edgeCount, denseGraph.edgeCount);
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j) ASSERT_EQ(sparse_graph_has_edge(sparseGraph, i, j), denseGraph.has(i, j));
        expect_sparse_graph_consistent(sparseGraph);
    }
    Rng rng(std::optional<std::uint32_t>{1u});
    // Five actors have 5 * 4 / 2 = 10 pairs, so 11 edges is the smallest target that cannot be
    // met.
    EXPECT_THROW(sparse_graph_random_target(rng, 5, 11), RunError);
}

TEST(SparseNetwork, RefusesANegativeOrTooLargeActorCount) {
    // The two values lie just outside the accepted range, one below zero and one above the largest
    // count. Zero itself is allowed: kSizes starts with it.
    EXPECT_THROW(sparse_digraph_create(-1, SparseCounts::OnDemand), RunError);
    EXPECT_THROW(sparse_graph_create(PairCounts::kMaxActors + 1, SparseCounts::OnDemand), RunError);
}

// ---- Row scans ------------------------------------------------------------------------

// What a scan visits, as (k, flags) in order.
using Visits = std::vector<std::tuple<int, bool, bool>>;

TEST(RowScans, DenseAndSparseRowsVisitTheSameActorsInTheSameOrder) {
    std::mt19937 gen(11);
    for (int trial = 0; trial < 300; ++trial) {
        // Sizes from 1 to 200 take one to four 64-bit words per row, mostly with a partly used
        // last word, where a scan could run past the last actor or miss it.
        const int n = 1 + static_cast<int>(gen() % 200);
        // Four rows with densities from very sparse to full, and some rows much longer
        // than others (the galloping intersection).
        const double densities[] = {0.02, 0.3, 0.9, 1.0};
        std::vector<std::vector<std::uint64_t>> bits(4, std::vector<std::uint64_t>(bit_words(n), 0));
        std::vector<std::vector<int>> lists(4);
        for (int r = 0; r < 4; ++r) {
            // The densities rotate over the rows from trial to trial, so each row takes each of
            // them in turn. Every fifth trial divides them by ten, to 0.002, 0.03, 0.09 and 0.1,
            // which makes empty rows and empty intersections common.
            std::bernoulli_distribution in(densities[(r + trial) % 4] * ((trial % 5) == 0 ? 0.1 : 1.0));
            for (int k = 0; k < n; ++k)
                if (in(gen)) {
                    bit_set(bits[r].data(), k);
                    lists[r].push_back(k);
                }
        }
        // Both forms are views into bits and lists, without a copy of the entries, so those
        // vectors must not change while the scans below run.
        auto dense = [&](int r) { return BitRow{bits[r].data(), bit_words(n)}; };
        auto sparse = [&](int r) { return std::span<const int>(lists[r]); };
        for (int a = 0; a < 4; ++a) {
            EXPECT_EQ(row_count(dense(a)), row_count(sparse(a)));
            // The case a == b is included: a row met with itself must give back all its entries,
            // and the union must set both flags on each.
            for (int b = 0; b < 4; ++b) {
                EXPECT_EQ(row_count_common(dense(a), dense(b)), row_count_common(sparse(a), sparse(b)));
                Visits vd, vs;
                // An intersection has no flags to report, so both are set to true to use the same
                // record type as the other scans.
                row_for_each_common(dense(a), dense(b), [&](int k) { vd.push_back({k, true, true}); });
                row_for_each_common(sparse(a), sparse(b), [&](int k) { vs.push_back({k, true, true}); });
                EXPECT_EQ(vd, vs);
                vd.clear();
                vs.clear();
                row_for_each_union(dense(a), dense(b), [&](int k, bool x, bool y) { vd.push_back({k, x, y}); });
                row_for_each_union(sparse(a), sparse(b), [&](int k, bool x, bool y) { vs.push_back({k, x, y}); });
                EXPECT_EQ(vd, vs);
            }
        }
        Visits vd, vs;
        // Visits the actors in rows 0 and 1 or in rows 2 and 3, the flags telling which of the two
        // intersections holds k. Comparing the vectors checks actors, flags and order together.
        row_for_each_either_common(dense(0), dense(1), dense(2), dense(3),
                                   [&](int k, bool x, bool y) { vd.push_back({k, x, y}); });
        row_for_each_either_common(sparse(0), sparse(1), sparse(2), sparse(3),
                                   [&](int k, bool x, bool y) { vs.push_back({k, x, y}); });
        EXPECT_EQ(vd, vs) << "trial " << trial;
        vd.clear();
        vs.clear();
        // Row 3 now stands in both pairs, so the scan reads one row through two arguments, and an
        // actor in rows 0, 2 and 3 must be visited once with both flags set.
        row_for_each_either_common(dense(2), dense(3), dense(0), dense(3),
                                   [&](int k, bool x, bool y) { vd.push_back({k, x, y}); });
        row_for_each_either_common(sparse(2), sparse(3), sparse(0), sparse(3),
                                   [&](int k, bool x, bool y) { vs.push_back({k, x, y}); });
        EXPECT_EQ(vd, vs) << "trial " << trial;
    }
}

}  // namespace
