// Long random sequences of tie additions and removals: after every few operations every
// maintained count must equal a recount from the adjacency, and a copy must reproduce the
// network exactly. Sizes cross the 64-column word boundary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/digraph.h"
#include "network/graph.h"
#include "core/rng.h"
#include "test_util.h"

namespace {

struct Run {
    int n;
    std::uint32_t seed;
};

const std::vector<Run> kRuns = {{2, 1},  {3, 2},  {4, 3},  {7, 4},  {16, 5}, {31, 6},
                                {63, 7}, {64, 8}, {65, 9}, {70, 10}, {70, 11}};

std::string run_name(const ::testing::TestParamInfo<Run>& info) {
    // Built by appending: GCC 12 warns falsely on "literal" + std::string at -O2.
    std::string name = "n";
    name += std::to_string(info.param.n);
    name += "_seed";
    name += std::to_string(info.param.seed);
    return name;
}

// The operation mix drifts: phases that mostly add alternate with phases that mostly
// remove, so each run passes through sparse and dense states. Some operations hit a tie
// that is already present (or absent), which must change nothing.
bool wants_add(int step, int steps, Rng& rng) {
    const int phase = (step * 4) / steps;  // 0..3
    const int addPercent = phase % 2 == 0 ? 75 : 30;
    return rng_mod(rng, 100) < addPercent;
}

// The operations of one network kind, for the sequence below.
struct DigraphKind {
    using Net = Digraph;
    static Net create(int n, int statCount) { return digraph_create(n, statCount); }
    static void add(Net& g, int i, int j) { digraph_add_arc(g, i, j); }
    static void remove(Net& g, int i, int j) { digraph_remove_arc(g, i, j); }
    static void update(Net& g, int i, int j, int adding) { digraph_update_two_paths(g, i, j, adding); }
    static void copy(const Net& from, Net& to, int statCount) { digraph_copy(from, to, statCount); }
    static void expect_consistent(const Net& g, const std::string& where) {
        nettest::expect_digraph_consistent(g, where);
    }
    static void expect_equal(const Net& a, const Net& b) { nettest::expect_digraph_equal(a, b); }
};

struct GraphKind {
    using Net = Graph;
    static Net create(int n, int statCount) { return graph_create(n, statCount); }
    static void add(Net& g, int i, int j) { graph_add_edge(g, i, j); }
    static void remove(Net& g, int i, int j) { graph_remove_edge(g, i, j); }
    static void update(Net& g, int i, int j, int adding) { graph_update_shared_partners(g, i, j, adding); }
    static void copy(const Net& from, Net& to, int statCount) { graph_copy(from, to, statCount); }
    static void expect_consistent(const Net& g, const std::string& where) {
        nettest::expect_graph_consistent(g, where);
    }
    static void expect_equal(const Net& a, const Net& b) { nettest::expect_graph_equal(a, b); }
};

// One random sequence on n actors, then a copy onto a network that held a tie.
template <typename Kind>
void check_sequence(int n, std::uint32_t seed) {
    using Net = typename Kind::Net;
    Rng rng;
    rng.seed(seed);
    Net g = Kind::create(n, 4);
    const int steps = std::max(100, 40 * n);
    const int checkEvery = std::max(1, steps / 50);
    for (int step = 0; step < steps; ++step) {
        const int i = rng_mod(rng, n);
        int j = rng_mod(rng, n - 1);
        if (j >= i) ++j;
        const bool add = wants_add(step, steps, rng);
        const bool real = add ? !g.has(i, j) : g.has(i, j);
        // The 2-path (shared-partner) update may come before or after the bit change.
        const bool updateFirst = rng_mod(rng, 2) == 0;
        if (!real) {
            const Net before = g;
            if (add) Kind::add(g, i, j);
            else Kind::remove(g, i, j);
            Kind::expect_equal(g, before);
            continue;
        }
        if (updateFirst) Kind::update(g, i, j, add ? 1 : 0);
        if (add) Kind::add(g, i, j);
        else Kind::remove(g, i, j);
        if (!updateFirst) Kind::update(g, i, j, add ? 1 : 0);
        if (step % checkEvery == 0) {
            Kind::expect_consistent(g, "step " + std::to_string(step));
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    Kind::expect_consistent(g, "end");

    Net copy = Kind::create(n, 4);
    Kind::add(copy, 0, 1);
    Kind::update(copy, 0, 1, 1);
    g.stats = {1.0, 2.0, 3.0, 4.0};
    Kind::copy(g, copy, 4);
    Kind::expect_equal(copy, g);
}

class DigraphSequence : public ::testing::TestWithParam<Run> {};

TEST_P(DigraphSequence, CountsMatchRecount) {
    const auto [n, seed] = GetParam();
    check_sequence<DigraphKind>(n, seed);
}

INSTANTIATE_TEST_SUITE_P(Random, DigraphSequence, ::testing::ValuesIn(kRuns), run_name);

class GraphSequence : public ::testing::TestWithParam<Run> {};

TEST_P(GraphSequence, CountsMatchRecount) {
    const auto [n, seed] = GetParam();
    check_sequence<GraphKind>(n, seed + 1000);
}

INSTANTIATE_TEST_SUITE_P(Random, GraphSequence, ::testing::ValuesIn(kRuns), run_name);

// The update routines visit only the actors tied to i or j; on any network, in any state
// of the bit (i,j), they must give exactly what a plain loop over every other actor k gives.
void reference_two_paths(Digraph& g, int i, int j, int adding) {
    const int delta = adding != 0 ? 1 : -1;
    for (int k = 0; k < g.n; ++k) {
        if (k == i || k == j) continue;
        auto bump = [delta](std::uint16_t& c) { c = static_cast<std::uint16_t>(c + delta); };
        if (g.has(i, k)) {
            bump(g.sharedSenders[k][j]);
            bump(g.sharedSenders[j][k]);
        }
        if (g.has(k, j)) {
            bump(g.sharedReceivers[k][i]);
            bump(g.sharedReceivers[i][k]);
        }
        if (g.has(k, i)) bump(g.twoPaths[k][j]);
        if (g.has(j, k)) bump(g.twoPaths[i][k]);
    }
}

void reference_shared_partners(Graph& g, int i, int j, int adding) {
    const int delta = adding == 1 ? 1 : -1;
    for (int k = 0; k < g.n; ++k) {
        if (k == i || k == j) continue;
        auto bump = [delta](std::uint16_t& c) { c = static_cast<std::uint16_t>(c + delta); };
        if (g.has(k, i)) {
            bump(g.sharedPartners[k][j]);
            bump(g.sharedPartners[j][k]);
        }
        if (g.has(k, j)) {
            bump(g.sharedPartners[k][i]);
            bump(g.sharedPartners[i][k]);
        }
    }
}

TEST(UpdateRoutines, EqualThePlainLoopOverAllActors) {
    Rng pick;
    pick.seed(4242);
    Rng rng(17);
    for (int n : {2, 3, 9, 64, 65, 70}) {
        for (float density : {0.1f, 0.5f, 0.95f}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " density=" + std::to_string(density));
            Digraph d = digraph_random(rng, n, density, 0);
            const int target = static_cast<int>(n * (n - 1) * 0.5 * density);
            Graph u = graph_random(rng, n, target, 0);
            for (int trial = 0; trial < 40; ++trial) {
                const int i = rng_mod(pick, n);
                int j = rng_mod(pick, n - 1);
                if (j >= i) ++j;
                const int adding = rng_mod(pick, 3);  // 0, 1 and another nonzero value
                Digraph fast = d, slow = d;
                digraph_update_two_paths(fast, i, j, adding);
                reference_two_paths(slow, i, j, adding);
                ASSERT_TRUE(fast.sharedSenders == slow.sharedSenders) << i << "->" << j << " " << adding;
                ASSERT_TRUE(fast.sharedReceivers == slow.sharedReceivers) << i << "->" << j << " " << adding;
                ASSERT_TRUE(fast.twoPaths == slow.twoPaths) << i << "->" << j << " " << adding;
                Graph gf = u, gs = u;
                graph_update_shared_partners(gf, i, j, adding);
                reference_shared_partners(gs, i, j, adding);
                ASSERT_TRUE(gf.sharedPartners == gs.sharedPartners) << i << "-" << j << " " << adding;
            }
        }
    }
}

// Random networks of many densities keep every count right as they are built.
TEST(RandomNetworks, BuiltCountsMatchRecount) {
    Rng rng(31337);
    for (int n : {2, 5, 33, 64, 66}) {
        for (float density : {0.05f, 0.3f, 0.7f}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " density=" + std::to_string(density));
            nettest::expect_digraph_consistent(digraph_random(rng, n, density, 0));
            const int target = static_cast<int>(n * (n - 1) * 0.5 * density);
            nettest::expect_graph_consistent(graph_random(rng, n, target, 0));
        }
    }
}

}  // namespace
