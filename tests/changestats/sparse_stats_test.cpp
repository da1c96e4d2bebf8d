// The whole-network statistics of both kinds on the sparse forms (kept and on-demand
// counts) equal those of the dense forms bit for bit, on many random networks and models
// holding every effect and family: the same sums in the same order. The attribute values
// are not multiples of a power of two, so a sum taken in another order would differ.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "digraph_test_support.h"
#include "graph_test_support.h"
#include "network/network_access.h"
#include "network/sparse_network.h"
#include "test_support.h"

namespace {

// The builder takes arcs already sorted. The outer loop supplies ascending senders, so the order
// within a sender rests on the order in which row_for_each walks its row.
SparseDigraph sparse_copy(const Digraph& g, SparseCounts counts) {
    std::vector<std::pair<int, int>> arcs;
    for (int i = 0; i < g.n; ++i) row_for_each(out_row(g, i), [&](int j) { arcs.emplace_back(i, j); });
    return sparse_digraph_from_sorted_arcs(g.n, counts, arcs);
}

SparseGraph sparse_copy(const Graph& g, SparseCounts counts) {
    std::vector<std::pair<int, int>> edges;
    for (int i = 0; i < g.n; ++i)
        row_for_each(neighbour_row(g, i), [&](int j) {
            // A tie sits in the rows of both its actors, and this keeps one copy: edge {2, 5} is
            // taken from row 2 as (2, 5) and dropped from row 5 as (5, 2).
            if (i < j) edges.emplace_back(i, j);
        });
    return sparse_graph_from_sorted_edges(g.n, counts, edges);
}

// Values with many significant bits, so that the order of single-precision sums shows.
void roughen(Rng& rng, AttributeData& data) {
    // The missing code stays where it was, so the missing-value cases drawn earlier survive.
    for (ActorAttributes& a : data.table.actors)
        for (float& v : a.continuous)
            if (v != kMissingValue) v = static_cast<float>(rng_uniform(rng) * 7.3 - 2.1);
    // Cells are drawn independently of each other, so a covariate that was built symmetric no
    // longer is afterwards.
    for (CovariateNetwork& c : data.covariates)
        for (float& v : c.values.data()) v = static_cast<float>(rng_uniform(rng) * 3.7 - 1.3);
}

// Only the first `count` positions are compared, so either vector may be longer. A failed size
// check leaves this helper alone: the calling test goes on to its next comparison. Equal bits also
// let two identical NaNs pass.
void expect_bitwise_equal(const std::vector<double>& sparse, const std::vector<double>& dense, std::size_t count) {
    ASSERT_GE(sparse.size(), count);
    ASSERT_GE(dense.size(), count);
    for (std::size_t p = 0; p < count; ++p) {
        // EXPECT_EQ on doubles is exact; the bits tell a -0 from a 0 as well.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(sparse[p]), std::bit_cast<std::uint64_t>(dense[p]))
            << "position " << p << ": sparse " << sparse[p] << ", dense " << dense[p];
    }
}

TEST(SparseStats, DirectedEqualTheDenseFormBitForBit) {
    Rng rng(std::uint32_t{20261223});
    for (int trial = 0; trial < 60; ++trial) {
        const int n = 2 + digraph_test::draw(rng, 70);
        digraph_test::ModelOptions o;
        o.includeProbability = trial % 3 == 0 ? 1.0 : 0.7;
        // Trials 5, 11, 17 and so on get mode -1, the rest cycle through 0 to 4: trial 7 gives 2,
        // trial 10 gives 0. None of the -1 trials is a multiple of 3, so they run with inclusion
        // 0.7.
        o.lambdaMode = trial % 6 == 5 ? -1 : trial % 5;
        const double dA = digraph_test::draw_real(rng, 0.0, trial % 4 == 0 ? 0.6 : 0.15);
        const double dB = digraph_test::draw_real(rng, 0.0, 0.3);
        digraph_test::World w = digraph_test::random_world(rng, n, dA, dB, o);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", n " + std::to_string(n));
        roughen(rng, w.data);
        // Must follow roughen: the dense reference values in `w` have to come from the same
        // attribute values that the sparse runs read.
        w.recount();
        for (SparseCounts counts : {SparseCounts::OnDemand, SparseCounts::Kept}) {
            SCOPED_TRACE(counts == SparseCounts::Kept ? "kept counts" : "counts on demand");
            const SparseDigraph A = sparse_copy(w.A, counts), B = sparse_copy(w.B, counts);
            // Handed over empty, unlike in the undirected test; the size checks in
            // expect_bitwise_equal catch a vector left too short.
            std::vector<double> statsA, statsB, cross;
            digraph_stats_all(w.ctx(), A, B, statsA, statsB, cross);
            expect_bitwise_equal(statsA, w.A.stats, w.model.counts.nA());
            expect_bitwise_equal(statsB, w.B.stats, w.model.counts.nB());
            expect_bitwise_equal(cross, w.cross, w.model.counts.nAB());
        }
    }
}

