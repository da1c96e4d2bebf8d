// The continuous-attribute families, whose dyad values x_i + x_j, |x_i - x_j| and x_i x_j
// are computed when read, on both network forms of both kinds, over many random networks
// and attribute tables whose values have many significant bits (and the missing code):
// - at every dyad of both networks, adding and removing, the change vector is the same bit
//   for bit on the dense form and on both sparse count strategies, and each family's
//   change is its dyad value as written out here from the attribute values;
// - the changes equal differences of whole-network recounts on the sparse form;
// - at 100,000 actors (where an n x n table of floats would take 40 GB) the sparse forms
//   count and change these families.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "changestats/digraph_change_stats.h"
#include "changestats/digraph_stats.h"
#include "changestats/digraph_test_support.h"
#include "changestats/graph_change_stats.h"
#include "changestats/graph_stats.h"
#include "changestats/graph_test_support.h"
#include "network/network_access.h"
#include "network/sparse_network.h"

namespace {

constexpr double kUnwritten = -123456.75;

// Values with many significant bits in [-20, 30], one in eight the missing code, and now
// and then the value of another actor.
AttributeData rough_attributes(Rng& rng, int n, int count) {
    AttributeData d;
    d.table = attribute_table_create(n, 0, count, 0);
    for (int k = 0; k < count; ++k) {
        d.table.continuousNames.push_back(std::to_string(k));
        for (int v = 0; v < n; ++v) {
            float& x = d.table.actors[v].continuous[k];
            // One draw decides the kind of value: 0 gives the missing code, 1 a copy, the rest a
            // fresh number. Actor 0 has no earlier actor to copy from, so a 1 there falls through
            // to a fresh number.
            const int r = rng_mod(rng, 8);
            if (r == 0) {
                x = kMissingValue;
            } else if (r == 1 && v > 0) {
                // Only actors before v are candidates, since their values are already set. The
                // copy makes exact ties, whose difference is 0. It may also copy the missing code,
                // which makes that code a little more common than one in eight.
                x = d.table.actors[rng_mod(rng, v)].continuous[k];
            } else {
                // Draws of 0.5 and 0.5 give 25 - 20 + 0.00005 = 5.00005 before the narrowing to
                // float. Sums and products of such values seldom fit a float exactly, so a
                // different order or precision of arithmetic shows in the last bits.
                x = static_cast<float>(rng_uniform(rng) * 50.0 - 20.0 + rng_uniform(rng) * 1e-4);
            }
        }
    }
    return d;
}

// The families of the continuous kind, each for every attribute, with values in [-1, 1];
// no other effect.
Model continuous_model(Rng& rng, NetworkKind kind, int count) {
    Model m = model_reset(kind);
    m.counts.continuousAttributes = count;
    const Catalogue& cat = catalogue(kind);
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        const bool continuous = cat.families[f].kind == AttrKind::Continuous;
        FamilyEffect& fam = m.families[f];
        // Families of other kinds get empty lists and so add no position; a continuous family is
        // included for all count attributes.
        fam.include.assign(continuous ? count : 0, 1);
        fam.value.assign(continuous ? count : 0, 0.0);
        // A draw of 0.25 gives the parameter -0.5, so the weighted sums compared later mix signs.
        for (double& v : fam.value) v = rng_uniform(rng) * 2.0 - 1.0;
        // The block's count has to grow along with the lists above, because the totals taken from
        // m.counts size the parameter and change vectors. With count 3, two continuous families in
        // one block add 6 positions.
        if (continuous) m.counts.block(cat.families[f].block).c += count;
    }
    return m;
}

// Flattens the model's parameters into one vector with a slot per position. Call it once the
// counts are final, since total() fixes the length.
ParamVector params_of(Model& m) {
    ParamVector params(static_cast<std::size_t>(m.counts.total()), 0.0);
    param_vector_fill(m, params);
    return params;
}

// The dyad values as the families define them.
float sum_of(float a, float b) { return a == kMissingValue || b == kMissingValue ? 0.0f : a + b; }
// The missing code is tested first, so it never enters the arithmetic. The subtraction is done in
// double and the result narrowed to float at the end: 2.5 and -1 give 3.5.
float difference_of(float a, float b) {
    return a == kMissingValue || b == kMissingValue ? 0.0f : static_cast<float>(std::fabs(static_cast<double>(a) - b));
}
// The helpers return floats because the tests compare them with the engine's changes by exact
// equality, and widening a float to double alters nothing.
float product_of(float a, float b) { return a == kMissingValue || b == kMissingValue ? 0.0f : a * b; }
// The value of a single actor, with the missing code read as 0. Inside the tests a local bool of
// the same name hides this function.
float present(float a) { return a == kMissingValue ? 0.0f : a; }

