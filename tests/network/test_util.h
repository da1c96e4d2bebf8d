#pragma once
// Helpers of the network tests: the path of a data file, and brute-force recounts of every
// maintained field of a Digraph or Graph straight from its adjacency bits. Temporary files,
// the memory console and the warning count come from test_support.h.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "network/digraph.h"
#include "network/graph.h"
#include "test_support.h"

namespace nettest {

inline std::string data_path(const std::string& name) {
    return std::string(QUELT_TEST_DATA) + "/network/data/" + name;
}

// Captured standard error `err` holds one warning line for each of `warnings`, each
// naming the file `path`, and no other warning line.
inline void expect_warnings(const std::string& err, const std::vector<std::string>& warnings,
                            const std::string& path) {
    EXPECT_EQ(testsupport::warning_lines(err), static_cast<int>(warnings.size())) << err;
    for (const std::string& w : warnings) {
        EXPECT_NE(err.find(w), std::string::npos) << "missing \"" << w << "\" in: " << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
    }
}

// Every maintained field of a digraph against a recount from its out-rows alone.
inline void expect_digraph_consistent(const Digraph& g, const std::string& where = "") {
    SCOPED_TRACE(where);
    const int n = g.n;
    ASSERT_EQ(g.rowWords, bit_words(n));
    ASSERT_EQ(g.adj.size(), static_cast<std::size_t>(n) * g.rowWords);
    ASSERT_EQ(g.adjIn.size(), g.adj.size());
    int arcs = 0, mutual = 0;
    std::vector<int> in(n, 0), out(n, 0), mut(n, 0), inDist(n, 0), outDist(n, 0);
    for (int i = 0; i < n; ++i) {
        ASSERT_FALSE(g.has(i, i)) << "self-arc at " << i;
        for (int j = 0; j < n; ++j) {
            ASSERT_EQ(bit_test(g.in_row(j), i), g.has(i, j)) << "adjIn differs at " << i << "->" << j;
            if (!g.has(i, j)) continue;
            ++arcs;
            ++out[i];
            ++in[j];
            if (g.has(j, i)) {
                ++mut[i];
                if (i < j) ++mutual;
            }
        }
        // Padding bits beyond column n-1 stay clear.
        ASSERT_EQ(bit_count(g.out_row(i), g.rowWords), out[i]);
    }
    for (int i = 0; i < n; ++i) {
        ++inDist[in[i]];
        ++outDist[out[i]];
    }
    EXPECT_EQ(g.arcCount, arcs);
    EXPECT_EQ(g.mutualCount, mutual);
    EXPECT_EQ(g.inDegree, in);
    EXPECT_EQ(g.outDegree, out);
    EXPECT_EQ(g.mutualDegree, mut);
    EXPECT_EQ(g.inDegreeDist, inDist);
    EXPECT_EQ(g.outDegreeDist, outDist);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            int receivers = 0, senders = 0, paths = 0;
            if (x != y) {
                for (int w = 0; w < n; ++w) {
                    if (w == x || w == y) continue;
                    if (g.has(x, w) && g.has(y, w)) ++receivers;
                    if (g.has(w, x) && g.has(w, y)) ++senders;
                    if (g.has(x, w) && g.has(w, y)) ++paths;
                }
            }
            ASSERT_EQ(g.sharedReceivers[x][y], receivers) << "sharedReceivers[" << x << "][" << y << "]";
            ASSERT_EQ(g.sharedSenders[x][y], senders) << "sharedSenders[" << x << "][" << y << "]";
            ASSERT_EQ(g.twoPaths[x][y], paths) << "twoPaths[" << x << "][" << y << "]";
        }
    }
}

