// Burn-in and recorded simulation runs over two directed networks.
#include <cstdint>

#include "describe/describe.h"
#include "report/output_file.h"
#include "report/report.h"
#include "sampler/digraph_sampler.h"
#include "simulation/sample_geodesics.h"
#include "simulation/simulation.h"

namespace {

using Step = int (*)(const SamplerContext<Digraph>&);

// 1 moves an arc, 2 moves an arc of one sender, anything else toggles.
Step step_of(int samplerVariant) {
    switch (digraph_sampler_variant(samplerVariant)) {
        case SamplerVariant::Swap: return digraph_swap_step;
        case SamplerVariant::SenderSwap: return digraph_sender_swap_step;
        case SamplerVariant::Toggle: break;
    }
    return digraph_toggle_step;
}

void append(const std::string& path, const std::string& text) {
    report_write_file(path, FileMode::Append, text);
}

void write_headers(const SimulationRun<Digraph>& run) {
    const SamplerContext<Digraph>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    if (out.degreeDistributions) {
        append(f.degreeDistributionA, simulation_degree_header_digraph(s.A.n));
        append(f.degreeDistributionB, simulation_degree_header_digraph(s.B.n));
    }
    if (out.geodesicDistributions) {
        append(f.geodesicDistributionA, simulation_geodesic_header(s.A.n));
        append(f.geodesicDistributionB, simulation_geodesic_header(s.B.n));
    }
    if (out.clustering) {
        append(f.clusterGiantA, "cto cti ctm ccm\n");
        append(f.clusterGiantB, "cto cti ctm ccm\n");
    }
}

// One sample point: the statistic line, the switched-on distribution and clustering lines
// of A and of B, and the acceptance rate of the interval. O(statistics) without the
// distributions; the geodesics cost O(n/64 x levels x (n x words + ties)).
void record_sample(const SimulationRun<Digraph>& run, std::int64_t point, double accepted) {
    const SamplerContext<Digraph>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    const ReportModel rm{s.stats.model, s.stats.data};
    write_statistic_line_digraph(f.simulation, rm, s.A, s.B, s.cross, static_cast<double>(point));
    if (out.degreeDistributions) {
        digraph_degree_distributions(s.A);
        append(f.degreeDistributionA, simulation_degree_line_digraph(s.A));
        digraph_degree_distributions(s.B);
        append(f.degreeDistributionB, simulation_degree_line_digraph(s.B));
    }
    if (out.geodesicDistributions) {
        simulation_geodesics(s.A.n, s.A.rowWords, s.A.adj.data(), s.A.geodesic);
        digraph_geodesic_distribution(s.A);
        append(f.geodesicDistributionA, simulation_geodesic_line(s.A.geodesicDist));
        simulation_geodesics(s.B.n, s.B.rowWords, s.B.adj.data(), s.B.geodesic);
        digraph_geodesic_distribution(s.B);
        append(f.geodesicDistributionB, simulation_geodesic_line(s.B.geodesicDist));
    }
    if (out.clustering) {
        append(f.clusterGiantA, simulation_cluster_line_digraph(s.A));
        append(f.clusterGiantB, simulation_cluster_line_digraph(s.B));
    }
    append(f.accept, simulation_accept_line_digraph(static_cast<double>(point), accepted,
                                                    run.settings.sampleInterval));
}

}  // namespace

void burn_in_digraphs(const SamplerContext<Digraph>& s, int samplerVariant, double burnIn) {
    s.rng.reseed();
    const Step step = step_of(samplerVariant);
    // The sampler's cost per step; the counter adds O(1).
    for (std::int64_t t = 0; static_cast<double>(t) < burnIn; ++t) step(s);
}

void simulation_run_digraphs(const SimulationRun<Digraph>& run) {
    const SamplerContext<Digraph>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const double proposals = run.settings.proposalCount;
    const std::int64_t interval = run.settings.sampleInterval;
    const ReportModel rm{s.stats.model, s.stats.data};

    s.rng.reseed();
    write_parameter_echo_digraph(f.parameter, rm, s.stats.params, proposals,
                                 static_cast<double>(interval));
    write_statistic_header_digraph(f.simulation, rm);
    report_write_file(f.accept, FileMode::Truncate, "Acceptance Rate(Digraph)\n");
    write_headers(run);

    // Proposals i = 1, 2, ... while i < P + 1; a sample point at i = K, 2K, ... (none when
    // K is 0 or negative). Counted in 64 bits, so every count P can ask for fits.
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
    const std::string closing = strprintf("* Accepted %.0f proposed digraphs.", total);
    append(f.parameter, closing);
    append(f.accept, closing);
}