// "trial 3 kept A 2->5": where a failure is. Built piece by piece (GCC 12 warns falsely
// on long chains of string concatenation).
std::string dyad_name(int trial, SparseCounts strategy, bool inA, int i, const char* tie, int j) {
    std::string where = "trial ";
    where += std::to_string(trial);
    where += strategy == SparseCounts::Kept ? " kept " : " on demand ";
    where += inA ? "A " : "B ";
    where += std::to_string(i);
    where += tie;
    where += std::to_string(j);
    return where;
}

// Scales with the two totals and not with their difference, because the rounding error of more -
// less grows with the totals. For 1000 and 990 at 1e-5 it is 1e-5 * 1991 = 0.0199. The 1 keeps it
// above zero when both totals are 0.
double tolerance(double more, double less, double relative) {
    return relative * (1.0 + std::fabs(more) + std::fabs(less));
}

// ---- Directed ----------------------------------------------------------------------------

SparseDigraph sparse_copy(const Digraph& g, SparseCounts counts) {
    std::vector<std::pair<int, int>> arcs;
    // Going through senders first and receivers second yields the arcs already sorted, as the
    // builder below expects: 0->2, 0->5, 1->0.
    for (int i = 0; i < g.n; ++i)
        for (int j = 0; j < g.n; ++j)
            if (g.has(i, j)) arcs.emplace_back(i, j);
    return sparse_digraph_from_sorted_arcs(g.n, counts, arcs);
}

// Stacks the blocks in the order A, B, AB, so that index p means the same statistic here as in the
// change vector. Only the first nA, nB and nAB entries are kept, so digraph_stats_all has to leave
// at least that many in each vector.
std::vector<double> recount(const StatContext& ctx, const SparseDigraph& A, const SparseDigraph& B) {
    std::vector<double> statsA, statsB, cross;
    digraph_stats_all(ctx, A, B, statsA, statsB, cross);
    const ModelCounts& c = ctx.model.counts;
    std::vector<double> all(statsA.begin(), statsA.begin() + c.nA());
    all.insert(all.end(), statsB.begin(), statsB.begin() + c.nB());
    all.insert(all.end(), cross.begin(), cross.begin() + c.nAB());
    return all;
}

// Family f's change for the arc i->j added to G (A when inA), H the other network.
double directed_expected(const AttributeData& d, DFam family, int a, bool inA, const Digraph& G, const Digraph& H,
                         int i, int j) {
    const float xi = d.table.actors[i].continuous[a], xj = d.table.actors[j].continuous[a];
    const bool gji = G.has(j, i), hij = H.has(i, j), hji = H.has(j, i);
    const int f = idx(family);
    // The eight single-network families of A and of B share one switch through their offset from
    // the block's first family. This rests on DFam listing them consecutively and in the order of
    // the cases; a family inserted among them would shift the formulas.
    const int single = idx(inA ? DFam::SenderContA : DFam::SenderContB);
    if (f >= single && f < single + 8) {
        switch (f - single) {
            case 0: return present(xi);
            case 1: return present(xj);
            case 2: return sum_of(xi, xj);
            case 3: return difference_of(xi, xj);
            case 4: return product_of(xi, xj);
            // The next three count a pair only when both of its arcs are there, so adding i->j
            // changes them only if j->i is already in the same network.
            case 5: return gji ? sum_of(xi, xj) : 0.0f;
            case 6: return gji ? difference_of(xi, xj) : 0.0f;
            case 7: return gji ? product_of(xi, xj) : 0.0f;
        }
    }
    switch (family) {
        // The next four need the same arc i->j in the other network; without it the new arc
        // completes nothing and the change is 0.
        case DFam::MsenderAB: return hij ? present(xi) : 0.0f;
        case DFam::MreceiverAB: return hij ? present(xj) : 0.0f;
        case DFam::MsumAB: return hij ? sum_of(xi, xj) : 0.0f;
        case DFam::MdiffAB: return hij ? difference_of(xi, xj) : 0.0f;
        // The value belongs to the sender of the A arc. Toggling i->j in A against j->i in B, that
        // is i; toggling i->j in B against j->i in A, it is j. MExchangeBA takes the sender of the
        // B arc, hence the opposite choice.
        case DFam::MExchangeAB: return hji ? present(inA ? xi : xj) : 0.0f;
        case DFam::MExchangeBA: return hji ? present(inA ? xj : xi) : 0.0f;
        case DFam::MsummAB: return hji ? sum_of(xi, xj) : 0.0f;
        case DFam::MdiffmAB: return hji ? difference_of(xi, xj) : 0.0f;
        default: return 0.0;  // the other network's block
    }
}

