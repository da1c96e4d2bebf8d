#pragma once
// Random directed models, attribute data and network pairs for the directed statistic and
// sampler tests. Everything is drawn from the engine's Rng with fixed seeds.
#include <cmath>
#include <cstdint>
#include <vector>

#include "changestats/context.h"
#include "changestats/digraph_stats.h"
#include "model/catalogue.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/digraph.h"
#include "core/rng.h"
#include "network_builders.h"

namespace digraph_test {

using namespace testsupport;

inline constexpr float kLambdas[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};

// Uniform integer in [0, m).
inline int draw(Rng& rng, int m) { return rng_mod(rng, m); }
inline double draw_real(Rng& rng, double lo, double hi) { return lo + (hi - lo) * rng_uniform(rng); }

// Bernoulli digraph drawn arc by arc; a density below 0 gives the empty network, 1 the full one.
inline Digraph random_digraph(Rng& rng, int n, double density, int statCount) {
    Digraph g = digraph_create(n, statCount);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && rng_uniform(rng) < density) add_tie(g, i, j);
    if (density >= 1.0)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j) add_tie(g, i, j);
    return g;
}

// The same network rebuilt from empty, arc by arc in row order.
inline Digraph rebuilt(const Digraph& g, int statCount) {
    Digraph r = digraph_create(g.n, statCount);
    for (int i = 0; i < g.n; ++i)
        for (int j = 0; j < g.n; ++j)
            if (g.has(i, j)) add_tie(r, i, j);
    return r;
}

struct ModelOptions {
    double includeProbability = 1.0;  // each structural effect and family flag
    int lambdaMode = -1;              // -1: random λ per effect, else index into kLambdas
    double paramScale = 1.0;          // parameters uniform in [-scale, scale]
    int binary = 2, continuous = 2, categorical = 2, covariates = 2;
    // Of the cross-network structural effects only ArcAB and ReciprocityAB, the ones whose
    // change is the other network's arc or its reverse.
    bool crossArcsOnly = false;
};

// Whether a structural effect is left out of a model drawn with crossArcsOnly.
inline bool left_out_by(const ModelOptions& o, int e) {
    return o.crossArcsOnly && e > idx(DEff::ReciprocityAB) && e < idx(DEff::Count);
}

// A directed model built directly: random slots (reading order), λ, flags and values.
inline Model random_model(Rng& rng, const ModelOptions& o) {
    Model model = model_reset(NetworkKind::Directed);
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    model.counts.binaryAttributes = o.binary;
    model.counts.continuousAttributes = o.continuous;
    model.counts.categoricalAttributes = o.categorical;
    model.counts.covariateNetworks = o.covariates;
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        StructuralEffect& eff = model.structural[e];
        eff.value = draw_real(rng, -o.paramScale, o.paramScale);
        if (cat.structural[e].alternating)
            eff.lambda = o.lambdaMode >= 0 ? kLambdas[o.lambdaMode] : kLambdas[draw(rng, 5)];
        const bool drawn = rng_uniform(rng) <= o.includeProbability;
        if (drawn && !left_out_by(o, e)) eff.slot = model.counts.block(cat.structural[e].block).s++;
    }
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        const FamilyInfo& info = cat.families[f];
        const int count = info.kind == AttrKind::Binary        ? o.binary
                          : info.kind == AttrKind::Continuous  ? o.continuous
                          : info.kind == AttrKind::Categorical ? o.categorical
                                                               : o.covariates;
        FamilyEffect& fam = model.families[f];
        fam.include.assign(count, 0);
        fam.value.assign(count, 0.0);
        for (int a = 0; a < count; ++a) {
            fam.value[a] = draw_real(rng, -o.paramScale, o.paramScale);
            if (rng_uniform(rng) <= o.includeProbability) {
                fam.include[a] = 1;
                BlockCounts& bc = model.counts.block(info.block);
                switch (info.kind) {
                    case AttrKind::Binary: ++bc.b; break;
                    case AttrKind::Continuous: ++bc.c; break;
                    case AttrKind::Categorical: ++bc.k; break;
                    case AttrKind::Covariate: ++bc.v; break;
                }
            }
        }
    }
    return model;
}

