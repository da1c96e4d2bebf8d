// The undirected sampler: maintained statistics and counts against recounts after many
// steps in every variant and dyad mode, what each mode may change, the edge count of the
// swap, acceptance at the extremes, rejected steps, and the dead-draw check.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "changestats/graph_test_support.h"
#include "sampler/chains.h"
#include "sampler/graph_sampler.h"

namespace {

using namespace graph_test;

// Everything a sampler step works on, owned in one place. The statistic context refers to
// the members, so a chain stays where it was made.
struct Chain {
    // The constructor moves its arguments into data and model first, since the parameters, vector
    // lengths and context are all derived from them.
    AttributeData data;
    Model model;
    ParamVector params;
    Graph A;
    Graph B;
    std::optional<Graph> permittedA;
    std::optional<Graph> permittedB;
    // Statistics that involve both networks. Those of a single network sit in that network's own
    // stats vector.
    std::vector<double> cross;
    // Work space handed to the sampler through ctx(). Both change vectors are as long as the whole
    // parameter vector.
    StatVector change;
    StatVector change2;
    Rng rng;
    std::unique_ptr<StatContext> statCtx;
    // Mode 0 may change either network, 1 leaves A as it is, 2 leaves B as it is, and 3 confines
    // changes to the permitted dyads.
    int dyadMode = 0;

    // A copy would carry a context that still refers to the members of the first chain. Deleting
    // the copy also leaves the struct without an implicit move, which is why random_chain hands
    // out a unique_ptr.
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    Chain(AttributeData d, Model m, Graph a, Graph b, int mode) : data(std::move(d)), model(std::move(m)) {
        // The parameters are read from the model once, here, so a value must be set in the model
        // before the chain is made from it.
        params = model_params(model);
        A = std::move(a);
        B = std::move(b);
        // The sampler keeps one running value per statistic, so each network's vector is brought
        // to the length the model asks for, whatever length it arrived with.
        A.stats.resize(model.counts.nA(), 0.0);
        B.stats.resize(model.counts.nB(), 0.0);
        cross.assign(static_cast<std::size_t>(model.counts.nAB()), 0.0);
        change.assign(static_cast<std::size_t>(model.counts.total()), 0.0);
        change2 = change;
        statCtx = std::make_unique<StatContext>(StatContext{model, data, params});
        dyadMode = mode;
        // The steps draw from this generator, not from the one that made the networks, so a
        // chain's run is repeatable from its starting state.
        rng.seed(12345);
    }

    // The permitted pointers are fixed when this is called, null where no network was set. Set
    // permittedA and permittedB first and call this afterwards; the context then works directly on
    // the chain's own networks and vectors.
    SamplerContext<Graph> ctx() {
        return SamplerContext<Graph>{A,     B,       permittedA ? &*permittedA : nullptr,
                                     permittedB ? &*permittedB : nullptr,
                                     cross, *statCtx, change, change2, dyadMode, rng};
    }