// Every maintained field of a graph against a recount from its rows.
inline void expect_graph_consistent(const Graph& g, const std::string& where = "") {
    SCOPED_TRACE(where);
    const int n = g.n;
    ASSERT_EQ(g.rowWords, bit_words(n));
    ASSERT_EQ(g.adj.size(), static_cast<std::size_t>(n) * g.rowWords);
    int edges = 0;
    std::vector<int> degree(n, 0), dist(n, 0);
    for (int i = 0; i < n; ++i) {
        ASSERT_FALSE(g.has(i, i)) << "self-tie at " << i;
        for (int j = 0; j < n; ++j) {
            ASSERT_EQ(g.has(i, j), g.has(j, i)) << "asymmetric at " << i << "," << j;
            if (!g.has(i, j)) continue;
            ++degree[i];
            if (i < j) ++edges;
        }
        ASSERT_EQ(bit_count(g.row(i), g.rowWords), degree[i]);
    }
    for (int i = 0; i < n; ++i) ++dist[degree[i]];
    EXPECT_EQ(g.edgeCount, edges);
    EXPECT_EQ(g.degree, degree);
    EXPECT_EQ(g.degreeDist, dist);
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            int shared = 0;
            if (x != y) {
                for (int w = 0; w < n; ++w) {
                    if (w != x && w != y && g.has(x, w) && g.has(y, w)) ++shared;
                }
            }
            ASSERT_EQ(g.sharedPartners[x][y], shared) << "sharedPartners[" << x << "][" << y << "]";
        }
    }
}

// Field-by-field equality; n and the triad census are compared only when asked, since a
// copy carries neither.
inline void expect_digraph_equal(const Digraph& a, const Digraph& b, bool withCensus = true) {
    EXPECT_EQ(a.n, b.n);
    EXPECT_EQ(a.arcCount, b.arcCount);
    EXPECT_EQ(a.mutualCount, b.mutualCount);
    EXPECT_EQ(a.rowWords, b.rowWords);
    EXPECT_EQ(a.adj, b.adj);
    EXPECT_EQ(a.adjIn, b.adjIn);
    EXPECT_TRUE(a.geodesic == b.geodesic);
    EXPECT_EQ(a.inDegree, b.inDegree);
    EXPECT_EQ(a.outDegree, b.outDegree);
    EXPECT_EQ(a.mutualDegree, b.mutualDegree);
    EXPECT_EQ(a.inDegreeDist, b.inDegreeDist);
    EXPECT_EQ(a.outDegreeDist, b.outDegreeDist);
    EXPECT_EQ(a.geodesicDist, b.geodesicDist);
    EXPECT_TRUE(a.sharedReceivers == b.sharedReceivers);
    EXPECT_TRUE(a.sharedSenders == b.sharedSenders);
    EXPECT_TRUE(a.twoPaths == b.twoPaths);
    EXPECT_EQ(a.stats, b.stats);
    if (withCensus) {
        EXPECT_EQ(a.triadCensus, b.triadCensus);
    }
}

inline void expect_graph_equal(const Graph& a, const Graph& b) {
    EXPECT_EQ(a.n, b.n);
    EXPECT_EQ(a.edgeCount, b.edgeCount);
    EXPECT_EQ(a.giantSize, b.giantSize);
    EXPECT_EQ(a.rowWords, b.rowWords);
    EXPECT_EQ(a.adj, b.adj);
    EXPECT_TRUE(a.sharedPartners == b.sharedPartners);
    EXPECT_TRUE(a.geodesic == b.geodesic);
    EXPECT_EQ(a.degreeDist, b.degreeDist);
    EXPECT_EQ(a.degree, b.degree);
    EXPECT_EQ(a.geodesicDist, b.geodesicDist);
    EXPECT_EQ(a.localClustering, b.localClustering);
    EXPECT_EQ(a.stats, b.stats);
}

using Arcs = std::vector<std::pair<int, int>>;

inline Arcs digraph_arcs(const Digraph& g) {
    Arcs out;
    for (int i = 0; i < g.n; ++i)
        for (int j = 0; j < g.n; ++j)
            if (g.has(i, j)) out.emplace_back(i, j);
    return out;
}

// Edges as pairs (i, j) with i < j.
inline Arcs graph_edges(const Graph& g) {
    Arcs out;
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j)
            if (g.has(i, j)) out.emplace_back(i, j);
    return out;
}

}  // namespace nettest