// Binary mostly 0/1, continuous multiples of 1/4 (so single-precision sums stay exact) with some
// missing values 9999, categories 0 to 2, covariate values multiples of 1/2.
inline AttributeData random_attributes(Rng& rng, int n, const ModelOptions& o) {
    AttributeData data;
    data.table = attribute_table_create(n, o.binary, o.continuous, o.categorical);
    for (int v = 0; v < n; ++v) {
        ActorAttributes& a = data.table.actors[v];
        // A binary file may hold any integer; now and then a 2 or a -1 among the 0s and 1s.
        for (int k = 0; k < o.binary; ++k) {
            const int r = draw(rng, 16);
            a.binary[k] = r == 0 ? 2 : r == 1 ? -1 : r % 2;
        }
        for (int k = 0; k < o.continuous; ++k)
            a.continuous[k] = rng_uniform(rng) < 0.15 ? kMissingValue : static_cast<float>(draw(rng, 33) - 16) / 4.0f;
        for (int k = 0; k < o.categorical; ++k) a.categorical[k] = draw(rng, 3);
    }
    for (int c = 0; c < o.covariates; ++c) {
        CovariateNetwork cov;
        cov.name = "cov" + std::to_string(c);
        cov.values = Matrix<float>(n, n, 0.0f);
        for (int u = 0; u < n; ++u)
            for (int v = 0; v < n; ++v) cov.values[u][v] = static_cast<float>(draw(rng, 9) - 4) / 2.0f;
        data.covariates.push_back(std::move(cov));
    }
    return data;
}

// One model, its data and a pair of networks with their statistics computed from scratch.
struct World {
    Model model;
    AttributeData data;
    ParamVector params;
    Digraph A, B;
    std::vector<double> cross;
    StatVector change, change2;

    World(Model m, AttributeData d, Digraph a, Digraph b)
        : model(std::move(m)), data(std::move(d)), A(std::move(a)), B(std::move(b)) {
        params.assign(model.counts.total(), 0.0);
        param_vector_fill(model, params);
        cross.assign(model.counts.nAB(), 0.0);
        change.assign(model.counts.total(), 0.0);
        change2.assign(model.counts.total(), 0.0);
        A.stats.assign(model.counts.nA(), 0.0);
        B.stats.assign(model.counts.nB(), 0.0);
        recount();
    }
    World(World&&) = default;  // contexts are made on demand by ctx(), never kept across a move

    StatContext ctx() const { return StatContext{model, data, params}; }
    void recount() {
        const StatContext c = ctx();
        digraph_stats_all(c, A, B, cross);
    }
    // The statistic vector of the whole model in parameter layout.
    StatVector all_stats() const {
        StatVector s;
        s.insert(s.end(), A.stats.begin(), A.stats.begin() + model.counts.nA());
        s.insert(s.end(), B.stats.begin(), B.stats.begin() + model.counts.nB());
        s.insert(s.end(), cross.begin(), cross.begin() + model.counts.nAB());
        return s;
    }
};

inline World random_world(Rng& rng, int n, double densityA, double densityB, const ModelOptions& o) {
    Model model = random_model(rng, o);
    AttributeData data = random_attributes(rng, n, o);
    Digraph A = random_digraph(rng, n, densityA, model.counts.nA());
    Digraph B = random_digraph(rng, n, densityB, model.counts.nB());
    return World(std::move(model), std::move(data), std::move(A), std::move(B));
}

// Whether position p reads an alternating weights table on one side and a direct power
// (or a differently rounded table sum) on the other.
inline std::vector<bool> alternating_positions(const Model& model) {
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    std::vector<bool> alt;
    for (const ParamEntry& e : param_layout(model)) alt.push_back(e.structural && cat.structural[e.effect].alternating);
    return alt;
}

}  // namespace digraph_test
