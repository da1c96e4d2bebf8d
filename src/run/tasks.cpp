#include "run/tasks.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "describe/describe_report.h"
#include "describe/network_description.h"
#include "estimation/estimation.h"
#include "estimation/estimation_task.h"
#include "gof/gof.h"
#include "run/gof_after_estimation.h"
#include "model/model.h"
#include "network/attributes.h"
#include "core/console.h"
#include "core/memory.h"
#include "network/network_access.h"
#include "network/network_read.h"
#include "core/wide_draws.h"
#include "core/text_reader.h"
#include "report/output_file.h"
#include "report/report.h"
#include "run/config.h"
#include "run/driver.h"
#include "run/output_guard.h"
#include "run/results.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/sampler_check.h"
#include "simulation/simulation.h"

namespace {

void read_model_section(TextReader& in, RunState& s) {
    model_read_structural(in, s.model, s.console);
    if (s.config.task == TaskKind::Simulation && !s.config.directed()) {
        s.console.print("num_std_statisticsa=%d,num_std_statisticsb=%d\n", s.model.counts.A.s,
                        s.model.counts.B.s);
    }
    model_read_attributes(in, s.model, s.console);
    model_read_covariates(in, s.model, s.console);
    // The data-file paths of the model section, under the names their readers give them.
    const AttributePaths& p = s.model.paths;
    s.config.lines.set("binary attribute file path", p.binaryLine);
    s.config.lines.set("continuous attribute file path", p.continuousLine);
    s.config.lines.set("categorical attribute file path", p.categoricalLine);
    s.config.lines.set("covariate file path", p.covariateLine);
}

// The undirected starting networks ask for trunc(n(n-1)/2 x density) edges each.
int random_edge_target(const RunState& s) {
    std::int64_t n = s.config.actorCount;
    double target = std::trunc(static_cast<double>(n * (n - 1)) * 0.5 *
                               static_cast<double>(s.config.density));
    if (target > INT_MAX) {
        throw RunError(strprintf("%s: actorCount %d and density %g ask for more random edges "
                                 "than this build can hold",
                                 config_where(s.configPath, s.config, "density").c_str(),
                                 s.config.actorCount,
                                 static_cast<double>(s.config.density)));
    }
    return static_cast<int>(target);
}

// A sparse network with a statistic vector of statCount entries, as the dense networks
// are created with theirs.
template <typename Net>
Net sized(Net g, int statCount) {
    g.stats.assign(static_cast<std::size_t>(std::max(statCount, 0)), 0.0);
    return g;
}

}  // namespace