TEST(SparseStats, UndirectedEqualTheDenseFormBitForBit) {
    Rng rng(std::uint32_t{1223});
    for (int trial = 0; trial < 60; ++trial) {
        // At least two actors, so there is always a dyad.
        const int n = 2 + rng_mod(rng, 70);
        graph_test::AttributeShape shape;
        graph_test::ModelOptions o;
        o.inclusion = trial % 3 == 0 ? 1.0 : 0.7;
        Model model = graph_test::random_model(rng, shape, o);
        // Taken after random_model has set the counts, since the vector's length is their total.
        const ParamVector params = graph_test::model_params(model);
        AttributeData data = graph_test::random_attributes(rng, n, shape);
        roughen(rng, data);
        // Every fourth trial may draw a denser A; together with full inclusion that happens at
        // trials 0, 12, 24, 36 and 48.
        Graph A = graph_test::random_graph(rng, n, graph_test::uniform(rng, 0.0, trial % 4 == 0 ? 0.7 : 0.2), 0);
        Graph B = graph_test::random_graph(rng, n, graph_test::uniform(rng, 0.0, 0.3), 0);
        SCOPED_TRACE("trial " + std::to_string(trial) + ", n " + std::to_string(n));
        const StatContext ctx{model, data, params};
        const ModelCounts& c = model.counts;
        // The graphs were created with room for no statistics, so the vectors get the model's
        // block sizes before the dense run fills them.
        A.stats.assign(c.nA(), 0.0);
        B.stats.assign(c.nB(), 0.0);
        std::vector<double> cross(c.nAB(), 0.0);
        testsupport::MemoryConsole denseOut;
        graph_stats_all(ctx, A, B, cross, denseOut.console());
        for (SparseCounts counts : {SparseCounts::OnDemand, SparseCounts::Kept}) {
            SCOPED_TRACE(counts == SparseCounts::Kept ? "kept counts" : "counts on demand");
            const SparseGraph sA = sparse_copy(A, counts), sB = sparse_copy(B, counts);
            std::vector<double> statsA(c.nA(), 0.0), statsB(c.nB(), 0.0), sparseCross(c.nAB(), 0.0);
            // A new console for each form; a shared one would hold the text of both runs by the
            // second comparison.
            testsupport::MemoryConsole sparseOut;
            graph_stats_all(ctx, sA, sB, statsA, statsB, sparseCross, sparseOut.console());
            expect_bitwise_equal(statsA, A.stats, c.nA());
            expect_bitwise_equal(statsB, B.stats, c.nB());
            expect_bitwise_equal(sparseCross, cross, c.nAB());
            // What the routine prints must match as well, not just the numbers.
            EXPECT_EQ(sparseOut.text(), denseOut.text());
        }
    }
}

}  // namespace