// Every dyad goes through one cycle: take the arc out if it is there, recount, ask both forms for
// the change, put the arc in, recount again, return to the starting state. The change is thus
// computed with the arc absent and has the sign of adding it, even when a removal is proposed.
TEST(ContinuousFamiliesProperty, DirectedChangesOnBothFormsEqualTheDyadValuesAndRecounts) {
    // The fixed seed makes each run draw the same networks, so the trial number in a message leads
    // back to the same case.
    Rng rng(std::uint32_t{20261223});
    for (int trial = 0; trial < 30; ++trial) {
        // At least two actors, so that there is a dyad to toggle.
        const int n = 2 + rng_mod(rng, 14);
        const int count = 1 + rng_mod(rng, 3);
        const AttributeData data = rough_attributes(rng, n, count);
        Model model = continuous_model(rng, NetworkKind::Directed, count);
        const ParamVector params = params_of(model);
        const StatContext ctx{model, data, params};
        const ModelCounts& c = model.counts;
        const std::vector<ParamEntry> layout = param_layout(model);
        Digraph A = digraph_test::random_digraph(rng, n, rng_uniform(rng) * 0.6, c.nA());
        Digraph B = digraph_test::random_digraph(rng, n, rng_uniform(rng) * 0.6, c.nB());
        StatVector dense(c.total()), sparse(c.total());
        for (SparseCounts strategy : {SparseCounts::OnDemand, SparseCounts::Kept}) {
            // The sparse copies are made anew for each strategy from the dense networks, which are
            // back in their first state by then. From here on, a change to one form must be made
            // to the other as well.
            SparseDigraph sA = sparse_copy(A, strategy), sB = sparse_copy(B, strategy);
            for (bool inA : {true, false}) {
                Digraph& g = inA ? A : B;
                SparseDigraph& sg = inA ? sA : sB;
                for (int i = 0; i < n; ++i) {
                    for (int j = 0; j < n; ++j) {
                        if (i == j) continue;
                        const std::string where = dyad_name(trial, strategy, inA, i, "->", j);
                        // Refilled for each dyad, because a value left from the dyad before would
                        // pass for one written now.
                        std::fill(dense.begin(), dense.end(), kUnwritten);
                        std::fill(sparse.begin(), sparse.end(), kUnwritten);
                        const bool present = g.has(i, j);
                        if (present) {
                            digraph_remove_arc(g, i, j);
                            // A false result would mean that the sparse copy lacks an arc the
                            // dense network has. Every later comparison would then be between
                            // different networks, so the test stops at once.
                            ASSERT_TRUE(sparse_digraph_remove_arc(sg, i, j)) << where;
                        }
                        const std::vector<double> less = recount(ctx, sA, sB);
                        // The last field is true for a proposed addition and false for a removal.
                        // A and B are passed in this order whichever of them is toggled.
                        const double td = digraph_change_stats(ctx, A, B, dense, {i, j, inA, !present});
                        const double ts = digraph_change_stats(ctx, sA, sB, sparse, {i, j, inA, !present});
                        // Exact equality, so both forms have to add the same terms in the same
                        // order.
                        EXPECT_EQ(ts, td) << where;
                        // Comparing whole vectors covers the unwritten marks too, so the two forms
                        // must also write the same positions.
                        EXPECT_EQ(sparse, dense) << where;
                        for (std::size_t p = 0; p < layout.size(); ++p) {
                            if (dense[p] == kUnwritten) continue;
                            const DFam family = static_cast<DFam>(layout[p].effect);
                            // Here the toggled network comes first and the other one second,
                            // unlike in the calls above.
                            EXPECT_EQ(dense[p], directed_expected(data, family, layout[p].attribute, inA, g,
                                                                  inA ? B : A, i, j))
                                << where << " position " << p;
                        }
                        // The arc goes in whether or not it was there at first, since the second
                        // recount needs it. If it was there, this also restores the network.
                        digraph_add_arc(g, i, j);
                        sparse_digraph_add_arc(sg, i, j);
                        const std::vector<double> more = recount(ctx, sA, sB);
                        for (int p = 0; p < c.total(); ++p) {
                            if (sparse[p] == kUnwritten) continue;
                            // The directed sums narrow to single precision term by term.
                            EXPECT_NEAR(sparse[p], more[p] - less[p], tolerance(more[p], less[p], 1e-5))
                                << where << " position " << p;
                        }
                        if (!present) {
                            digraph_remove_arc(g, i, j);
                            sparse_digraph_remove_arc(sg, i, j);
                        }
                        // Stops at the first failing dyad instead of repeating similar messages
                        // for the remaining ones.
                        if (testing::Test::HasFailure()) return;
                    }
                }
            }
        }
    }
}

