// The tie/no-tie step against the exact distribution of the model. On networks small
// enough to enumerate (4 actors undirected, 3 directed: 6 dyads a network), the states of
// the dyads the dyad mode lets change are listed, each weighted by exp(theta . z) with z
// recounted from scratch; the chain's mean statistics must equal the exact means within
// 4.5 standard errors (batch means), for dependent models of both kinds, both forms and
// every dyad mode. After the chain, the maintained statistics equal a recount and the tie
// index holds exactly the ties it may take away. The index itself is checked against a
// set under random insertions and removals, through its growth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "core/rng.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/network_access.h"
#include "sampler/tie_no_tie.h"
#include "sampler/tie_steps.h"

namespace {

// The index and a std::set take the same random operations. The set decides which calls reach the
// index, so the index is never given a key it holds already or asked to erase one it lacks; those
// cases are not tested here.
TEST(TieIndex, MatchesASetThroughInsertionsRemovalsAndGrowth) {
    Rng rng(7u);
    TieIndex x;
    // Slot count and shift belong together: 64 slots are 2^6 and 58 is 64 - 6, so a 64-bit value
    // shifted right by 58 lies in 0 to 63. Changing one by hand means changing the other.
    x.slots.assign(64, 0);
    x.shift = 58;
    std::set<std::uint64_t> truth;
    // Keys of both networks, the largest actor indices among them, many colliding homes.
    auto random_key = [&rng] {
        // About one key in five gets the large row offset. The largest row is 0x7ffffe00 + 299 =
        // 0x7fffff2b, which still fits a signed int.
        const int i = rng_uniform_below(rng, 300) + (rng.next() % 5 == 0 ? 0x7ffffe00 : 0);
        const int j = rng_uniform_below(rng, 300);
        return tie_key(rng.next() % 2 == 0, i, j);
    };
    for (int step = 0; step < 200000; ++step) {
        const std::uint64_t key = random_key();
        // Grow to about 20,000 keys, then shrink back to a few.
        const bool add = step < 120000 ? rng.next() % 4 != 0 : rng.next() % 4 == 0;
        // The set's own answer guards each call: insert(...).second is true only for a new key,
        // and erase returns 1 only when the key was there. Both containers therefore change in the
        // same steps.
        if (add && truth.insert(key).second) tie_index_insert(x, key);
        if (!add && truth.erase(key) == 1) tie_index_erase(x, key);
        // A full comparison costs time in the number of keys, so it runs at steps 0, 20011, ...,
        // 180099 and once more after the last step.
        if (step % 20011 == 0 || step == 199999) {
            ASSERT_EQ(x.ties.size(), truth.size()) << "step " << step;
            std::vector<std::uint64_t> held = x.ties;
            // The order of x.ties depends on the history of insertions and removals, while a set
            // iterates in ascending order, so a copy is sorted first. The size assertion above
            // must come before std::equal, which takes its length from held alone and would read
            // past the end of a shorter set.
            std::sort(held.begin(), held.end());
            ASSERT_TRUE(std::equal(held.begin(), held.end(), truth.begin())) << "step " << step;
            for (std::uint64_t k : truth) ASSERT_TRUE(tie_index_contains(x, k));
            for (int k = 0; k < 100; ++k) {
                // A fresh key may be held or not, so both answers are checked. These draws come
                // from the same generator and so shift the later operations, but the fixed seed
                // keeps the whole run repeatable.
                const std::uint64_t other = random_key();
                ASSERT_EQ(tie_index_contains(x, other), truth.count(other) == 1);
            }
        }
    }
    // Without this the test could pass while the table stayed at its first size and growth was
    // never exercised.
    EXPECT_GT(x.slots.size(), 64u);
}

// A key must give back the network, row and column it was made from. The third dyad uses the two
// largest int values, so row and column need 31 bits each, and the network bit has to fit beside
// those 62.
TEST(TieIndex, KeysKeepNetworkRowAndColumn) {
    for (const SamplerDyad d : {SamplerDyad{true, 0, 1}, SamplerDyad{false, 99999, 0}, SamplerDyad{false, 0x7ffffffe, 0x7fffffff}}) {
        const SamplerDyad back = tie_of_key(tie_key(d.inA, d.i, d.j));
        EXPECT_EQ(back.inA, d.inA);
        EXPECT_EQ(back.i, d.i);
        EXPECT_EQ(back.j, d.j);
    }
}

TEST(UniformBelow, EveryValueEquallyOftenForRangesThatDoNotDivideTheDraws) {
    // 3 and 20,000 leave a remainder of 32,768 (a remainder draw favours the low values by
    // a third or doubles them); 40,000 needs two draws.
    for (const std::uint32_t m : {3u, 20000u, 40000u}) {
        Rng rng(11u);
        // At least 40 draws per value and never fewer than 400,000 in total: 400,000 for m = 3,
        // 800,000 for 20,000 and 1,600,000 for 40,000.
        const int draws = 40 * static_cast<int>(m) > 400000 ? 40 * static_cast<int>(m) : 400000;
        std::vector<int> counts(m, 0);
        for (int k = 0; k < draws; ++k) ++counts[static_cast<std::size_t>(rng_uniform_below(rng, m))];
        // The low half against the high half: equal up to sampling noise.
        double low = 0.0;
        // For odd m the low part is the smaller one: m = 3 counts only value 0 and expects a third
        // of the draws. At m = 20,000 the expectation is 400,000 with a tolerance of about 3,160,
        // whereas a remainder draw would put 20,000 / 32,768 of the draws there, about 488,000.
        for (std::uint32_t v = 0; v < m / 2; ++v) low += counts[v];
        const double expected = draws * static_cast<double>(m / 2) / m;
        EXPECT_NEAR(low, expected, 5.0 * std::sqrt(expected)) << "m " << m;
    }
}

TEST(PartnerMoves, TakenForTheModelsThatNeedThem) {
    struct Row {
        const char* name;
        NetworkKind kind;
        int structural;  // an effect included, -1 none
        int family;      // a family included for attribute 0, -1 none
        bool reverse;
    };
    const Row rows[] = {
        {"undirected edges and cross edges", NetworkKind::Undirected, idx(UEff::EdgeAB), -1, false},
        {"directed arcs alone", NetworkKind::Directed, idx(DEff::ArcA), -1, false},
        {"directed cross arcs", NetworkKind::Directed, idx(DEff::ArcAB), -1, false},
        {"reciprocity in A", NetworkKind::Directed, idx(DEff::ReciprocityA), -1, true},
        {"reciprocity in B", NetworkKind::Directed, idx(DEff::ReciprocityB), -1, true},
        {"cross reciprocity", NetworkKind::Directed, idx(DEff::ReciprocityABB), -1, true},
        {"matching reciprocity", NetworkKind::Directed, -1, idx(DFam::MatchingReciprocityA), true},
        {"mutual sum", NetworkKind::Directed, -1, idx(DFam::MutualSumB), true},
        {"sender", NetworkKind::Directed, -1, idx(DFam::SenderA), false},
    };
    // Each row starts from a reset model, so the one effect or family it includes is the only
    // thing that can ask for reverse-dyad moves.
    for (const Row& r : rows) {
        Model model = model_reset(r.kind);
        if (r.structural >= 0) model.structural[static_cast<std::size_t>(r.structural)].slot = 0;
        if (r.family >= 0) {
            // The family vectors get a single entry, for attribute 0. Its value is 0.0 and the
            // reciprocity families are still expected to ask for reverse moves, so inclusion
            // decides and not the size of the parameter.
            model.families[static_cast<std::size_t>(r.family)].include = {1};
            model.families[static_cast<std::size_t>(r.family)].value = {0.0};
        }
        EXPECT_EQ(tie_no_tie_reverse_moves(model), r.reverse) << r.name;
    }
    EXPECT_TRUE(tie_no_tie_cross_moves(1));
    EXPECT_TRUE(tie_no_tie_cross_moves(2));
    EXPECT_FALSE(tie_no_tie_cross_moves(0));
}

// ---- The exact distribution ------------------------------------------------------------

struct ExactCase {
    const char* name;
    bool directed;
    bool sparse;
    // 0 lets both networks change, 1 only B, 2 only A, and 3 only the dyads listed in the
    // permitted networks.
    int dyadMode;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

template <typename E>
void include(Model& model, E e, Block block, double value) {
    // The slot is the effect's position among the statistics of its block, taken from the running
    // count, so the order of the calls fixes the layout. In the directed model ArcA, ReciprocityA,
    // InStar2A and ATTA get slots 0 to 3 of block A, while ArcB and ArcAB each get slot 0 of their
    // own block.
    StructuralEffect& eff = model[e];
    eff.slot = model.counts.block(block).s++;
    eff.value = value;
    eff.lambda = 2.0f;
}

// Dependent models: stars, triangles, reciprocity and the cross-network tie effect.
Model exact_model(bool directed) {
    Model model = model_reset(directed ? NetworkKind::Directed : NetworkKind::Undirected);
    // The cross effect is the only term that couples the two networks. With it, the ties of a
    // network held fixed in modes 1 and 2 still change the distribution of the other one.
    if (directed) {
        include(model, DEff::ArcA, Block::A, -1.2);
        include(model, DEff::ReciprocityA, Block::A, 1.5);
        include(model, DEff::InStar2A, Block::A, 0.4);
        include(model, DEff::ATTA, Block::A, 0.3);
        include(model, DEff::ArcB, Block::B, -0.7);
        include(model, DEff::ArcAB, Block::AB, 1.1);
    } else {
        include(model, UEff::EdgeA, Block::A, -1.5);
        include(model, UEff::Star2A, Block::A, 0.3);
        include(model, UEff::TriangleA, Block::A, 0.8);
        include(model, UEff::EdgeB, Block::B, -0.4);
        include(model, UEff::EdgeAB, Block::AB, 1.3);
    }
    return model;
}

struct Dyad {
    bool inA;
    int i;
    int j;
};

// The dyads of each network (i < j when undirected).
std::vector<Dyad> all_dyads(bool directed, int n, bool inA) {
    // The order is by row, then column, and is the same for both networks, so position k names the
    // same pair of actors in A and in B. For three actors directed it is 01, 02, 10, 12, 20, 21;
    // for four undirected it is 01, 02, 03, 12, 13, 23.
    std::vector<Dyad> d;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && (directed || i < j)) d.push_back({inA, i, j});
    return d;
}

template <typename Net>
Net make_net(int n, int stats);
template <>
Digraph make_net<Digraph>(int n, int stats) { return digraph_create(n, stats); }
template <>
Graph make_net<Graph>(int n, int stats) { return graph_create(n, stats); }
template <>
SparseDigraph make_net<SparseDigraph>(int n, int stats) {
    // The sparse constructors take a count mode where the dense ones take the number of
    // statistics, so the statistics are sized separately afterwards.
    SparseDigraph g = sparse_digraph_create(n, SparseCounts::OnDemand);
    g.stats.assign(static_cast<std::size_t>(stats), 0.0);
    return g;
}
template <>
SparseGraph make_net<SparseGraph>(int n, int stats) {
    SparseGraph g = sparse_graph_create(n, SparseCounts::OnDemand);
    g.stats.assign(static_cast<std::size_t>(stats), 0.0);
    return g;
}

template <typename Net>
constexpr bool kDirected = std::is_same_v<Net, Digraph> || std::is_same_v<Net, SparseDigraph>;

// The statistics of the pair, recounted: A's block, B's block, the cross block.
template <typename Net>
std::vector<double> recount(const StatContext& ctx, Net A, Net B) {
    // A and B arrive by value, so the counting functions write into the statistics of copies. The
    // caller's maintained statistics stay as they are and can be compared with the result.
    std::vector<double> cross(static_cast<std::size_t>(ctx.model.counts.nAB()), 0.0);
    if constexpr (kDirected<Net>) {
        digraph_structural_stats(ctx, A, B);
        digraph_cross_structural_stats(ctx, A, B, cross);
    } else {
        graph_structural_stats(ctx, A, B);
        graph_cross_structural_stats(ctx, A, B, cross);
    }
    // The order A, B, cross has to match the parameter vector, because the enumeration multiplies
    // params[k] by z[k].
    std::vector<double> z(A.stats.begin(), A.stats.begin() + ctx.model.counts.nA());
    z.insert(z.end(), B.stats.begin(), B.stats.begin() + ctx.model.counts.nB());
    z.insert(z.end(), cross.begin(), cross.end());
    return z;
}

template <typename Net>
void run_exact_case(const ExactCase& c) {
    // Both sizes give six dyads a network: 3 * 2 ordered pairs or 4 * 3 / 2 unordered ones. With
    // both networks free that makes 12 dyads and 4,096 states, still quick to enumerate.
    const int n = c.directed ? 3 : 4;
    Model model = exact_model(c.directed);
    const AttributeData data;
    ParamVector params(static_cast<std::size_t>(model.counts.total()), 0.0);
    param_vector_fill(model, params);
    const StatContext ctx{model, data, params};
    const int p = model.counts.total();
    const int nA = model.counts.nA(), nB = model.counts.nB();

    // The start: a few ties in both networks; mode 3 permits some dyads of each, so that
    // ties outside them (held fixed) shape the distribution too.
    Net A = make_net<Net>(n, nA), B = make_net<Net>(n, nB);
    Net permittedA = make_net<Net>(n, 0), permittedB = make_net<Net>(n, 0);
    const std::vector<Dyad> dyadsA = all_dyads(c.directed, n, true), dyadsB = all_dyads(c.directed, n, false);
    // With k from 0 to 5, A starts with ties at 0 and 3 and B at 1, 3 and 5. Mode 3 permits 0, 2,
    // 3, 4 in A and 0, 1, 3, 4 in B, so B's tie at 5 is the one that stays fixed outside the
    // permitted dyads.
    for (std::size_t k = 0; k < dyadsA.size(); ++k) {
        if (k % 3 == 0) sampler_add_tie(A, dyadsA[k].i, dyadsA[k].j);
        if (k % 2 == 1) sampler_add_tie(B, dyadsB[k].i, dyadsB[k].j);
        if (k % 4 != 1) sampler_add_tie(permittedA, dyadsA[k].i, dyadsA[k].j);
        if (k % 3 != 2) sampler_add_tie(permittedB, dyadsB[k].i, dyadsB[k].j);
    }
    // The position of a dyad in this list is its bit in the state number below. The list holds 12
    // dyads in mode 0, 6 in modes 1 and 2, and 8 in mode 3.
    std::vector<Dyad> free;
    for (const std::vector<Dyad>* list : {&dyadsA, &dyadsB}) {
        for (const Dyad& d : *list) {
            if (c.dyadMode == 1 && d.inA) continue;
            if (c.dyadMode == 2 && !d.inA) continue;
            if (c.dyadMode == 3 && !(d.inA ? permittedA : permittedB).has(d.i, d.j)) continue;
            free.push_back(d);
        }
    }

    // The exact means over the 2^F states of the free dyads (dense networks for the count).
    using Dense = std::conditional_t<kDirected<Net>, Digraph, Graph>;
    std::vector<double> exact(static_cast<std::size_t>(p), 0.0);
    double total = 0.0;
    for (std::uint32_t state = 0; state < (1u << free.size()); ++state) {
        Dense a = make_net<Dense>(n, nA), b = make_net<Dense>(n, nB);
        for (const std::vector<Dyad>* list : {&dyadsA, &dyadsB}) {
            for (const Dyad& d : *list) {
                // A free dyad reads its bit of the state; any other keeps what the starting
                // networks have. This relies on A and B still being in their starting state, so
                // the enumeration comes before the chain.
                const auto at = std::find_if(free.begin(), free.end(),
                                             [&](const Dyad& f) { return f.inA == d.inA && f.i == d.i && f.j == d.j; });
                const bool tie = at != free.end() ? ((state >> (at - free.begin())) & 1u) != 0
                                                  : (d.inA ? A : B).has(d.i, d.j);
                if (tie) sampler_add_tie(d.inA ? a : b, d.i, d.j);
            }
        }
        const std::vector<double> z = recount<Dense>(ctx, a, b);
        double sum = 0.0;
        for (int k = 0; k < p; ++k) sum += params[static_cast<std::size_t>(k)] * z[static_cast<std::size_t>(k)];
        const double w = std::exp(sum);
        total += w;
        for (int k = 0; k < p; ++k) exact[static_cast<std::size_t>(k)] += w * z[static_cast<std::size_t>(k)];
    }
    // The sums were weighted by exp(theta . z) without a normalising constant; total is that
    // constant, so dividing by it turns them into means.
    for (double& v : exact) v /= total;

    // The chain.
    const std::vector<double> start = recount<Net>(ctx, A, B);
    // The chain carries its statistics forward from step to step, so they must begin at the true
    // counts of the starting ties. A wrong start would shift the means and fail the recount at the
    // end.
    std::copy(start.begin(), start.begin() + nA, A.stats.begin());
    std::copy(start.begin() + nA, start.begin() + nA + nB, B.stats.begin());
    std::vector<double> cross(start.begin() + nA + nB, start.end());
    StatVector change(static_cast<std::size_t>(p), 0.0), change2 = change;
    Rng rng(20270102u);
    rng.reseed();
    SamplerContext<Net> s{A,     B,      c.dyadMode == 3 ? &permittedA : nullptr, c.dyadMode == 3 ? &permittedB : nullptr,
                          cross, ctx,    change,
                          change2, c.dyadMode, rng};
    // The index is built from the context after the starting ties are in place, and attached
    // before the first step.
    TieIndex index = tie_index_make(s);
    s.ties = &index;
    // The model's cross effect makes cross-network moves in every mode (from the fixed
    // network's ties in modes 1 and 2), and the directed model's reciprocity reverse-dyad
    // moves.
    EXPECT_TRUE(index.crossMoves);
    // Mode 3 expects no fixed ties in the index, although B's tie at position 5 is held fixed
    // there.
    EXPECT_EQ(index.fixedTies.empty(), c.dyadMode != 1 && c.dyadMode != 2);
    EXPECT_EQ(index.reverseMoves, c.directed);
    const SamplerStep<Net> step = tie_no_tie_step_of<Net>();
    constexpr int kBatches = 50;
    constexpr int kPerBatch = 40000;
    // One row of p sums per batch, laid out as in recount: statistic k of batch b is at b * p + k.
    // With p = 6, statistic 4 of batch 2 is at 16.
    std::vector<double> batch(static_cast<std::size_t>(kBatches * p), 0.0);
    for (int b = 0; b < kBatches; ++b) {
        for (int t = 0; t < kPerBatch; ++t) {
            // The statistics are added after every step, whether or not the proposal was accepted.
            // A state the chain stays in must count again for each step, or the means would not be
            // those of the model.
            step(s);
            for (int k = 0; k < nA; ++k) batch[static_cast<std::size_t>(b * p + k)] += A.stats[static_cast<std::size_t>(k)];
            for (int k = 0; k < nB; ++k) batch[static_cast<std::size_t>(b * p + nA + k)] += B.stats[static_cast<std::size_t>(k)];
            for (int k = 0; k < p - nA - nB; ++k) batch[static_cast<std::size_t>(b * p + nA + nB + k)] += cross[static_cast<std::size_t>(k)];
        }
    }
    for (int k = 0; k < p; ++k) {
        double mean = 0.0, ss = 0.0;
        for (int b = 0; b < kBatches; ++b) mean += batch[static_cast<std::size_t>(b * p + k)] / kPerBatch;
        mean /= kBatches;
        for (int b = 0; b < kBatches; ++b) {
            const double d = batch[static_cast<std::size_t>(b * p + k)] / kPerBatch - mean;
            ss += d * d;
        }
        // Successive states are correlated, so a variance taken over single steps would understate
        // the error. The spread of the 50 means of 40,000 steps each gives the standard error of
        // the overall mean.
        const double se = std::sqrt(ss / (kBatches - 1) / kBatches);
        // The 1e-9 matters where a statistic cannot move: in mode 1 A is fixed, its statistics are
        // constant and the standard error is about zero, yet the enumerated mean may differ by
        // rounding.
        EXPECT_NEAR(mean, exact[static_cast<std::size_t>(k)], 4.5 * se + 1e-9)
            << "statistic " << k << ": exact " << exact[static_cast<std::size_t>(k)] << ", standard error " << se;
    }

    // The maintained statistics and the index after the chain.
    const std::vector<double> z = recount<Net>(ctx, A, B);
    for (int k = 0; k < nA; ++k) EXPECT_DOUBLE_EQ(A.stats[static_cast<std::size_t>(k)], z[static_cast<std::size_t>(k)]);
    for (int k = 0; k < nB; ++k) EXPECT_DOUBLE_EQ(B.stats[static_cast<std::size_t>(k)], z[static_cast<std::size_t>(nA + k)]);
    for (int k = 0; k < p - nA - nB; ++k) EXPECT_DOUBLE_EQ(cross[static_cast<std::size_t>(k)], z[static_cast<std::size_t>(nA + nB + k)]);
    // A new index built from the final networks is the reference. The order of the ties depends on
    // the chain's history, so both lists are sorted before they are compared.
    const TieIndex fresh = tie_index_make(s);
    std::vector<std::uint64_t> held = index.ties, expected = fresh.ties;
    std::sort(held.begin(), held.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(held, expected);
    EXPECT_EQ(index.dyads, static_cast<double>(free.size()));
}

class TieNoTieExact : public testing::TestWithParam<ExactCase> {};

TEST_P(TieNoTieExact, SampledMeansEqualTheEnumeratedDistribution) {
    const ExactCase& c = GetParam();
    // The network type is a template argument and must be known at compile time, so the two
    // run-time flags choose among four instantiations.
    if (c.directed) {
        if (c.sparse) {
            run_exact_case<SparseDigraph>(c);
        } else {
            run_exact_case<Digraph>(c);
        }
    } else {
        if (c.sparse) {
            run_exact_case<SparseGraph>(c);
        } else {
            run_exact_case<Graph>(c);
        }
    }
}

std::vector<ExactCase> exact_cases() {
    // Indexed by directed, sparse and dyad mode, in that order; the loops below depend on it. A
    // name in the wrong place would label a case as something it does not run.
    static const char* names[2][2][4] = {
        {{"UndirectedDenseBoth", "UndirectedDenseBOnly", "UndirectedDenseAOnly", "UndirectedDensePermitted"},
         {"UndirectedSparseBoth", "UndirectedSparseBOnly", "UndirectedSparseAOnly", "UndirectedSparsePermitted"}},
        {{"DirectedDenseBoth", "DirectedDenseBOnly", "DirectedDenseAOnly", "DirectedDensePermitted"},
         {"DirectedSparseBoth", "DirectedSparseBOnly", "DirectedSparseAOnly", "DirectedSparsePermitted"}}};
    std::vector<ExactCase> cases;
    for (int directed = 0; directed < 2; ++directed)
        for (int sparse = 0; sparse < 2; ++sparse)
            for (int mode = 0; mode < 4; ++mode) cases.push_back({names[directed][sparse][mode], directed == 1, sparse == 1, mode});
    return cases;
}

// The names become part of the test names, so they must be unique and contain only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(KindsFormsAndModes, TieNoTieExact, testing::ValuesIn(exact_cases()),
                         [](const testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

}  // namespace
