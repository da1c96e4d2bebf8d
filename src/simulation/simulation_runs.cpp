// Burn-in and recorded simulation runs over two directed or two undirected networks. Both
// forms share one body; they differ in the sampler steps, the lines of the per-sample files
// and a few texts and number formats.
#include <cstdint>
#include <string>
#include <type_traits>

#include "describe/describe.h"
#include "report/output_file.h"
#include "report/report.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "simulation/sample_geodesics.h"
#include "simulation/simulation.h"

namespace {

template <typename Net>
constexpr bool kDirected = std::is_same_v<Net, Digraph>;

template <typename Net>
void write_headers(const SimulationRun<Net>& run) {
    const SamplerContext<Net>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    if (out.degreeDistributions) {
        if constexpr (kDirected<Net>) {
            report_append_file(f.degreeDistributionA, simulation_degree_header_digraph(s.A.n));
            report_append_file(f.degreeDistributionB, simulation_degree_header_digraph(s.B.n));
        } else {
            report_append_file(f.degreeDistributionA, simulation_degree_header_graph(s.A.n));
            report_append_file(f.degreeDistributionB, simulation_degree_header_graph(s.B.n));
        }
    }
    if (out.geodesicDistributions) {
        report_append_file(f.geodesicDistributionA, simulation_geodesic_header(s.A.n));
        report_append_file(f.geodesicDistributionB, simulation_geodesic_header(s.B.n));
    }
    if (out.clustering) {
        const char* header = kDirected<Net> ? "cto cti ctm ccm\n" : "mlocal global giant\n";
        report_append_file(f.clusterGiantA, header);
        report_append_file(f.clusterGiantB, header);
    }
}

// The degree line of g; a digraph's distributions are counted here, a graph's degreeDist is
// kept current by the edge operations.
template <typename Net>
std::string degree_line(Net& g) {
    if constexpr (kDirected<Net>) {
        digraph_degree_distributions(g);
        return simulation_degree_line_digraph(g);
    } else {
        return simulation_degree_line_graph(g);
    }
}

// The geodesic line of g, from geodesics computed afresh.
template <typename Net>
std::string geodesic_line(Net& g) {
    simulation_geodesics(g.n, g.rowWords, g.adj.data(), g.geodesic);
    if constexpr (kDirected<Net>) {
        digraph_geodesic_distribution(g);
    } else {
        graph_geodesic_distribution(g);
    }
    return simulation_geodesic_line(g.geodesicDist);
}

// The clustering line of g. A digraph's comes from its current 2-path matrices. A graph's
// holds local clustering and the giant component, the latter read from the geodesics,
// which are computed here unless the geodesic line of this sample did so.
template <typename Net>
std::string cluster_line(Net& g, bool geodesicsCurrent) {
    if constexpr (kDirected<Net>) {
        return simulation_cluster_line_digraph(g);
    } else {
        if (!geodesicsCurrent) simulation_geodesics(g.n, g.rowWords, g.adj.data(), g.geodesic);
        graph_local_clustering(g);
        graph_giant_size(g);
        return simulation_cluster_line_graph(g);
    }
}

// One sample point: the statistic line, the switched-on distribution and clustering lines
// of A and of B, and the acceptance rate of the interval. O(statistics) without the
// distributions; the geodesics cost O(n/64 x levels x (n x words + ties)).
template <typename Net>
void record_sample(const SimulationRun<Net>& run, std::int64_t point, double accepted) {
    const SamplerContext<Net>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    const ReportModel rm{s.stats.model, s.stats.data};
    if constexpr (kDirected<Net>) {
        write_statistic_line_digraph(f.simulation, rm, s.A, s.B, s.cross, static_cast<double>(point));
    } else {
        write_statistic_line_graph(f.simulation, rm, s.A, s.B, s.cross, point);
    }
    if (out.degreeDistributions) {
        report_append_file(f.degreeDistributionA, degree_line(s.A));
        report_append_file(f.degreeDistributionB, degree_line(s.B));
    }
    if (out.geodesicDistributions) {
        report_append_file(f.geodesicDistributionA, geodesic_line(s.A));
        report_append_file(f.geodesicDistributionB, geodesic_line(s.B));
    }
    if (out.clustering) {
        report_append_file(f.clusterGiantA, cluster_line(s.A, out.geodesicDistributions));
        report_append_file(f.clusterGiantB, cluster_line(s.B, out.geodesicDistributions));
    }
    if constexpr (kDirected<Net>) {
        report_append_file(f.accept, simulation_accept_line_digraph(static_cast<double>(point), accepted,
                                                                    run.settings.sampleInterval));
    } else {
        report_append_file(f.accept,
                           simulation_accept_line_graph(point, accepted, run.settings.sampleInterval));
    }
}

template <typename Net>
void burn_in(const SamplerContext<Net>& s, int samplerVariant, double burnIn) {
    s.rng.reseed();
    const SamplerStep<Net> step = sampler_step_of<Net>(samplerVariant);
    // The sampler's cost per step; the counter adds O(1).
    for (std::int64_t t = 0; static_cast<double>(t) < burnIn; ++t) step(s);
}

template <typename Net>
void simulation_run(const SimulationRun<Net>& run) {
    const SamplerContext<Net>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const double proposals = run.settings.proposalCount;
    const int interval = run.settings.sampleInterval;
    const ReportModel rm{s.stats.model, s.stats.data};

    s.rng.reseed();
    if constexpr (kDirected<Net>) {
        write_parameter_echo_digraph(f.parameter, rm, s.stats.params, proposals, interval);
        write_statistic_header_digraph(f.simulation, rm);
        report_write_file(f.accept, FileMode::Truncate, "Acceptance Rate(Digraph)\n");
    } else {
        write_parameter_echo_graph(f.parameter, rm, s.stats.params, proposals, interval);
        write_statistic_header_graph(f.simulation, rm);
        report_write_file(f.accept, FileMode::Truncate, "Acceptance Rate (non-Digraph)\n");
    }
    write_headers(run);

    // Proposals i = 1, 2, ... while i < P + 1; a sample point at i = K, 2K, ... (none when
    // K is 0 or negative). Both counters are 64-bit: a run may pass 2^31 proposals.
    const SamplerStep<Net> step = sampler_step_of<Net>(run.settings.samplerVariant);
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
    const std::string closing =
        strprintf("* Accepted %.0f proposed %s.", total, kDirected<Net> ? "digraphs" : "graphs");
    report_append_file(f.parameter, closing);
    report_append_file(f.accept, closing);
}

}  // namespace

void burn_in_digraphs(const SamplerContext<Digraph>& s, int samplerVariant, double burnIn) {
    burn_in(s, samplerVariant, burnIn);
}

void burn_in_graphs(const SamplerContext<Graph>& s, int samplerVariant, double burnIn) {
    burn_in(s, samplerVariant, burnIn);
}

void simulation_run_digraphs(const SimulationRun<Digraph>& run) { simulation_run(run); }

void simulation_run_graphs(const SimulationRun<Graph>& run) { simulation_run(run); }