// ---- Undirected --------------------------------------------------------------------------

SparseGraph sparse_copy(const Graph& g, SparseCounts counts) {
    std::vector<std::pair<int, int>> edges;
    // Starting j at i + 1 lists each edge once, smaller end first and in sorted order: the edge
    // {2, 5} appears only as (2, 5).
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j)
            if (g.has(i, j)) edges.emplace_back(i, j);
    return sparse_graph_from_sorted_edges(g.n, counts, edges);
}

std::vector<double> recount(const StatContext& ctx, const SparseGraph& A, const SparseGraph& B) {
    const ModelCounts& c = ctx.model.counts;
    // The vectors get their exact lengths before the call, so they can be joined whole, with the
    // blocks in the same order as in the directed recount.
    std::vector<double> statsA(c.nA(), 0.0), statsB(c.nB(), 0.0), cross(c.nAB(), 0.0);
    graph_stats_all(ctx, A, B, statsA, statsB, cross, graph_test::quiet_console());
    std::vector<double> all = statsA;
    all.insert(all.end(), statsB.begin(), statsB.end());
    all.insert(all.end(), cross.begin(), cross.end());
    return all;
}

// Family f's change for the edge {i, j} added to one network, y the other.
double undirected_expected(const AttributeData& d, UFam family, int a, const Graph& y, int i, int j) {
    const float xi = d.table.actors[i].continuous[a], xj = d.table.actors[j].continuous[a];
    switch (family) {
        case UFam::SumA: case UFam::SumB: return sum_of(xi, xj);
        case UFam::DifferenceA: case UFam::DifferenceB: return difference_of(xi, xj);
        case UFam::ProductA: case UFam::ProductB: return product_of(xi, xj);
        case UFam::MsumnAB: return y.has(i, j) ? sum_of(xi, xj) : 0.0f;
        case UFam::MdiffnAB: return y.has(i, j) ? difference_of(xi, xj) : 0.0f;
        default: return -1.0;  // no other family is in the model
    }
}

