// The look-ahead of the sparse toggle steps asks for the memory of the coming proposals in
// both networks (list heads, lists, mutual degrees) on networks large enough to use it. It
// must change nothing: a chain of the real step and a chain of the same step without the
// look-ahead, under one seed, accept the same proposals and keep the same networks and
// statistics, step by step. The networks hold what the look-ahead must cope with: hubs
// whose lists are long (searched and intersected by halves), actors with no tie at all
// (no stretch in the list pool), ties of the largest actor index, and list pools of more
// than 2 MB (placed on huge pages where the system gives them). The steps keep the dyads
// they drew ahead and take them when the generator stands where those draws began; draws
// made between the steps (as other code and the rare second acceptance draw make them)
// must send a step back to drawing its own dyad, on both forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/rng.h"
#include "core/wide_draws.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "network/network_access.h"
#include "network/sparse_network.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/look_ahead.h"
#include "sampler/tie_steps.h"

namespace {

using Ties = std::vector<std::pair<int, int>>;

// Beyond the look-ahead's threshold, and large enough for the features below (the actors
// without ties, pools past 2 MB).
constexpr int kActors = 21000;
static_assert(kActors > kSparseLookAheadActors);

// A random network of density 0.0016 (directed) or 0.003 (about 35 and 30 ties per actor)
// with a hub (actor 0 tied to the first 3,000 actors, in both directions when directed), no
// tie at all for actors 6,000 to 6,999, and ties of the last actor: sorted, without
// repeats.
Ties ties_with_features(bool directed, std::uint32_t seed) {
    Rng rng(seed);
    Ties ties = directed ? random_sparse_arcs(rng, kActors, 0.0016) : random_sparse_edges(rng, kActors, 0.003);
    for (int k = 1; k < 3000; ++k) {
        ties.emplace_back(0, k);
        if (directed) ties.emplace_back(k, 0);
    }
    const int last = kActors - 1;
    for (int k : {1, 17, 4000, kActors - 2}) {
        if (directed) {
            ties.emplace_back(last, k);
            ties.emplace_back(k, last);
        } else {
            ties.emplace_back(k, last);
        }
    }
    std::erase_if(ties, [](const std::pair<int, int>& t) {
        return (t.first >= 6000 && t.first < 7000) || (t.second >= 6000 && t.second < 7000);
    });
    std::sort(ties.begin(), ties.end());
    ties.erase(std::unique(ties.begin(), ties.end()), ties.end());
    return ties;
}

template <typename E>
void include(Model& model, E e, Block block, double value) {
    StructuralEffect& eff = model[e];
    eff.slot = model.counts.block(block).s++;
    eff.value = value;
    eff.lambda = 2.0f;
}

// Model (b) with the tie effects of B and AB: every list of both actors in both networks
// is read.
Model cross_model(bool directed) {
    Model model = model_reset(directed ? NetworkKind::Directed : NetworkKind::Undirected);
    if (directed) {
        include(model, DEff::ArcA, Block::A, -3.0);
        include(model, DEff::ReciprocityA, Block::A, 1.0);
        include(model, DEff::AinSA, Block::A, -0.1);
        include(model, DEff::AoutSA, Block::A, -0.1);
        include(model, DEff::ATTA, Block::A, 0.2);
        include(model, DEff::ArcB, Block::B, -3.0);
        include(model, DEff::ArcAB, Block::AB, 1.0);
    } else {
        include(model, UEff::EdgeA, Block::A, -3.0);
        include(model, UEff::Star2A, Block::A, -0.02);
        include(model, UEff::TriangleA, Block::A, 0.1);
        include(model, UEff::ATA, Block::A, 0.2);
        include(model, UEff::EdgeB, Block::B, -3.0);
        include(model, UEff::EdgeAB, Block::AB, 1.0);
    }
    return model;
}

// Draws that other code makes between steps, at irregular steps, on both chains alike.
void draw_between(Rng& a, Rng& b, int step) {
    const int extra = step % 101 == 0 ? 1 : step % 1009 == 0 ? 2 : 0;
    for (int k = 0; k < extra; ++k) {
        a.next();
        b.next();
    }
}

SparseDigraph network_of(const Ties& ties, const SparseDigraph*) {
    return sparse_digraph_from_sorted_arcs(kActors, SparseCounts::OnDemand, ties);
}
SparseGraph network_of(const Ties& ties, const SparseGraph*) {
    return sparse_graph_from_sorted_edges(kActors, SparseCounts::OnDemand, ties);
}
int step_with_look_ahead(const SamplerContext<SparseDigraph>& s) { return digraph_toggle_step(s); }
int step_with_look_ahead(const SamplerContext<SparseGraph>& s) { return graph_toggle_step(s); }

template <typename Net>
void expect_same_lists(const Net& a, const Net& b, const std::string& where) {
    for (int v = 0; v < kActors; ++v) {
        ASSERT_TRUE(std::ranges::equal(a.lists.first(v), b.lists.first(v))) << where << ", actor " << v;
        ASSERT_TRUE(std::ranges::equal(a.lists.second(v), b.lists.second(v))) << where << ", actor " << v;
    }
}

template <typename Net>
void run_both(bool directed, int dyadMode) {
    Model model = cross_model(directed);
    const AttributeData data;
    ParamVector params(static_cast<std::size_t>(model.counts.total()), 0.0);
    param_vector_fill(model, params);
    const StatContext ctx{model, data, params};
    const Ties tiesA = ties_with_features(directed, 11u), tiesB = ties_with_features(directed, 12u);

    struct Side {
        Net A, B;
        std::vector<double> cross;
        StatVector change, change2;
        Rng rng;
    };
    auto make_side = [&]() {
        Side side{network_of(tiesA, static_cast<const Net*>(nullptr)), network_of(tiesB, static_cast<const Net*>(nullptr)),
                  std::vector<double>(static_cast<std::size_t>(model.counts.nAB()), 0.0),
                  StatVector(static_cast<std::size_t>(model.counts.total()), 0.0),
                  StatVector(static_cast<std::size_t>(model.counts.total()), 0.0), Rng(20270101u)};
        side.A.stats.assign(static_cast<std::size_t>(model.counts.nA()), 0.0);
        side.B.stats.assign(static_cast<std::size_t>(model.counts.nB()), 0.0);
        side.rng.reseed();
        return side;
    };
    Side ahead = make_side(), plain = make_side();
    ASSERT_GT(ahead.A.lists.bytes(), std::size_t{2} << 20) << "a pool past one huge page";
    const SamplerContext<Net> withLookAhead{ahead.A, ahead.B, nullptr, nullptr, ahead.cross, ctx,
                                            ahead.change, ahead.change2, dyadMode, ahead.rng};
    const SamplerContext<Net> without{plain.A, plain.B, nullptr, nullptr, plain.cross, ctx,
                                      plain.change, plain.change2, dyadMode, plain.rng};
    int accepted = 0;
    for (int step = 0; step < 25000; ++step) {
        const int a = step_with_look_ahead(withLookAhead);
        const int b = sampler_toggle_dyad(without, sampler_draw_toggle(without));
        ASSERT_EQ(a, b) << "step " << step;
        ASSERT_EQ(ahead.A.stats, plain.A.stats) << "step " << step;
        ASSERT_EQ(ahead.B.stats, plain.B.stats) << "step " << step;
        ASSERT_EQ(ahead.cross, plain.cross) << "step " << step;
        accepted += a;
        draw_between(ahead.rng, plain.rng, step);
    }
    EXPECT_GT(accepted, 100);
    Rng nextA = ahead.rng, nextB = plain.rng;
    EXPECT_EQ(nextA.next(), nextB.next());
    expect_same_lists(ahead.A, plain.A, "A");
    expect_same_lists(ahead.B, plain.B, "B");
}

TEST(SamplerLookAhead, ChangesNothingOnDigraphsWithHubsEmptyActorsAndTheLastActor) {
    run_both<SparseDigraph>(true, 0);
    run_both<SparseDigraph>(true, 2);
}

TEST(SamplerLookAhead, ChangesNothingOnGraphsWithHubsEmptyActorsAndTheLastActor) {
    run_both<SparseGraph>(false, 0);
    run_both<SparseGraph>(false, 1);
}

// The dense directed step looks one proposal ahead from kDenseLookAheadActors on: the same
// comparison in every dyad mode, with a hub and ties of the last actor.
TEST(SamplerLookAhead, ChangesNothingOnDenseDigraphs) {
    const int n = kDenseLookAheadActors + 100;
    Ties ties;
    {
        Rng rng(5u);
        ties = random_sparse_arcs(rng, n, 0.004);
        for (int k = 1; k < 400; ++k) ties.emplace_back(0, k);
        ties.emplace_back(n - 1, 3);
        ties.emplace_back(3, n - 1);
        std::sort(ties.begin(), ties.end());
        ties.erase(std::unique(ties.begin(), ties.end()), ties.end());
    }
    Digraph permittedA = digraph_create(n, 0), permittedB = digraph_create(n, 0);
    {
        Rng rng(6u);
        for (Digraph* p : {&permittedA, &permittedB})
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (i != j && rng_mod(rng, 3) != 0) digraph_add_arc(*p, i, j);
    }
    for (int dyadMode = 0; dyadMode <= 3; ++dyadMode) {
        Model model = cross_model(true);
        const AttributeData data;
        ParamVector params(static_cast<std::size_t>(model.counts.total()), 0.0);
        param_vector_fill(model, params);
        const StatContext ctx{model, data, params};
        struct Side {
            Digraph A, B;
            std::vector<double> cross;
            StatVector change, change2;
            Rng rng;
        };
        auto make_side = [&]() {
            Side side{digraph_from_arc_list(n, ties, model.counts.nA()), digraph_from_arc_list(n, ties, model.counts.nB()),
                      std::vector<double>(static_cast<std::size_t>(model.counts.nAB()), 0.0),
                      StatVector(static_cast<std::size_t>(model.counts.total()), 0.0),
                      StatVector(static_cast<std::size_t>(model.counts.total()), 0.0), Rng(7u)};
            side.rng.reseed();
            return side;
        };
        Side ahead = make_side(), plain = make_side();
        const Digraph* pa = dyadMode == 3 ? &permittedA : nullptr;
        const Digraph* pb = dyadMode == 3 ? &permittedB : nullptr;
        const SamplerContext<Digraph> withLookAhead{ahead.A, ahead.B, pa, pb, ahead.cross, ctx,
                                                    ahead.change, ahead.change2, dyadMode, ahead.rng};
        const SamplerContext<Digraph> without{plain.A, plain.B, pa, pb, plain.cross, ctx,
                                              plain.change, plain.change2, dyadMode, plain.rng};
        int accepted = 0;
        for (int step = 0; step < 20000; ++step) {
            const int a = digraph_toggle_step(withLookAhead);
            const int b = sampler_toggle_dyad(without, sampler_draw_toggle(without));
            ASSERT_EQ(a, b) << "mode " << dyadMode << ", step " << step;
            ASSERT_EQ(ahead.A.stats, plain.A.stats) << "mode " << dyadMode << ", step " << step;
            ASSERT_EQ(ahead.B.stats, plain.B.stats) << "mode " << dyadMode << ", step " << step;
            ASSERT_EQ(ahead.cross, plain.cross) << "mode " << dyadMode << ", step " << step;
            accepted += a;
            draw_between(ahead.rng, plain.rng, step);
        }
        EXPECT_GT(accepted, 100) << "mode " << dyadMode;
        EXPECT_EQ(ahead.rng.position(), plain.rng.position()) << "mode " << dyadMode;
        EXPECT_EQ(ahead.A.arcCount, plain.A.arcCount) << "mode " << dyadMode;
        for (int v = 0; v < n; ++v)
            for (int w = 0; w < ahead.A.rowWords; ++w)
                ASSERT_EQ(ahead.A.out_row(v)[w], plain.A.out_row(v)[w]) << "mode " << dyadMode << ", actor " << v;
    }
}

}  // namespace