void task_read_section(TextReader& in, RunState& s) {
    RunConfig& config = s.config;
    if (config.task == TaskKind::Simulation) {
        config_read_density(in, config);
    } else {
        config_read_observed_paths(in, config);
    }
    read_model_section(in, s);
    if (config.task == TaskKind::Estimation) {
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
    }
    if (c.categoricalAttributes > 0) {
        attributes_read_categorical(d.table, n, c.categoricalAttributes, p.categorical, s.console);
    }
    if (c.covariateNetworks > 0) {
        // Covariate networks are n x n tables of values, as their file is: one that cannot
        // fit in memory is refused before it is read.
        const double needed = 4.0 * static_cast<double>(n) * n * c.covariateNetworks;
        const double memory = physical_memory_bytes();
        if (memory > 0.0 && needed > memory) {
            throw RunError(strprintf("covariate file \"%s\": %d covariate network%s of %d actors need%s about %.1f "
                                     "GB as n x n tables, more than the %.1f GB of memory of this machine",
                                     p.covariate.c_str(), c.covariateNetworks, c.covariateNetworks == 1 ? "" : "s",
                                     n, c.covariateNetworks == 1 ? "s" : "", needed / 1e9, memory / 1e9));
        }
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

// The largest network whose dyads one draw of the generator reaches row by row: beyond it
// the random starting networks are drawn tie by tie (random_sparse_arcs, random_sparse_edges).
constexpr int kPairDrawActors = 32768;

// Ties of a random start in the sparse form, at most: each tie takes two entries of the
// network's list pool, whose offsets are ints, and the pool keeps some room to grow.
constexpr double kMostRandomTies = 8.0e8;

void task_check_random_ties(const RunState& s, bool directed) {
    const RunConfig& config = s.config;
    const int n = config.actorCount;
    const double pairs = static_cast<double>(n) * (n - 1) / (directed ? 1.0 : 2.0);
    const double expected = pairs * std::clamp(static_cast<double>(config.density), 0.0, 1.0);
    if (expected > kMostRandomTies) {
        throw RunError(strprintf("%s: density %g on %d actors asks for about %.3g random ties, more than "
                                 "the %.3g a sparse network can hold",
                                 config_where(s.configPath, config, "density").c_str(),
                                 static_cast<double>(config.density), n, expected, kMostRandomTies));
    }
}

bool task_random_ties_listed(const RunState& s) {
    return s.form == NetworkForm::Sparse || s.config.actorCount > kPairDrawActors;
}

void task_check_estimation_memory(const RunState& s) {
    const RunConfig& c = s.config;
    if (!c.has_task() || c.task != TaskKind::Estimation || c.estimationRuns < 1) return;
    // Phase 3 keeps the statistics of every step until its end (phase 1 far fewer).
    const double p = s.model.counts.total();
    const double needed = static_cast<double>(std::max(c.phase3Steps, 0)) * p * sizeof(double);
    const double memory = physical_memory_bytes();
    if (memory <= 0.0 || needed <= memory) return;
    throw RunError(strprintf("%s: phase3Steps %d keeps %d statistics of every phase-3 step, about %.1f GB, more "
                             "than the %.1f GB of memory of this machine",
                             config_where(s.configPath, c, "phase3Steps").c_str(), c.phase3Steps,
                             s.model.counts.total(), needed / 1e9, memory / 1e9));
}

namespace {

// A random starting network of a simulation with a statistic vector of statCount entries,
// one overload per network type: beyond kPairDrawActors from the ties drawn one by one
// (random_sparse_arcs, random_sparse_edges), else by the dense draws (one acceptance test
// per ordered pair of a digraph, pairs drawn until the edge target of a graph), the same
// networks in both forms under one seed.
Digraph random_start(std::type_identity<Digraph>, RunState& s, int statCount) {
    const int n = s.config.actorCount;
    if (n > kPairDrawActors) {
        return digraph_from_arc_list(n, random_sparse_arcs(s.rng, n, static_cast<double>(s.config.density)),
                                     statCount);
    }
    return digraph_random(s.rng, n, s.config.density, statCount);
}

SparseDigraph random_start(std::type_identity<SparseDigraph>, RunState& s, int statCount) {
    const int n = s.config.actorCount;
    if (n > kPairDrawActors) {
        const std::vector<std::pair<int, int>> arcs = random_sparse_arcs(s.rng, n, static_cast<double>(s.config.density));
        return sized(sparse_digraph_from_sorted_arcs(n, SparseCounts::OnDemand, arcs), statCount);
    }
    return sized(sparse_digraph_random_pairs(s.rng, n, s.config.density), statCount);
}

Graph random_start(std::type_identity<Graph>, RunState& s, int statCount) {
    const int n = s.config.actorCount;
    if (n > kPairDrawActors) {
        return graph_from_edge_list(n, random_sparse_edges(s.rng, n, static_cast<double>(s.config.density)),
                                    statCount);
    }
    return graph_random(s.rng, n, random_edge_target(s), statCount);
}

SparseGraph random_start(std::type_identity<SparseGraph>, RunState& s, int statCount) {
    const int n = s.config.actorCount;
    if (n > kPairDrawActors) {
        const std::vector<std::pair<int, int>> edges = random_sparse_edges(s.rng, n, static_cast<double>(s.config.density));
        return sized(sparse_graph_from_sorted_edges(n, SparseCounts::OnDemand, edges), statCount);
    }
    return sized(sparse_graph_random_target(s.rng, n, random_edge_target(s)), statCount);
}

}  // namespace

template <typename Net>
NetworkPair<Net> task_networks(RunState& s) {
    const RunConfig& config = s.config;
    const ModelCounts& c = s.model.counts;
    const int n = config.actorCount;
    if (config.task == TaskKind::Simulation && !config.startPathA.empty()) {
        // A simulation from given networks starts from them, as an estimation does.
        Net a = network_read<Net>(config.startPathA, n, c.nA(), "startPathA");
        Net b = network_read<Net>(config.startPathB, n, c.nB(), "startPathB");
        return {std::move(a), std::move(b)};
    }
    if (config.task == TaskKind::Simulation) {
        // A sparse network, and the tie list a large random start is built from, hold
        // every tie: a density that asks for more ties than a list pool can place is
        // refused before any is drawn.
        if (kSparseNet<Net> || n > kPairDrawActors) task_check_random_ties(s, kDirectedNet<Net>);
        Net a = random_start(std::type_identity<Net>{}, s, c.nA());
        Net b = random_start(std::type_identity<Net>{}, s, c.nB());
        return {std::move(a), std::move(b)};
    }
    Net a = network_read<Net>(config.observedPathA, n, c.nA(), "observedPathA");
    Net b = network_read<Net>(config.observedPathB, n, c.nB(), "observedPathB");
    return {std::move(a), std::move(b)};
}

template <typename Net>
NetworkPair<Net> task_prepare(TextReader& in, RunState& s) {
    task_read_section(in, s);
    return task_prepare_data<Net>(s);
}

template <typename Net>
NetworkPair<Net> task_prepare_data(RunState& s) {
    task_load_attributes(s);
    task_allocate_vectors(s);
    param_vector_fill(s.model, s.params);
    return task_networks<Net>(s);
}

void task_write_syntax(const RunState& s) {
    const ReportModel rm{s.model, s.data};
    if (s.config.directed()) {
        write_spss_syntax_digraph(s.names.simulationSyntax, s.names.simulation, rm);
    } else {
        write_spss_syntax_graph(s.names.simulationSyntax, s.names.simulation, rm);
    }
}

SimulationFiles task_simulation_files(const OutputNames& n) {
    return {n.parameter,
            n.accept,
            n.simulation,
            n.degreeDistributionA,
            n.degreeDistributionB,
            n.geodesicDistributionA,
            n.geodesicDistributionB,
            n.clusterGiantA,
            n.clusterGiantB};
}

template <typename Net>
void task_stats_all(RunState& s, const StatContext& ctx, NetworkPair<Net>& nets) {
    if constexpr (kDirectedNet<Net>) {
        digraph_stats_all(ctx, nets.A, nets.B, s.cross);
    } else {
        graph_stats_all(ctx, nets.A, nets.B, s.cross, s.console);
    }
}

template void task_stats_all(RunState&, const StatContext&, NetworkPair<Graph>&);
template void task_stats_all(RunState&, const StatContext&, NetworkPair<Digraph>&);
template void task_stats_all(RunState&, const StatContext&, NetworkPair<SparseGraph>&);
template void task_stats_all(RunState&, const StatContext&, NetworkPair<SparseDigraph>&);
template NetworkPair<Graph> task_networks<Graph>(RunState&);
template NetworkPair<Digraph> task_networks<Digraph>(RunState&);
template NetworkPair<SparseGraph> task_networks<SparseGraph>(RunState&);
template NetworkPair<SparseDigraph> task_networks<SparseDigraph>(RunState&);
template NetworkPair<Graph> task_prepare<Graph>(TextReader&, RunState&);
template NetworkPair<Digraph> task_prepare<Digraph>(TextReader&, RunState&);
template NetworkPair<SparseGraph> task_prepare<SparseGraph>(TextReader&, RunState&);
template NetworkPair<SparseDigraph> task_prepare<SparseDigraph>(TextReader&, RunState&);
template NetworkPair<Graph> task_prepare_data<Graph>(RunState&);
template NetworkPair<Digraph> task_prepare_data<Digraph>(RunState&);
template NetworkPair<SparseGraph> task_prepare_data<SparseGraph>(RunState&);
template NetworkPair<SparseDigraph> task_prepare_data<SparseDigraph>(RunState&);

void task_choose_form(RunState& s) {
    const RunConfig& c = s.config;
    if (c.task != TaskKind::Estimation || c.automatic != 1 || c.dyadMode == DyadMode::Permitted) return;
    s.form = network_form_for_automatic(c.actorCount, c.directed(), s.forcedForm);
}

namespace {

SimulationSettings simulation_settings(const RunConfig& c) {
    return {c.proposalCount, c.sampleInterval, c.samplerVariant,
            simulation_outputs(c.writeDegreeDistributions, c.writeGeodesicDistributions,
                               c.writeClustering)};
}

// True when the burn-in or the run will call the sampler at least once.
bool simulation_samples(const RunConfig& c) { return c.burnIn > 0.0 || c.proposalCount > 0.0; }

// The undirected statistics of A and B; the first pass prints the structural summary of
// both networks right after their structural statistics. The descriptions are computed
// where a report, a sample or the goodness of fit reads them (describe_network).
template <typename Net>
void graph_pair_stats(const StatContext& ctx, Net& A, Net& B, std::vector<double>& cross, Console& console,
                      bool summary) {
    const ModelCounts& c = ctx.counts();
    graph_structural_stats(ctx, A, B);
    if (summary) print_graph_summary(A, A.stats, B.stats, ctx.model, console);
    graph_cross_structural_stats(ctx, A, B, cross);
    if (c.binaryAttributes > 0) graph_binary_attribute_stats(ctx, A, B, cross, console);
    if (c.continuousAttributes > 0) graph_continuous_attribute_stats(ctx, A, B, cross);
    if (c.categoricalAttributes > 0) graph_categorical_attribute_stats(ctx, A, B, cross);
    if (c.covariateNetworks > 0) graph_covariate_stats(ctx, A, B, cross);
}

// The burn-in of every chain from the random starting networks, then the statistics of
// every chain's pair counted again: chain 0's as the task has always done (its console
// lines included) once every chain is burnt in, the others' silently, each right after
// its own burn-in on its own thread.
template <typename Net>
void simulation_burn_in(RunState& s, const StatContext& ctx, ChainSet<Net>& chains, double burnIn) {
    auto recount = [&](const SamplerContext<Net>& chain, Console& console) {
        if constexpr (kDirectedNet<Net>) {
            (void)console;
            digraph_structural_stats(ctx, chain.A, chain.B);
            digraph_cross_structural_stats(ctx, chain.A, chain.B, chain.cross);
        } else {
            graph_pair_stats(ctx, chain.A, chain.B, chain.cross, console, false);
        }
    };
    burn_in_chains(chains, s.config.samplerVariant, burnIn, &s.progress, [&](int c) {
        if (c == 0) return;
        Console silent(s.console.stream(), true);
        recount(chains[c], silent);
    });
    // Chain 0 is the sampler's context over the task's networks and cross-network vector.
    recount(chains[0], s.console);
}

// The statistics of the networks a task starts from, with what the kind reports of them:
// the start-statistics reports of two directed networks, from their descriptions; the
// console summary of two undirected ones when `summary` holds.
template <typename Net>
void task_start_stats(RunState& s, const StatContext& ctx, NetworkPair<Net>& nets, bool summary) {
    if constexpr (kDirectedNet<Net>) {
        (void)summary;
        task_stats_all(s, ctx, nets);
        write_digraph_report(nets.A, nets.A.stats, describe_network(nets.A), s.names.startStatisticsA, Block::A,
                             s.model);
        write_digraph_report(nets.B, nets.B.stats, describe_network(nets.B), s.names.startStatisticsB, Block::B,
                             s.model);
    } else {
        graph_pair_stats(ctx, nets.A, nets.B, s.cross, s.console, summary);
    }
}

// A simulation checks, before any file is written, that the sampler can find a dyad to
// change, so that a configuration on which a step would loop forever ends with an error.
// The directed one echoes its parameters before its start statistics.
template <typename Net>
void simulation_task_of(TextReader& in, RunState& s) {
    NetworkPair<Net> nets = task_prepare<Net>(in, s);
    run_check_outputs(s);
    const RunConfig& c = s.config;
    const StatContext ctx{s.model, s.data, s.params};
    const SamplerContext<Net> sampler = run_sampler_context(s, nets.A, nets.B, ctx);
    if (simulation_samples(c)) sampler_check_selector(sampler, c.samplerVariant);

    run_outputs_begin(s);
    task_write_syntax(s);
    if (kDirectedNet<Net>) {
        write_parameter_echo_digraph(s.names.parameter, ReportModel{s.model, s.data}, s.params, 1.0, 1.0);
    }
    task_start_stats(s, ctx, nets, true);
    s.progress.task(0, 0, std::max(c.burnIn, 0.0) + std::max(c.proposalCount, 0.0));
    ChainSet<Net> chains(sampler, run_chain_settings(s));
    simulation_burn_in(s, ctx, chains, c.burnIn);

    const SimulationFiles files = task_simulation_files(s.names);
    s.results.model = results_model_entries(s.model, s.data, s.params);
    simulation_run(SimulationRun<Net>{sampler, simulation_settings(c), files, s.console,
                                      &s.results.simulation.emplace(), &s.progress, &chains});
}

}  // namespace

void simulation_task(TextReader& in, RunState& s) {
    visit_run(s, [&]<typename Net>() { simulation_task_of<Net>(in, s); });
}

namespace {

EstimationSettings estimation_settings(const RunConfig& c) {
    return {c.multiplicationFactor, c.subphaseCount, c.phase3Steps, c.initialGain, c.samplerVariant};
}

// The goodness-of-fit step follows a converged estimation when the lowest bit of the
// switch is set.
bool estimation_wants_gof(const RunConfig& c, bool converged) {
    return (c.gofAfterEstimation & 1) != 0 && converged;
}

}  // namespace

// Both estimations check, before any file is written, that phase 3 has a step and that the
// sampler can find a dyad to change. The update files go to the working directory.

void task_check_estimation_model(const RunState& s) {
    if (s.model.counts.total() > 0) return;
    throw RunError(strprintf("run configuration \"%s\": the model holds no effect (no include flag is 1); an "
                             "estimation needs at least one",
                             s.configPath.c_str()));
}

namespace {

// The estimation over the observed networks, by the estimation's own loop with the run's
// steps at their points; true when the last run converged.
template <typename Net>
bool estimation_task_of(RunState& s) {
    NetworkPair<Net> nets = task_prepare_data<Net>(s);
    task_check_estimation_model(s);
    run_check_outputs(s);
    const RunConfig& c = s.config;
    const StatContext ctx{s.model, s.data, s.params};
    const SamplerContext<Net> sampler = run_sampler_context(s, nets.A, nets.B, ctx);
    const EstimationTask<Net> task{.sampler = sampler,
                                   .model = s.model,
                                   .data = s.data,
                                   .params = s.params,
                                   .settings = estimation_settings(c),
                                   .runs = c.estimationRuns,
                                   .automatic = c.automatic == 1,
                                   .multiplicationFactor = c.multiplicationFactor,
                                   .runName = c.runName,
                                   .observedPathA = c.observedPathA,
                                   .observedPathB = c.observedPathB,
                                   .estimationPath = s.names.estimation,
                                   .tracePath = s.names.trace,
                                   .console = s.console,
                                   .progress = s.progress,
                                   .chains = run_chain_settings(s),
                                   .results = s.results.estimation.emplace(),
                                   .checkMemory = [&] { task_check_estimation_memory(s); },
                                   .outputsBegin =
                                       [&] {
                                           run_outputs_begin(s);
                                           s.results.tracePath = s.names.trace;
                                       },
                                   .startStatistics = [&] { task_start_stats(s, ctx, nets, false); }};
    const bool converged = estimation_task_runs(task);
    s.results.model = results_model_entries(s.model, s.data, s.params);
    return converged;
}

}  // namespace

void estimation_task(TextReader& in, RunState& s) {
    // The networks of the estimation are released before the goodness of fit reads its own.
    task_read_section(in, s);
    task_choose_form(s);
    if (s.config.automatic == 1) run_check_dense_fits(s);
    const bool converged = visit_run(s, [&]<typename Net>() { return estimation_task_of<Net>(s); });
    const RunConfig& c = s.config;
    if (estimation_wants_gof(c, converged)) {
        gof_after_estimation(s, c.observedPathA, c.observedPathB, c.multiplicationFactor);
    }
}

namespace {

// The files and settings of a goodness-of-fit task. The four simulation switches of the
// section are read and play no part here.
GofFiles gof_files(const OutputNames& n) { return {n.gof, n.simulation, n.accept}; }

GofSettings gof_settings(const RunConfig& c) {
    return {c.burnIn, c.proposalCount, static_cast<double>(c.sampleInterval), c.samplerVariant};
}

// A goodness-of-fit task compares the observation with at least one sample of at least one
// proposal; a section asking for none ends the run before anything is written.
void gof_check_samples(const RunState& s) {
    const RunConfig& c = s.config;
    if (c.sampleInterval < 1 || std::trunc(c.proposalCount / c.sampleInterval) < 1.0) {
        throw RunError(strprintf("%s: proposalCount %g and sampleCount %d give a sampling "
                                 "interval of %d and no goodness-of-fit sample (proposalCount "
                                 "must be at least sampleCount, and sampleCount at least 1)",
                                 config_where(s.configPath, c, "sampleCount").c_str(),
                                 c.proposalCount, c.sampleCount,
                                 c.sampleInterval));
    }
}

// A goodness-of-fit task checks the sample count and the sampler's dyad draws before any
// file is written; the run then starts from the observed networks and their statistics.
template <typename Net>
void gof_task_of(TextReader& in, RunState& s) {
    NetworkPair<Net> nets = task_prepare<Net>(in, s);
    run_check_outputs(s);
    const StatContext ctx{s.model, s.data, s.params};
    const SamplerContext<Net> sampler = run_sampler_context(s, nets.A, nets.B, ctx);
    const GofFiles files = gof_files(s.names);
    const GofRun<Net> run{sampler, gof_settings(s.config), files, s.console, &s.results.gof.emplace(), &s.progress,
                          run_chain_settings(s)};
    gof_check_samples(s);
    gof_check(run);

    run_outputs_begin(s);
    task_write_syntax(s);
    task_start_stats(s, ctx, nets, false);
    s.results.model = results_model_entries(s.model, s.data, s.params);
    gof_run(run);
}

}  // namespace

void gof_task(TextReader& in, RunState& s) {
    visit_run(s, [&]<typename Net>() { gof_task_of<Net>(in, s); });
}

void task_check_gof_samples(const RunState& s) { gof_check_samples(s); }