TEST(ContinuousFamiliesProperty, UndirectedChangesOnBothFormsEqualTheDyadValuesAndRecounts) {
    Rng rng(std::uint32_t{1224});
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 2 + rng_mod(rng, 18);
        const int count = 1 + rng_mod(rng, 3);
        const AttributeData data = rough_attributes(rng, n, count);
        Model model = continuous_model(rng, NetworkKind::Undirected, count);
        const ParamVector params = params_of(model);
        const StatContext ctx{model, data, params};
        const ModelCounts& c = model.counts;
        const std::vector<ParamEntry> layout = param_layout(model);
        // The bool serves as an index: true is 1 and picks Block::B, false is 0 and picks
        // Block::A.
        const Block untoggled[2] = {Block::A, Block::B};  // by inA
        Graph A = graph_test::random_graph(rng, n, rng_uniform(rng) * 0.7, c.nA());
        Graph B = graph_test::random_graph(rng, n, rng_uniform(rng) * 0.7, c.nB());
        StatVector dense(c.total()), sparse(c.total());
        for (SparseCounts strategy : {SparseCounts::OnDemand, SparseCounts::Kept}) {
            SparseGraph sA = sparse_copy(A, strategy), sB = sparse_copy(B, strategy);
            for (bool inA : {true, false}) {
                Graph& g = inA ? A : B;
                SparseGraph& sg = inA ? sA : sB;
                for (int i = 0; i < n; ++i) {
                    // j runs on both sides of i, so each edge is toggled twice, once from each
                    // end. This checks that the order of the ends makes no difference.
                    for (int j = 0; j < n; ++j) {
                        if (i == j) continue;
                        const std::string where = dyad_name(trial, strategy, inA, i, "-", j);
                        std::fill(dense.begin(), dense.end(), kUnwritten);
                        std::fill(sparse.begin(), sparse.end(), kUnwritten);
                        const bool present = g.has(i, j);
                        if (present) {
                            // The edge leaves both forms before anything is computed, since the
                            // change is measured from the network without it.
                            graph_remove_edge(g, i, j);
                            ASSERT_TRUE(sparse_graph_remove_edge(sg, i, j)) << where;
                        }
                        const std::vector<double> less = recount(ctx, sA, sB);
                        const double td = graph_change_stats(ctx, A, B, dense, {i, j, inA, !present});
                        const double ts = graph_change_stats(ctx, sA, sB, sparse, {i, j, inA, !present});
                        EXPECT_EQ(ts, td) << where;
                        EXPECT_EQ(sparse, dense) << where;
                        for (std::size_t p = 0; p < layout.size(); ++p) {
                            if (dense[p] == kUnwritten) continue;
                            // The block of the network not toggled is not written.
                            EXPECT_NE(layout[p].block, untoggled[inA]) << where;
                            // The cast to UFam relies on the model having no structural effects,
                            // so that effect is an index into the families.
                            EXPECT_EQ(dense[p], undirected_expected(data, static_cast<UFam>(layout[p].effect),
                                                                    layout[p].attribute, inA ? B : A, i, j))
                                << where << " position " << p;
                        }
                        graph_add_edge(g, i, j);
                        sparse_graph_add_edge(sg, i, j);
                        const std::vector<double> more = recount(ctx, sA, sB);
                        for (int p = 0; p < c.total(); ++p) {
                            if (sparse[p] == kUnwritten) continue;
                            // Much tighter than the directed 1e-5: the undirected totals are added
                            // up in double, so only the rounding of double sums has to be allowed
                            // for.
                            EXPECT_NEAR(sparse[p], more[p] - less[p], tolerance(more[p], less[p], 1e-12))
                                << where << " position " << p;
                        }
                        if (!present) {
                            graph_remove_edge(g, i, j);
                            sparse_graph_remove_edge(sg, i, j);
                        }
                        if (testing::Test::HasFailure()) return;
                    }
                }
            }
        }
    }
}

// ---- 100,000 actors -------------------------------------------------------------------

// Uniform on 0 .. n-1 from two draws of 15 bits.
int any_actor(Rng& rng, int n) {
    // One draw reaches 32767 at most, too few for 100,000 actors; two together reach 2^30 - 1.
    // Draws of 3 and 5 give 3 * 32768 + 5 = 98309. Separate variables fix which draw becomes the
    // high part, which two calls inside one expression would not.
    const std::uint32_t high = static_cast<std::uint32_t>(rng.next()), low = static_cast<std::uint32_t>(rng.next());
    return static_cast<int>((high << 15 | low) % static_cast<std::uint32_t>(n));
}

