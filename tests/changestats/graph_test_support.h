#pragma once
// Random undirected worlds for the statistic and sampler tests: two networks, attributes of
// every kind, two covariate networks (the second asymmetric) and a model built directly on
// the model state, with its parameter vector filled.
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "changestats/context.h"
#include "changestats/graph_change_stats.h"
#include "changestats/graph_stats.h"
#include "model/catalogue.h"
#include "model/model.h"
#include "network/attributes.h"
#include "core/console.h"
#include "network/graph.h"
#include "core/rng.h"
#include "network_builders.h"

namespace graph_test {

using namespace testsupport;

using Edges = Ties;

inline constexpr float kLambdas[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};

// A console that swallows what the binary-attribute routine prints.
inline Console& quiet_console() {
    static std::FILE* sink = std::fopen("/dev/null", "w");
    static Console console(sink);
    return console;
}

inline double uniform(Rng& rng) { return rng_uniform(rng); }
inline double uniform(Rng& rng, double lo, double hi) { return lo + (hi - lo) * rng_uniform(rng); }

// Every dyad an edge with probability `density`.
inline Graph random_graph(Rng& rng, int n, double density, int statCount) {
    Graph g = graph_create(n, statCount);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (uniform(rng) < density) add_tie(g, i, j);
    return g;
}

// The same network built edge by edge from its adjacency alone.
inline Graph rebuild(const Graph& g) {
    Graph fresh = graph_create(g.n, static_cast<int>(g.stats.size()));
    for (int i = 0; i < g.n; ++i)
        for (int j = i + 1; j < g.n; ++j)
            if (g.has(i, j)) add_tie(fresh, i, j);
    return fresh;
}

struct AttributeShape {
    int binary = 2;
    int continuous = 2;
    int categorical = 2;
    int covariates = 2;
};

// Binary values 0 or 1; continuous values with the missing code 9999 now and then;
// categories from {0, 1, 2, 9999}; covariate 0 symmetric, the others asymmetric.
inline AttributeData random_attributes(Rng& rng, int n, const AttributeShape& shape) {
    AttributeData d;
    d.table = attribute_table_create(n, shape.binary, shape.continuous, shape.categorical);
    constexpr int kCategories[] = {0, 1, 2, 9999};
    for (ActorAttributes& a : d.table.actors) {
        for (int& v : a.binary) v = rng_mod(rng, 2);
        for (float& v : a.continuous) {
            v = rng_mod(rng, 8) == 0 ? kMissingValue : static_cast<float>(uniform(rng, -5.0, 10.0));
        }
        for (int& v : a.categorical) v = kCategories[rng_mod(rng, 4)];
    }
    for (int k = 0; k < shape.binary; ++k) d.table.binaryNames.push_back("bin" + std::to_string(k));
    for (int k = 0; k < shape.continuous; ++k) d.table.continuousNames.push_back("cont" + std::to_string(k));
    for (int k = 0; k < shape.categorical; ++k) d.table.categoricalNames.push_back("cat" + std::to_string(k));
    for (int k = 0; k < shape.covariates; ++k) {
        CovariateNetwork net{"cov" + std::to_string(k), matrix_alloc_float(n, n, 0.0f)};
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (i == j) continue;
                if (k == 0 && j < i) {
                    net.values[i][j] = net.values[j][i];
                } else {
                    net.values[i][j] = static_cast<float>(uniform(rng, -3.0, 3.0));
                }
            }
        }
        d.covariates.push_back(std::move(net));
    }
    return d;
}

inline int attribute_count(const AttributeShape& shape, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return shape.binary;
        case AttrKind::Continuous: return shape.continuous;
        case AttrKind::Categorical: return shape.categorical;
        case AttrKind::Covariate: return shape.covariates;
    }
    return 0;
}

inline int& kind_count(BlockCounts& c, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return c.b;
        case AttrKind::Continuous: return c.c;
        case AttrKind::Categorical: return c.k;
        case AttrKind::Covariate: return c.v;
    }
    return c.b;
}

struct ModelOptions {
    double inclusion = 1.0;   // chance of each effect and (family, attribute) pair
    double valueScale = 1.0;  // parameter values uniform in [-scale, scale]
};

// A model on the undirected catalogue: slots in reading order, random values and lambdas.
// The caller fills the parameter vector (model_params) once any setting is adjusted.
inline Model random_model(Rng& rng, const AttributeShape& shape, const ModelOptions& options) {
    Model m = model_reset(NetworkKind::Undirected);
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        if (uniform(rng) >= options.inclusion) continue;
        StructuralEffect& eff = m.structural[e];
        eff.slot = m.counts.block(cat.structural[e].block).s++;
        eff.value = uniform(rng, -options.valueScale, options.valueScale);
        eff.lambda = kLambdas[rng_mod(rng, 5)];
    }
    m.counts.binaryAttributes = shape.binary;
    m.counts.continuousAttributes = shape.continuous;
    m.counts.categoricalAttributes = shape.categorical;
    m.counts.covariateNetworks = shape.covariates;
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        const FamilyInfo& info = cat.families[f];
        const int count = attribute_count(shape, info.kind);
        FamilyEffect& fam = m.families[f];
        fam.include.assign(count, 0);
        fam.value.assign(count, 0.0);
        for (int a = 0; a < count; ++a) {
            if (uniform(rng) >= options.inclusion) continue;
            fam.include[a] = 1;
            fam.value[a] = uniform(rng, -options.valueScale, options.valueScale);
            ++kind_count(m.counts.block(info.block), info.kind);
        }
    }
    return m;
}