    // The statistics counted from scratch into the maintained vectors, as a run starts.
    void recount() {
        const ModelCounts& c = model.counts;
        // The result is laid out as A's statistics, B's, then the cross ones. With 3 for A and 2
        // for B, the cross part starts at index 5.
        const std::vector<double> all = whole_stats(*statCtx, A, B);
        cross.assign(all.begin() + c.nA() + c.nB(), all.end());
    }
    // Maintained statistics in parameter-vector layout.
    std::vector<double> maintained() const {
        // The same order as whole_stats returns, so the two vectors can be compared position by
        // position.
        std::vector<double> all(A.stats.begin(), A.stats.begin() + model.counts.nA());
        all.insert(all.end(), B.stats.begin(), B.stats.begin() + model.counts.nB());
        all.insert(all.end(), cross.begin(), cross.end());
        return all;
    }
};

// Everything random comes from the caller's generator, so one seed fixes the whole chain. scale
// sets the strength of the parameters: 0 makes them all zero, and large values make most proposals
// fail.
std::unique_ptr<Chain> random_chain(Rng& rng, int n, int mode, double scale) {
    const AttributeShape shape;
    AttributeData data = random_attributes(rng, n, shape);
    Model model = random_model(rng, shape, ModelOptions{1.0, scale});
    Graph a = random_graph(rng, n, uniform(rng, 0.05, 0.6), 0);
    Graph b = random_graph(rng, n, uniform(rng, 0.05, 0.6), 0);
    auto chain = std::make_unique<Chain>(std::move(data), std::move(model), std::move(a), std::move(b), mode);
    // Drawn independently of A and B, so the permitted dyads can include both held and free ones.
    if (mode == 3) {
        chain->permittedA = random_graph(rng, n, 0.5, 0);
        chain->permittedB = random_graph(rng, n, 0.5, 0);
    }
    // The steps only update the statistics, so they must be right before the first one.
    chain->recount();
    return chain;
}

// Compares the counts the steps update with those of a network built afresh from the same edges.
// The statistics themselves are left to the caller.
void expect_same_counts(const Graph& g, const Graph& fresh, const char* which) {
    EXPECT_EQ(g.edgeCount, fresh.edgeCount) << which;
    EXPECT_EQ(g.degree, fresh.degree) << which;
    EXPECT_EQ(g.degreeDist, fresh.degreeDist) << which;
    // Comparing inside EXPECT_TRUE keeps a failure to this message instead of a print of the whole
    // container.
    EXPECT_TRUE(g.sharedPartners == fresh.sharedPartners) << which << ": shared partners differ from a rebuild";
}

// Whether every dyad where the networks differ is an edge of `permitted`.
bool changes_within(const Graph& before, const Graph& after, const Graph& permitted) {
    // The networks are undirected, so looking at i < j visits each dyad once.
    for (int i = 0; i < before.n; ++i)
        for (int j = i + 1; j < before.n; ++j)
            if (before.has(i, j) != after.has(i, j) && !permitted.has(i, j)) return false;
    return true;
}

struct ChainCase {
    SamplerVariant variant;
    int mode;
};

// GoogleTest finds this by name and uses it to print the parameter in failure messages.
void PrintTo(const ChainCase& c, std::ostream* os) {
    *os << (c.variant == SamplerVariant::Swap ? "swap" : "toggle") << " mode " << c.mode;
}

// Test names may hold only letters, digits and underscores, hence "SwapMode3" here rather than the
// spaced form that PrintTo writes.
std::string case_name(const ::testing::TestParamInfo<ChainCase>& info) {
    return std::string(info.param.variant == SamplerVariant::Swap ? "Swap" : "Toggle") + "Mode" +
           std::to_string(info.param.mode);
}

// Both tests on this fixture run once for each of the eight cases listed below.
class GraphSamplerChain : public ::testing::TestWithParam<ChainCase> {};

// After tens of thousands of steps the maintained statistics equal a recount and the
// maintained counts equal a rebuild; the modes and the swap keep what they must keep.
TEST_P(GraphSamplerChain, MaintainedStatisticsEqualRecount) {
    const ChainCase& c = GetParam();
    Rng rng;
    rng.seed(900 + 10 * c.mode + (c.variant == SamplerVariant::Swap));
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        auto owned = random_chain(rng, 8 + rng_mod(rng, 25), c.mode, 0.05);
        Chain& chain = *owned;
        const Graph startA = chain.A;
        const Graph startB = chain.B;
        const SamplerContext<Graph> s = chain.ctx();
        graph_sampler_check(s, c.variant);
        long long accepted = 0;
        for (int step = 0; step < 20000; ++step) accepted += graph_sampler_step(s, c.variant);
        EXPECT_GT(accepted, 20);  // the chain moves

        const std::vector<double> kept = chain.maintained();
        const std::vector<bool> loose = loose_positions(chain.model);
        Graph freshA = rebuild(chain.A);
        Graph freshB = rebuild(chain.B);
        expect_same_counts(chain.A, freshA, "A");
        expect_same_counts(chain.B, freshB, "B");
        const std::vector<double> counted = whole_stats(*chain.statCtx, freshA, freshB);
        for (std::size_t p = 0; p < kept.size(); ++p) {
            const double scale = std::max(1.0, std::fabs(counted[p]));
            // A loose position drifts by about 1e-7 of a change at each accepted step.
            EXPECT_NEAR(kept[p], counted[p], (loose[p] ? 1e-4 : 1e-9) * scale) << "position " << p;
        }
        if (c.mode == 1) {
            EXPECT_EQ(chain.A.adj, startA.adj) << "mode 1 changed A";
        }
        if (c.mode == 2) {
            EXPECT_EQ(chain.B.adj, startB.adj) << "mode 2 changed B";
        }
        if (c.mode == 3) {
            EXPECT_TRUE(changes_within(startA, chain.A, *chain.permittedA));
            EXPECT_TRUE(changes_within(startB, chain.B, *chain.permittedB));
        }
        if (c.variant == SamplerVariant::Swap) {
            EXPECT_EQ(chain.A.edgeCount, startA.edgeCount);
            EXPECT_EQ(chain.B.edgeCount, startB.edgeCount);
        }
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(AllVariantsAndModes, GraphSamplerChain,
                         ::testing::Values(ChainCase{SamplerVariant::Toggle, 0}, ChainCase{SamplerVariant::Toggle, 1},
                                           ChainCase{SamplerVariant::Toggle, 2}, ChainCase{SamplerVariant::Toggle, 3},
                                           ChainCase{SamplerVariant::Swap, 0}, ChainCase{SamplerVariant::Swap, 1},
                                           ChainCase{SamplerVariant::Swap, 2}, ChainCase{SamplerVariant::Swap, 3}),
                         case_name);

// Exact equality, also for the floating-point statistics. Adding a change and subtracting it again
// could alter the last bits and would be caught here.
bool same_state(const Graph& a, const Graph& b) {
    return a.edgeCount == b.edgeCount && a.adj == b.adj && a.degree == b.degree && a.degreeDist == b.degreeDist &&
           a.sharedPartners == b.sharedPartners && a.stats == b.stats;
}

// A rejected step, toggle or swap, leaves networks, counts and statistics exactly as they
// were; strong parameters make most steps rejections.
TEST_P(GraphSamplerChain, RejectedStepChangesNothing) {
    const ChainCase& c = GetParam();
    Rng rng;
    // The variant is not part of the seed, so toggle and swap start from the same chain in a given
    // mode.
    rng.seed(31 + c.mode);
    auto owned = random_chain(rng, 14, c.mode, 3.0);
    Chain& chain = *owned;
    const SamplerContext<Graph> s = chain.ctx();
    graph_sampler_check(s, c.variant);
    int rejected = 0;
    for (int step = 0; step < 2000; ++step) {
        // The state is copied before each step because accepted steps move it on; a rejected step
        // is compared with the state just before it.
        const Graph a = chain.A;
        const Graph b = chain.B;
        const std::vector<double> cross = chain.cross;
        if (graph_sampler_step(s, c.variant) == 1) continue;
        ++rejected;
        ASSERT_TRUE(same_state(chain.A, a)) << "step " << step;
        ASSERT_TRUE(same_state(chain.B, b)) << "step " << step;
        ASSERT_EQ(chain.cross, cross) << "step " << step;
    }
    EXPECT_GT(rejected, 100);
}

// Every effect in the model with value 0: every proposal is accepted. The toggle flips the drawn dyad,
// the swap moves one edge.
TEST(GraphSamplerExtremes, ZeroParametersAcceptEverything) {
    for (SamplerVariant variant : {SamplerVariant::Toggle, SamplerVariant::Swap}) {
        Rng rng;
        rng.seed(8);
        auto owned = random_chain(rng, 15, 0, 0.0);
        Chain& chain = *owned;
        const SamplerContext<Graph> s = chain.ctx();
        for (int step = 0; step < 3000; ++step) {
            const Graph a = chain.A;
            const Graph b = chain.B;
            ASSERT_EQ(graph_sampler_step(s, variant), 1) << "step " << step;
            // Counts differing dyads over both networks together, so a toggle that also touched
            // the other network would show up as 2.
            int flipped = 0;
            for (int i = 0; i < a.n; ++i) {
                for (int j = i + 1; j < a.n; ++j) {
                    flipped += a.has(i, j) != chain.A.has(i, j);
                    flipped += b.has(i, j) != chain.B.has(i, j);
                }
            }
            // A swap gives 2, one dyad losing its edge and another gaining one.
            ASSERT_EQ(flipped, variant == SamplerVariant::Swap ? 2 : 1) << "step " << step;
        }
    }
}

// EdgeA strongly negative, nothing else: in A removals are always accepted and additions
// only when the uniform draw is exactly 0.
TEST(GraphSamplerExtremes, VeryNegativeEdgeParameterEmptiesA) {
    SmallWorld w(20, {}, {}, {UEff::EdgeA});
    // Must come before the chain is made, since the constructor copies the model and reads its
    // parameters.
    w.model[UEff::EdgeA].value = -50.0;
    Rng rng;
    rng.seed(4);
    // Mode 2 leaves the empty B alone, so every proposal falls on one of A's 190 dyads. At density
    // 0.5 about 95 of them start as edges, and 20000 steps propose each dyad about 105 times.
    Chain chain(w.data, w.model, random_graph(rng, 20, 0.5, 0), graph_create(20, 0), 2);
    chain.recount();
    const SamplerContext<Graph> s = chain.ctx();
    int additions = 0;
    int accepted = 0;
    int removals = 0;
    for (int step = 0; step < 20000; ++step) {
        const int before = chain.A.edgeCount;
        const int result = graph_toggle_step(s);
        if (chain.A.edgeCount < before) ++removals;
        if (result == 1 && chain.A.edgeCount > before) ++accepted;
        // Removals always succeed here, so a step that did not lower the edge count had proposed
        // an addition, accepted or not.
        if (chain.A.edgeCount >= before) ++additions;
    }
    EXPECT_GT(removals, 80);
    EXPECT_LT(accepted, 5) << "of " << additions << " additions";
    EXPECT_LE(chain.A.edgeCount, 2);
    // EdgeA is the model's only effect, so it holds position 0 and must equal the edge count
    // exactly.
    EXPECT_EQ(chain.A.stats[0], chain.A.edgeCount);
}

// --------------------------------------------------------------------------------------
// The dead-draw check

struct CheckCase {
    const char* name;
    int n;
    int mode;
    SamplerVariant variant;
    Edges a;
    Edges b;
    std::optional<Edges> permittedA;  // mode 3
    std::optional<Edges> permittedB;
    const char* error;                // a piece of the message, or null when the check passes
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class GraphSamplerCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(GraphSamplerCheck, ThrowsOnlyWhenNoDrawCanSucceed) {
    const CheckCase& c = GetParam();
    SmallWorld w(std::max(c.n, 0), {}, {}, {UEff::EdgeA, UEff::EdgeB});
    Chain chain(w.data, w.model, graph_from_edges(c.n, c.a, 1), graph_from_edges(c.n, c.b, 1), c.mode);
    // An unset optional and an empty edge list are different cases: the first leaves the pointer
    // null, the second gives a network that permits no dyad. The check has a separate message for
    // each.
    if (c.permittedA) chain.permittedA = graph_from_edges(c.n, *c.permittedA, 0);
    if (c.permittedB) chain.permittedB = graph_from_edges(c.n, *c.permittedB, 0);
    const SamplerContext<Graph> s = chain.ctx();
    if (c.error == nullptr) {
        EXPECT_NO_THROW(graph_sampler_check(s, c.variant));
        // A configuration the check lets through does not hang.
        for (int step = 0; step < 200; ++step) graph_sampler_step(s, c.variant);
        return;
    }
    // A try block rather than EXPECT_THROW, because the message is examined too. An exception of
    // another type escapes and fails the test.
    try {
        graph_sampler_check(s, c.variant);
        ADD_FAILURE() << "no error";
    } catch (const RunError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(c.error), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
    }
}

constexpr SamplerVariant T = SamplerVariant::Toggle;
constexpr SamplerVariant S = SamplerVariant::Swap;
// Complete among 3 actors, but only 3 of the 6 dyads among 4, where a swap in it is possible.
const Edges kTriangle = {{0, 1}, {1, 2}, {0, 2}};

// In mode 2 a movable B does not rescue an empty A, nor in mode 1 a movable A an empty B, while in
// mode 0 one movable network is enough. Two actors have a single dyad per network, so each network
// is either empty or complete and no swap exists.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphSamplerCheck,
    ::testing::Values(
        CheckCase{"OneActor", 1, 0, T, {}, {}, {}, {}, "actorCount is 1"},
        CheckCase{"NoActors", 0, 2, T, {}, {}, {}, {}, "actorCount is 0"},
        CheckCase{"TwoActors", 2, 0, T, {}, {}, {}, {}, nullptr},
        CheckCase{"ModeAboveRange", 4, 4, T, {}, {}, {}, {}, "dyadMode is 4"},
        CheckCase{"ModeBelowRange", 4, -1, S, {{0, 1}}, {}, {}, {}, "dyadMode is -1"},
        CheckCase{"Mode3WithoutPermitted", 4, 3, T, {}, {}, {}, {}, "were not given"},
        CheckCase{"Mode3EmptyPermitted", 4, 3, T, {}, {}, Edges{}, Edges{}, "neither permitted-dyad network"},
        CheckCase{"Mode3OnePermittedInA", 4, 3, T, {}, {}, Edges{{1, 3}}, Edges{}, nullptr},
        CheckCase{"SwapEmptyA", 4, 2, S, {}, kTriangle, {}, {}, "network A is empty or complete"},
        CheckCase{"SwapCompleteA", 3, 2, S, kTriangle, {}, {}, {}, "network A is empty or complete"},
        CheckCase{"SwapOneEdgeA", 3, 2, S, {{0, 1}}, {}, {}, {}, nullptr},
        CheckCase{"SwapEmptyB", 4, 1, S, kTriangle, {}, {}, {}, "network B is empty or complete"},
        CheckCase{"SwapBothEmpty", 4, 0, S, {}, {}, {}, {}, "networks A and B are"},
        CheckCase{"SwapOnlyBMovable", 4, 0, S, {}, {{2, 3}}, {}, {}, nullptr},
        CheckCase{"SwapTwoActorsOneEdge", 2, 0, S, {{0, 1}}, {}, {}, {}, "networks A and B are"},
        // In mode 3 a swap needs an edge and a free dyad among the permitted ones.
        CheckCase{"SwapPermittedAllHeld", 4, 3, S, {{0, 1}, {2, 3}}, {{0, 2}}, Edges{{0, 1}, {2, 3}},
                  Edges{{0, 2}}, "within the permitted dyads"},
        CheckCase{"SwapPermittedAllFree", 4, 3, S, {{0, 1}}, {}, Edges{{1, 2}, {2, 3}}, Edges{{0, 3}},
                  "within the permitted dyads"},
        CheckCase{"SwapPermittedOneFree", 4, 3, S, {{0, 1}}, {}, Edges{{0, 1}, {2, 3}}, Edges{}, nullptr}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// An executor that makes and runs only the chains of one parity, as a rank of a job
// spread over two places does.
class HalfExecutor final : public ChainExecutor {
public:
    explicit HalfExecutor(int parity) : parity_(parity) {}
    int threads() const override { return 1; }
    bool owns(int chain) const override { return chain % 2 == parity_; }
    void run(int chains, const ChainWork& work, std::vector<ChainOutput>& outputs) override {
        outputs.resize(static_cast<std::size_t>(chains));
        for (int c = 0; c < chains; ++c) {
            if (owns(c)) work(c, outputs[static_cast<std::size_t>(c)]);
        }
    }

private:
    int parity_;
};

// The chains' copies, made on the threads of the executor's round: every chain made here
// holds chain 0's networks, statistics and vectors in storage of its own; the work done
// alongside runs once on every executor, whether chain 0 is made here or not, and chain 0
// is as it was.
TEST(ChainSetCopies, EveryChainMadeHereStartsAsChainZeroAndTheWorkAlongsideRunsOnce) {
    Rng rng;
    rng.seed(31);
    auto owned = random_chain(rng, 23, 0, 0.05);
    Chain& chain = *owned;
    const SamplerContext<Graph> first = chain.ctx();
    ThreadChainPool one(1), three(3), eight(8);
    HalfExecutor even(0), odd(1);
    for (ChainExecutor* executor : std::vector<ChainExecutor*>{nullptr, &one, &three, &eight, &even, &odd}) {
        for (int count : {1, 2, 7}) {
            int calls = 0;
            ChainSet<Graph> chains(first, ChainSettings{count, executor}, [&] { ++calls; });
            EXPECT_EQ(calls, 1) << count << " chains";
            ASSERT_EQ(chains.size(), count);
            for (int c = 1; c < count; ++c) {
                if (executor != nullptr && !executor->owns(c)) continue;
                const SamplerContext<Graph>& copy = chains[c];
                EXPECT_NE(&copy.A, &first.A);
                EXPECT_NE(copy.cross.data(), first.cross.data());
                EXPECT_EQ(copy.A.edgeCount, first.A.edgeCount) << "chain " << c;
                EXPECT_EQ(copy.A.degree, first.A.degree) << "chain " << c;
                EXPECT_EQ(copy.B.degree, first.B.degree) << "chain " << c;
                EXPECT_EQ(copy.A.stats, first.A.stats) << "chain " << c;
                EXPECT_EQ(copy.B.stats, first.B.stats) << "chain " << c;
                EXPECT_EQ(copy.cross, first.cross) << "chain " << c;
                EXPECT_TRUE(copy.A.sharedPartners == first.A.sharedPartners) << "chain " << c;
                EXPECT_EQ(copy.change.size(), first.change.size());
            }
            EXPECT_EQ(&chains[0].A, &first.A);
        }
    }
}

// Every chain reads the run's parameter vector as it stands when a round starts (the
// estimation moves it between rounds), the chains made here from a copy of their own.
TEST(ChainSetCopies, EveryRoundReadsTheParametersAsTheyAreWhenItStarts) {
    Rng rng;
    rng.seed(32);
    auto owned = random_chain(rng, 17, 0, 0.05);
    Chain& chain = *owned;
    const SamplerContext<Graph> first = chain.ctx();
    ThreadChainPool three(3);
    ChainSet<Graph> chains(first, ChainSettings{5, &three});
    std::vector<ChainOutput> outputs;
    for (int round = 0; round < 4; ++round) {
        for (double& x : chain.params) x += 0.25 * (round + 1);
        chains.run(
            [&](int c, ChainOutput& out) {
                const ParamVector& read = chains[c].stats.params;
                out.numbers.assign(read.begin(), read.end());
                out.numbers.push_back(c > 0 && &read == &chain.params ? 1.0 : 0.0);
            },
            outputs);
        for (int c = 0; c < 5; ++c) {
            std::vector<double> expected = chain.params;
            expected.push_back(0.0);
            EXPECT_EQ(outputs[static_cast<std::size_t>(c)].numbers, expected) << "chain " << c << ", round " << round;
        }
    }
}

}  // namespace
