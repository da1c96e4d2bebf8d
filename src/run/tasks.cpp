#include "run/tasks.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "model/model.h"
#include "network/attributes.h"
#include "network/console.h"
#include "network/text_reader.h"
#include "run/config.h"

namespace {

void read_model_section(TextReader& in, RunState& s) {
    model_read_structural(in, s.model, s.console);
    if (s.config.task_kind() == TaskKind::Simulation && !s.config.directed()) {
        s.console.print("num_std_statisticsa=%d,num_std_statisticsb=%d\n", s.model.counts.A.s,
                        s.model.counts.B.s);
    }
    model_read_attributes(in, s.model, s.console);
    model_read_covariates(in, s.model, s.console);
}

// The undirected starting networks ask for trunc(n(n-1)/2 x density) edges each.
int random_edge_target(const RunState& s) {
    std::int64_t n = s.config.actorCount;
    double target = std::trunc(static_cast<double>(n * (n - 1)) * 0.5 *
                               static_cast<double>(s.config.density));
    if (target > INT_MAX) {
        throw RunError(strprintf("run configuration \"%s\": actorCount %d and density %g ask for "
                                 "more random edges than this build can hold",
                                 s.configPath.c_str(), s.config.actorCount,
                                 static_cast<double>(s.config.density)));
    }
    return static_cast<int>(target);
}

}  // namespace

void task_read_section(TextReader& in, RunState& s) {
    RunConfig& config = s.config;
    if (config.task_kind() == TaskKind::Simulation) {
        config_read_density(in, config);
    } else {
        config_read_observed_paths(in, config);
    }
    read_model_section(in, s);
    if (config.task_kind() == TaskKind::Estimation) {
        config_read_estimation_settings(in, config);
    } else {
        config_read_simulation_settings(in, config);
    }
}

void task_load_attributes(RunState& s) {
    const ModelCounts& c = s.model.counts;
    const AttributePaths& p = s.model.paths;
    const int n = s.config.actorCount;
    AttributeData& d = s.data;
    d.table = attribute_table_create(n, c.binaryAttributes, c.continuousAttributes,
                                     c.categoricalAttributes);
    if (c.binaryAttributes > 0) {
        attributes_read_binary(d.table, n, c.binaryAttributes, p.binary, s.console);
    }
    if (c.continuousAttributes > 0) {
        attributes_read_continuous(d.table, n, c.continuousAttributes, p.continuous, s.console);
        d.sum = continuous_sum_matrices(d.table, n);
        d.difference = continuous_difference_matrices(d.table, n);
        d.product = continuous_product_matrices(d.table, n);
    }
    if (c.categoricalAttributes > 0) {
        attributes_read_categorical(d.table, n, c.categoricalAttributes, p.categorical, s.console);
    }
    if (c.covariateNetworks > 0) {
        d.covariates = covariates_read(n, c.covariateNetworks, p.covariate, s.console);
    }
}

void task_allocate_vectors(RunState& s) {
    const ModelCounts& c = s.model.counts;
    const auto total = static_cast<std::size_t>(c.total());
    s.params.assign(total, 0.0);
    for (StatVector& w : s.work) w.assign(total, 0.0);
    s.cross.assign(static_cast<std::size_t>(c.nAB()), 0.0);
}

template <typename Net>
NetworkPair<Net> task_networks(RunState& s) {
    const RunConfig& config = s.config;
    const ModelCounts& c = s.model.counts;
    const int n = config.actorCount;
    if (config.task_kind() == TaskKind::Simulation) {
        if constexpr (std::is_same_v<Net, Graph>) {
            int target = random_edge_target(s);
            Graph a = graph_random(s.rng, n, target, c.nA());
            Graph b = graph_random(s.rng, n, target, c.nB());
            return {std::move(a), std::move(b)};
        } else {
            Digraph a = digraph_random(s.rng, n, config.density, c.nA());
            Digraph b = digraph_random(s.rng, n, config.density, c.nB());
            return {std::move(a), std::move(b)};
        }
    }
    if constexpr (std::is_same_v<Net, Graph>) {
        Graph a = graph_read(config.observedPathA, n, c.nA());
        Graph b = graph_read(config.observedPathB, n, c.nB());
        return {std::move(a), std::move(b)};
    } else {
        Digraph a = digraph_read(config.observedPathA, n, c.nA());
        Digraph b = digraph_read(config.observedPathB, n, c.nB());
        return {std::move(a), std::move(b)};
    }
}

template <typename Net>
NetworkPair<Net> task_prepare(TextReader& in, RunState& s) {
    task_read_section(in, s);
    task_load_attributes(s);
    task_allocate_vectors(s);
    param_vector_fill(s.model, s.params);
    return task_networks<Net>(s);
}

template NetworkPair<Graph> task_networks<Graph>(RunState&);
template NetworkPair<Digraph> task_networks<Digraph>(RunState&);
template NetworkPair<Graph> task_prepare<Graph>(TextReader&, RunState&);
template NetworkPair<Digraph> task_prepare<Digraph>(TextReader&, RunState&);

// The statistics of A and B, the sampling runs and the reports of each task follow the
// shared setup; until they are in place a procedure ends once its networks are made.

void simulation_task_graphs(TextReader& in, RunState& s) {
    [[maybe_unused]] NetworkPair<Graph> nets = task_prepare<Graph>(in, s);
}

void simulation_task_digraphs(TextReader& in, RunState& s) {
    [[maybe_unused]] NetworkPair<Digraph> nets = task_prepare<Digraph>(in, s);
}

void estimation_task_graphs(TextReader& in, RunState& s) {
    [[maybe_unused]] NetworkPair<Graph> nets = task_prepare<Graph>(in, s);
}

void estimation_task_digraphs(TextReader& in, RunState& s) {
    [[maybe_unused]] NetworkPair<Digraph> nets = task_prepare<Digraph>(in, s);
}

void gof_task_graphs(TextReader& in, RunState& s) {
    [[maybe_unused]] NetworkPair<Graph> nets = task_prepare<Graph>(in, s);
}

void gof_task_digraphs(TextReader& in, RunState& s) {
    [[maybe_unused]] NetworkPair<Digraph> nets = task_prepare<Digraph>(in, s);
}