inline ParamVector model_params(Model& m) {
    ParamVector params(static_cast<std::size_t>(m.counts.total()), 0.0);
    param_vector_fill(m, params);
    return params;
}

// Every statistic of the model counted from scratch, in parameter-vector layout. The
// networks' own `stats` are overwritten.
inline std::vector<double> whole_stats(const StatContext& ctx, Graph& A, Graph& B) {
    const ModelCounts& c = ctx.counts();
    std::vector<double> cross(static_cast<std::size_t>(c.nAB()), 0.0);
    if (static_cast<int>(A.stats.size()) < c.nA()) A.stats.resize(c.nA(), 0.0);
    if (static_cast<int>(B.stats.size()) < c.nB()) B.stats.resize(c.nB(), 0.0);
    graph_stats_all(ctx, A, B, cross, quiet_console());
    std::vector<double> all;
    all.insert(all.end(), A.stats.begin(), A.stats.begin() + c.nA());
    all.insert(all.end(), B.stats.begin(), B.stats.begin() + c.nB());
    all.insert(all.end(), cross.begin(), cross.end());
    return all;
}

// Whether position p holds an alternating effect whose weights are single-precision
// powers (lambda above 1): there the change and the difference of two whole-network
// values agree to about 1e-7 of the size of the change rather than to rounding.
inline std::vector<bool> loose_positions(const Model& m) {
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    std::vector<bool> loose;
    for (const ParamEntry& e : param_layout(m)) {
        loose.push_back(e.structural && cat.structural[e.effect].alternating && m.structural[e.effect].lambda > 1.0f);
    }
    return loose;
}

// A model holding exactly the listed effects (value 1, the given lambda) and families
// (value 1, every attribute), on n actors with one attribute of each kind.
struct SmallWorld {
    AttributeData data;
    Model model = model_reset(NetworkKind::Undirected);
    ParamVector params;
    Graph A;
    Graph B;
    std::vector<double> change;

    SmallWorld(int n, const Edges& a, const Edges& b, const std::vector<UEff>& effects,
               const std::vector<UFam>& families = {}, float lambda = 2.0f,
               int maxAltOrder = kDefaultMaxAltOrder) {
        const Catalogue& cat = catalogue(NetworkKind::Undirected);
        data.table = attribute_table_create(n, 1, 1, 1);
        data.covariates.push_back({"x", matrix_alloc_float(n, n, 0.0f)});
        model.maxAltOrder = maxAltOrder;
        model.counts.binaryAttributes = 1;
        model.counts.continuousAttributes = 1;
        model.counts.categoricalAttributes = 1;
        model.counts.covariateNetworks = 1;
        for (UEff e : effects) {
            StructuralEffect& eff = model[e];
            eff.slot = model.counts.block(cat.structural[idx(e)].block).s++;
            eff.value = 1.0;
            eff.lambda = lambda;
        }
        for (int f = 0; f < idx(UFam::Count); ++f) {
            model.families[f].include.assign(1, 0);
            model.families[f].value.assign(1, 0.0);
        }
        for (UFam f : families) {
            model[f].include[0] = 1;
            model[f].value[0] = 1.0;
            const FamilyInfo& info = cat.families[idx(f)];
            ++kind_count(model.counts.block(info.block), info.kind);
        }
        params = model_params(model);
        A = graph_from_edges(n, a, model.counts.nA());
        B = graph_from_edges(n, b, model.counts.nB());
        change.assign(static_cast<std::size_t>(model.counts.total()), std::numeric_limits<double>::quiet_NaN());
    }

    void set_binary(std::vector<int> values) {
        for (std::size_t v = 0; v < values.size(); ++v) data.table.actors[v].binary[0] = values[v];
        data.table.binaryNames = {"b"};
    }
    void set_continuous(std::vector<float> values) {
        for (std::size_t v = 0; v < values.size(); ++v) data.table.actors[v].continuous[0] = values[v];
    }

    StatContext ctx() const { return StatContext{model, data, params}; }
    // Every statistic counted from scratch, in parameter-vector layout.
    std::vector<double> whole() { return whole_stats(ctx(), A, B); }

    double run(int i, int j, bool inA, bool adding = true) {
        return graph_change_stats(StatContext{model, data, params}, A, B, change, GraphToggle{i, j, inA, adding});
    }
    int position(UEff e) const {
        const Block b = catalogue(NetworkKind::Undirected).structural[idx(e)].block;
        return model.counts.offset(b) + model[e].slot;
    }
    double at(UEff e) const { return change[position(e)]; }
    // The position of a family switched on for attribute 0.
    int position(UFam f) const {
        const std::vector<ParamEntry> layout = param_layout(model);
        for (std::size_t p = 0; p < layout.size(); ++p) {
            if (!layout[p].structural && layout[p].effect == idx(f)) return static_cast<int>(p);
        }
        return -1;
    }
};

}  // namespace graph_test
