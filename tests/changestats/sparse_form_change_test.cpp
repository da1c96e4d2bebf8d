// The change statistics of the sampler benchmarks' model (b) (ArcA, ReciprocityA, AinS-A,
// AoutS-A, AT-T-A), written once over the accessors of network_access.h, give on the dense
// digraph and on both sparse forms exactly, bit for bit, what digraph_change_stats gives:
// the same sums in the same order. This is the pattern the templated change statistics
// follow, and it fixes the one point where the forms differ: the correction of the counts
// read after a removal.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "changestats/context.h"
#include "changestats/digraph_change_stats.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "network/network_access.h"
#include "core/rng.h"
#include "network/sparse_network.h"
#include "core/wide_draws.h"

namespace {

void include(Model& model, DEff e, double value, float lambda) {
    StructuralEffect& eff = model[e];
    eff.slot = model.counts.block(Block::A).s++;
    eff.value = value;
    eff.lambda = lambda;
}

struct Weight {
    const StructuralEffect& e;
    int maxAlt;
    double operator()(int k) const {
        if (k <= 0) return 1.0;
        if (e.lambda == 1.0f) return 0.0;
        return static_cast<double>(e.weights[k > maxAlt ? maxAlt : k]);
    }
};

// The changes for adding i->j to G, written into `change`; returns the parameter-weighted
// sum. `c` corrects the counts read inside the sums over third actors: 1 for the dense
// form after a removal (its matrices are updated after the change statistics), 0 for the
// sparse forms, whose counts follow every change at once.
template <typename G>
double model_b_change(const Model& model, const ParamVector& params, const G& g, int i, int j, int c,
                      StatVector& change) {
    double sum = 0.0;
    auto put = [&](DEff e, double v) {
        const int p = model[e].slot;
        change[p] = v;
        sum += params[p] * v;
    };
    put(DEff::ArcA, 1.0);
    put(DEff::ReciprocityA, has_arc(g, j, i) ? 1 : 0);
    for (DEff e : {DEff::AinSA, DEff::AoutSA}) {
        const StructuralEffect& se = model[e];
        const int d = e == DEff::AinSA ? in_degree(g, j) : out_degree(g, i);
        put(e, static_cast<double>(se.lambda) * (1.0 - Weight{se, model.maxAltOrder}(d)));
    }
    const StructuralEffect& att = model[DEff::ATTA];
    const Weight w{att, model.maxAltOrder};
    double v = static_cast<double>(att.lambda) * (1.0 - w(two_paths(g, i, j)));
    row_for_each_either_common(out_row(g, i), out_row(g, j), in_row(g, i), in_row(g, j),
                               [&](int k, bool first, bool second) {
                                   if (first) v += w(two_paths(g, i, k) - c);
                                   if (second) v += w(two_paths(g, k, j) - c);
                               });
    put(DEff::ATTA, v);
    return sum;
}

TEST(SparseFormChange, ModelBChangesEqualTheDenseChangeStatisticsBitForBit) {
    for (float lambda : {1.0f, 1.5f, 2.0f, 3.0f}) {
        Model model = model_reset(NetworkKind::Directed);
        include(model, DEff::ArcA, -2.5, 2.0f);
        include(model, DEff::ReciprocityA, 1.1, 2.0f);
        include(model, DEff::AinSA, -0.3, lambda);
        include(model, DEff::AoutSA, 0.2, lambda);
        include(model, DEff::ATTA, 0.7, lambda);
        ParamVector params(model.counts.total(), 0.0);
        param_vector_fill(model, params);
        AttributeData data;
        const StatContext ctx{model, data, params};
        for (int n : {8, 25, 60}) {
            SCOPED_TRACE(testing::Message() << "lambda " << lambda << ", n " << n);
            // Dense enough that third actors come up in both sums of AT-T.
            Rng rng(std::optional<std::uint32_t>{static_cast<std::uint32_t>(n)});
            const auto arcs = random_sparse_arcs(rng, n, 0.25);
            Digraph dense = digraph_create(n, model.counts.nA());
            Digraph B = digraph_create(n, model.counts.nB());
            for (auto [i, j] : arcs) {
                digraph_add_arc(dense, i, j);
                digraph_update_two_paths(dense, i, j, 1);
            }
            SparseDigraph kept = sparse_digraph_from_sorted_arcs(n, SparseCounts::Kept, arcs);
            SparseDigraph onDemand = sparse_digraph_from_sorted_arcs(n, SparseCounts::OnDemand, arcs);
            StatVector expected(model.counts.total(), 0.0), got(model.counts.total(), 0.0);
            Rng pick;
            pick.seed(static_cast<std::uint32_t>(n) * 7u);
            for (int step = 0; step < 400; ++step) {
                const int i = rng_mod(pick, n);
                int j = rng_mod(pick, n - 1);
                if (j >= i) ++j;
                const bool present = dense.has(i, j);
                // A removal as the sampler makes it: the tie goes first, the dense matrices
                // follow after the change statistics.
                if (present) {
                    digraph_remove_arc(dense, i, j);
                    sparse_digraph_remove_arc(kept, i, j);
                    sparse_digraph_remove_arc(onDemand, i, j);
                }
                const double sum = digraph_change_stats(ctx, dense, B, expected, DigraphToggle{i, j, true, !present});
                const double denseSum = model_b_change(model, params, dense, i, j, present ? 1 : 0, got);
                ASSERT_EQ(got, expected) << "dense form, step " << step;
                ASSERT_EQ(denseSum, sum);
                for (const SparseDigraph* s : {&kept, &onDemand}) {
                    const double sparseSum = model_b_change(model, params, *s, i, j, 0, got);
                    ASSERT_EQ(got, expected) << (s == &kept ? "kept" : "on demand") << ", step " << step;
                    ASSERT_EQ(sparseSum, sum);
                }
                // Half of the removals stay removed, half of the absent dyads are added:
                // the networks keep changing.
                if (present) {
                    digraph_update_two_paths(dense, i, j, 0);
                    if (step % 2 == 0) {
                        digraph_add_arc(dense, i, j);
                        digraph_update_two_paths(dense, i, j, 1);
                        sparse_digraph_add_arc(kept, i, j);
                        sparse_digraph_add_arc(onDemand, i, j);
                    }
                } else if (step % 2 == 0) {
                    digraph_add_arc(dense, i, j);
                    digraph_update_two_paths(dense, i, j, 1);
                    sparse_digraph_add_arc(kept, i, j);
                    sparse_digraph_add_arc(onDemand, i, j);
                }
            }
        }
    }
}

}  // namespace
