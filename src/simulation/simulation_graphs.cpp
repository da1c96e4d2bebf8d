// Burn-in and recorded simulation runs over two undirected networks.
#include <cstdint>

#include "describe/describe.h"
#include "report/output_file.h"
#include "report/report.h"
#include "sampler/graph_sampler.h"
#include "simulation/sample_geodesics.h"
#include "simulation/simulation.h"

namespace {

using Step = int (*)(const SamplerContext<Graph>&);

// 1 moves an edge, anything else toggles.
Step step_of(int samplerVariant) {
    return graph_sampler_variant(samplerVariant) == SamplerVariant::Swap ? graph_swap_step
                                                                          : graph_toggle_step;
}

void append(const std::string& path, const std::string& text) {
    report_write_file(path, FileMode::Append, text);
}

void write_headers(const SimulationRun<Graph>& run) {
    const SamplerContext<Graph>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    if (out.degreeDistributions) {
        append(f.degreeDistributionA, simulation_degree_header_graph(s.A.n));
        append(f.degreeDistributionB, simulation_degree_header_graph(s.B.n));
    }
    if (out.geodesicDistributions) {
        append(f.geodesicDistributionA, simulation_geodesic_header(s.A.n));
        append(f.geodesicDistributionB, simulation_geodesic_header(s.B.n));
    }
    if (out.clustering) {
        append(f.clusterGiantA, "mlocal global giant\n");
        append(f.clusterGiantB, "mlocal global giant\n");
    }
}

// The clustering line of g: local clustering and the giant component, the latter read from
// the geodesics, which are computed here unless the geodesic line of this sample did so.
std::string cluster_line(Graph& g, bool geodesicsCurrent) {
    if (!geodesicsCurrent) simulation_geodesics(g.n, g.rowWords, g.adj.data(), g.geodesic);
    graph_local_clustering(g);
    graph_giant_size(g);
    return simulation_cluster_line_graph(g);
}

// One sample point: the statistic line, the switched-on distribution and clustering lines
// of A and of B, and the acceptance rate of the interval. O(statistics) without the
// distributions; the geodesics cost O(n/64 x levels x (n x words + ties)).
void record_sample(const SimulationRun<Graph>& run, std::int64_t point, double accepted) {
    const SamplerContext<Graph>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    const ReportModel rm{s.stats.model, s.stats.data};
    write_statistic_line_graph(f.simulation, rm, s.A, s.B, s.cross, point);
    if (out.degreeDistributions) {
        // degreeDist is kept current by the edge operations.
        append(f.degreeDistributionA, simulation_degree_line_graph(s.A));
        append(f.degreeDistributionB, simulation_degree_line_graph(s.B));
    }
    if (out.geodesicDistributions) {
        simulation_geodesics(s.A.n, s.A.rowWords, s.A.adj.data(), s.A.geodesic);
        graph_geodesic_distribution(s.A);
        append(f.geodesicDistributionA, simulation_geodesic_line(s.A.geodesicDist));
        simulation_geodesics(s.B.n, s.B.rowWords, s.B.adj.data(), s.B.geodesic);
        graph_geodesic_distribution(s.B);
        append(f.geodesicDistributionB, simulation_geodesic_line(s.B.geodesicDist));
    }
    if (out.clustering) {
        append(f.clusterGiantA, cluster_line(s.A, out.geodesicDistributions));
        append(f.clusterGiantB, cluster_line(s.B, out.geodesicDistributions));
    }
    append(f.accept, simulation_accept_line_graph(point, accepted, run.settings.sampleInterval));
}

}  // namespace

void burn_in_graphs(const SamplerContext<Graph>& s, int samplerVariant, double burnIn) {
    s.rng.reseed();
    const Step step = step_of(samplerVariant);
    // The sampler's cost per step; the counter adds O(1).
    for (std::int64_t t = 0; static_cast<double>(t) < burnIn; ++t) step(s);
}

void simulation_run_graphs(const SimulationRun<Graph>& run) {
    const SamplerContext<Graph>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const double proposals = run.settings.proposalCount;
    const int interval = run.settings.sampleInterval;
    const ReportModel rm{s.stats.model, s.stats.data};

    s.rng.reseed();
    write_parameter_echo_graph(f.parameter, rm, s.stats.params, proposals, interval);
    write_statistic_header_graph(f.simulation, rm);
    report_write_file(f.accept, FileMode::Truncate, "Acceptance Rate (non-Digraph)\n");
    write_headers(run);

    // Proposals i = 1, 2, ... while i < P + 1; a sample point at i = K, 2K, ... (none when
    // K is 0 or negative). Both counters are 64-bit: a run may pass 2^31 proposals.
    const Step step = step_of(run.settings.samplerVariant);
    const double end = proposals + 1.0;
    std::int64_t next = interval;
    double accepted = 0.0;
    double total = 0.0;
    // The sampler's cost per proposal; O(1) more, and the sample-point work every K-th.
    for (std::int64_t i = 1; static_cast<double>(i) < end; ++i) {
        accepted += step(s);
        if (i == next) {
            record_sample(run, next, accepted);
            total += accepted;
            accepted = 0.0;
            next += interval;
        }
    }

    run.console.print("Accepted %.0f changes.\n", total);
    const std::string closing = strprintf("* Accepted %.0f proposed graphs.", total);
    append(f.parameter, closing);
    append(f.accept, closing);
}