// The whole-network values of the single-network families counted here arc by arc in
// the order of the engine (increasing sender, then receiver) and the changes at random
// dyads, on sparse networks of 100,000 actors of mean degree about 4.
TEST(ContinuousFamiliesProperty, HundredThousandActorsOnTheSparseForms) {
    constexpr int n = 100000;
    Rng rng(std::uint32_t{100000});
    // One table serves both kinds and both strategies, while networks and parameters are drawn
    // anew for each.
    const AttributeData data = rough_attributes(rng, n, 1);
    for (SparseCounts strategy : {SparseCounts::OnDemand, SparseCounts::Kept}) {
        SCOPED_TRACE(strategy == SparseCounts::Kept ? "kept" : "on demand");
        {
            // Each kind has its own scope, so the directed networks are freed before the
            // undirected ones are built.
            Model model = continuous_model(rng, NetworkKind::Directed, 1);
            const ParamVector params = params_of(model);
            const StatContext ctx{model, data, params};
            const SparseDigraph A = sparse_digraph_random(rng, n, 4.0 / n, strategy);
            const SparseDigraph B = sparse_digraph_random(rng, n, 4.0 / n, strategy);
            std::vector<double> statsA, statsB, cross;
            digraph_stats_all(ctx, A, B, statsA, statsB, cross);
            // Single Sum, Difference and Product of A: positions 2 to 4 of its block.
            double s = 0.0, dd = 0.0, p = 0.0;
            for (int u = 0; u < n; ++u) {
                for (int v : sparse_digraph_out(A, u)) {
                    const float xu = data.table.actors[u].continuous[0], xv = data.table.actors[v].continuous[0];
                    // The running sum is cut back to float before each term, which makes this a
                    // float addition. At 16777216, adding 1 leaves a float at 16777216 where a
                    // double would reach 16777217, so a plain double sum could miss the exact
                    // match below.
                    s = static_cast<float>(s) + sum_of(xu, xv);
                    dd = static_cast<float>(dd) + difference_of(xu, xv);
                    p = static_cast<float>(p) + product_of(xu, xv);
                }
            }
            // With one attribute, the sender and receiver families take positions 0 and 1, which
            // puts the sum at 2.
            EXPECT_EQ(statsA[2], s);
            EXPECT_EQ(statsA[3], dd);
            EXPECT_EQ(statsA[4], p);
            StatVector change(model.counts.total(), kUnwritten);
            for (int k = 0; k < 1000; ++k) {
                // The offset added to i runs from 1 to n - 1, so j can be any actor but i. For i =
                // 99999 and a draw of 0, j is 100000 % n = 0; for i = 5 and a draw of 99998, j is
                // 100004 % n = 4.
                const int i = any_actor(rng, n), j = (i + 1 + any_actor(rng, n - 1)) % n;
                // The change for adding needs an absent arc, so a dyad that already has one is
                // skipped, and somewhat fewer than 1000 may be checked.
                if (A.has(i, j)) continue;
                // The change is only asked for; the arc is never added, and the networks are
                // const.
                digraph_change_stats(ctx, A, B, change, {i, j, true, true});
                const float xi = data.table.actors[i].continuous[0], xj = data.table.actors[j].continuous[0];
                EXPECT_EQ(change[2], sum_of(xi, xj));
                EXPECT_EQ(change[3], difference_of(xi, xj));
                EXPECT_EQ(change[4], product_of(xi, xj));
            }
        }
        {
            Model model = continuous_model(rng, NetworkKind::Undirected, 1);
            const ParamVector params = params_of(model);
            const StatContext ctx{model, data, params};
            const SparseGraph A = sparse_graph_random(rng, n, 4.0 / n, strategy);
            const SparseGraph B = sparse_graph_random(rng, n, 4.0 / n, strategy);
            // The joined vector begins with block A, so positions within that block can be used as
            // they are.
            const std::vector<double> all = recount(ctx, A, B);
            // Sum, Difference and Product of A: positions 0 to 2.
            double s = 0.0, dd = 0.0, p = 0.0;
            for (int u = 0; u < n; ++u) {
                for (int v : sparse_graph_neighbours(A, u)) {
                    // An edge is listed at both of its ends and must be counted once. The edge {3,
                    // 8} is taken at u = 3 and skipped at u = 8.
                    if (v < u) continue;
                    const float xu = data.table.actors[u].continuous[0], xv = data.table.actors[v].continuous[0];
                    // No narrowing between terms here, unlike in the directed sums: each dyad
                    // value is a float, but the total stays in double.
                    s += sum_of(xu, xv);
                    dd += difference_of(xu, xv);
                    p += product_of(xu, xv);
                }
            }
            EXPECT_EQ(all[0], s);
            EXPECT_EQ(all[1], dd);
            EXPECT_EQ(all[2], p);
            StatVector change(model.counts.total(), kUnwritten);
            for (int k = 0; k < 1000; ++k) {
                const int i = any_actor(rng, n), j = (i + 1 + any_actor(rng, n - 1)) % n;
                if (A.has(i, j)) continue;
                graph_change_stats(ctx, A, B, change, {i, j, true, true});
                const float xi = data.table.actors[i].continuous[0], xj = data.table.actors[j].continuous[0];
                // The undirected block has no sender or receiver family, so the sum sits at 0 and
                // not at 2.
                EXPECT_EQ(change[0], sum_of(xi, xj));
                EXPECT_EQ(change[1], difference_of(xi, xj));
                EXPECT_EQ(change[2], product_of(xi, xj));
            }
        }
    }
}

}  // namespace
