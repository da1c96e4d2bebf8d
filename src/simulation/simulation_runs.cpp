// Burn-in and recorded simulation runs over two directed or two undirected networks. Both
// forms share one body; they differ in the sampler steps, the lines of the per-sample files
// and a few texts and number formats.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/interrupt.h"
#include "describe/network_description.h"
#include "network/network_form.h"
#include "report/output_file.h"
#include "report/report.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "simulation/chain_samples.h"
#include "simulation/simulation.h"

namespace {

template <typename Net>
constexpr bool kDirected = kDirectedNet<Net>;

// These headings are appended, so text already in the files stays in front of them. They must be
// written before the first sample is flushed, or data would precede its heading. The columns of A
// and B follow each network's own n, so the two files may differ in width.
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
        // The names stand in the order in which simulation_cluster_line prints the values for the
        // same form.
        const char* header = kDirected<Net> ? "cto cti ctm ccm\n" : "mlocal global giant\n";
        report_append_file(f.clusterGiantA, header);
        report_append_file(f.clusterGiantB, header);
    }
}

// The texts of one sample point in the order the run keeps them: the statistic line, the
// switched-on distribution and clustering lines of A and of B, and the acceptance line.
// O(statistics) without the distributions; the geodesics cost O(n/256 x levels x
// (n + ties)) on the sparse form, with n/64 words a row on the dense one.
template <typename Net>
void sample_texts(const SimulationRun<Net>& run, const SamplerContext<Net>& s, std::int64_t point, double accepted,
                  std::vector<std::string>& texts) {
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    const ReportModel rm{s.stats.model, s.stats.data};
    if constexpr (kDirected<Net>) {
        texts.push_back(statistic_line_text_digraph(f.simulation, rm, s.A.stats, s.B.stats, s.cross,
                                                    static_cast<double>(point)));
    } else {
        texts.push_back(statistic_line_text_graph(f.simulation, rm, s.A.stats, s.B.stats, s.cross, point));
    }
    // The networks are described only if one of the three outputs needs it, and one description
    // per network then serves its degree, geodesic and clustering lines. Geodesics and clustering
    // are requested only when their own switch is on.
    if (out.degreeDistributions || out.geodesicDistributions || out.clustering) {
        const DescribeParts parts{out.geodesicDistributions, false, out.clustering};
        const NetworkDescription a = describe_network(s.A, parts);
        const NetworkDescription b = describe_network(s.B, parts);
        if (out.degreeDistributions) {
            texts.push_back(simulation_degree_line(a));
            texts.push_back(simulation_degree_line(b));
        }
        if (out.geodesicDistributions) {
            texts.push_back(simulation_geodesic_line(a.geodesicDist));
            texts.push_back(simulation_geodesic_line(b.geodesicDist));
        }
        if (out.clustering) {
            texts.push_back(simulation_cluster_line(a));
            texts.push_back(simulation_cluster_line(b));
        }
    }
    if constexpr (kDirected<Net>) {
        texts.push_back(simulation_accept_line_digraph(static_cast<double>(point), accepted, run.settings.sampleInterval));
    } else {
        texts.push_back(simulation_accept_line_graph(point, accepted, run.settings.sampleInterval));
    }
}

// The files of the sample texts, in the order sample_texts gives them.
template <typename Net>
std::vector<const std::string*> sample_files(const SimulationRun<Net>& run) {
    // The order must match the push order in sample_texts, since the run pairs file k with text k.
    // With degrees and clustering on and geodesics off, both hold six entries: statistics, degrees
    // of A and B, clustering of A and B, acceptance. The pointers refer into run.files, so run
    // must outlive the returned vector.
    const SimulationFiles& f = run.files;
    const SimulationOutputs& out = run.settings.outputs;
    std::vector<const std::string*> files{&f.simulation};
    if (out.degreeDistributions) files.insert(files.end(), {&f.degreeDistributionA, &f.degreeDistributionB});
    if (out.geodesicDistributions) files.insert(files.end(), {&f.geodesicDistributionA, &f.geodesicDistributionB});
    if (out.clustering) files.insert(files.end(), {&f.clusterGiantA, &f.clusterGiantB});
    files.push_back(&f.accept);
    return files;
}


// Running sums of a record: the means and the sums of squared deviations (Welford), and
// the kept values.
template <typename Net>
void record_start(const SimulationRun<Net>& run) {
    // A null record means that none is wanted; record_start, record_point and record_finish then
    // return at once. Otherwise the fields are reset here, so a record used for an earlier run can
    // be passed again.
    SimulationRecord* rec = run.record;
    if (rec == nullptr) return;
    const SamplerContext<Net>& s = run.sampler;
    const ReportModel rm{s.stats.model, s.stats.data};
    const int p = s.stats.counts().total();
    rec->labels.clear();
    for (const ParamEntry& e : param_layout(rm.model)) rec->labels.push_back(param_entry_label(rm.model, e, rm.data));
    rec->samples = 0;
    rec->proposals = run.settings.proposalCount;
    rec->interval = run.settings.sampleInterval;
    rec->accepted = 0.0;
    rec->mean.assign(static_cast<std::size_t>(p), 0.0);
    rec->sd.assign(static_cast<std::size_t>(p), 0.0);
    rec->rates.clear();
    rec->values.clear();
    // The number of sample points, worked out in floating point so that a huge proposal count
    // cannot overflow an integer before the limit is checked. For 1000.5 proposals and an interval
    // of 100 it is floor(1001 / 100) = 10. The test on the interval also avoids dividing by zero.
    const double expected = run.settings.sampleInterval > 0
                                ? std::floor(std::ceil(run.settings.proposalCount) / run.settings.sampleInterval)
                                : 0.0;
    // A sample takes p statistics and one rate, hence p + 1 numbers. Above the limit the single
    // values are dropped, while the means and deviations are still computed.
    rec->valuesKept = expected * (p + 1.0) <= kRecordValueLimit;
    if (rec->valuesKept && expected > 0.0) {
        rec->rates.reserve(static_cast<std::size_t>(expected));
        rec->values.reserve(static_cast<std::size_t>(expected) * static_cast<std::size_t>(p));
    }
}

// One sample point into the record, from its statistics z in parameter order; the kept
// values were reserved, so nothing is allocated. O(statistics).
template <typename Net>
void record_point(const SimulationRun<Net>& run, double rate, const double* z) {
    SimulationRecord* rec = run.record;
    if (rec == nullptr) return;
    // The count goes up before the loop because the update of the mean divides by the number of
    // samples including this one. It is held as a double, so delta / m is not an integer division.
    const double m = ++rec->samples;
    for (std::size_t j = 0; j < rec->mean.size(); ++j) {
        const double x = z[j];
        const double delta = x - rec->mean[j];
        rec->mean[j] += delta / m;
        // One factor uses the old mean and the other the new one, so the mean has to be updated
        // first. For the values 2 and 4 the mean goes 2, 3 and the sum goes 0, then 2 * (4 - 3) =
        // 2.
        rec->sd[j] += delta * (x - rec->mean[j]);  // sum of squared deviations until the end
        if (rec->valuesKept) rec->values.push_back(x);
    }
    if (rec->valuesKept) rec->rates.push_back(rate);
}

// Turns the sums in sd into sample standard deviations with divisor samples - 1; a sum of 2 over
// two samples gives sqrt(2 / 1) = 1.41. With fewer than two samples the result is 0. Call it once,
// after the last record_point, since a second call would take the root of values already finished.
template <typename Net>
void record_finish(const SimulationRun<Net>& run, double total) {
    SimulationRecord* rec = run.record;
    if (rec == nullptr) return;
    rec->accepted = total;
    for (double& v : rec->sd) v = rec->samples > 1 ? std::sqrt(v / (rec->samples - 1)) : 0.0;
}

// The sample points of a run: i = K, 2K, ... while i < P + 1 (none when K is 0 or
// negative); P is counted in 64 bits, so that a run may pass 2^31 proposals.
std::int64_t simulation_last_proposal(double proposals) {
    // Written as a negation so that NaN also gives 0, as zero and negative counts do.
    if (!(proposals > 0.0)) return 0;
    // A fractional count rounds up: 2.5 proposals give 3, as i = 3 is still below 3.5. The cap is
    // 2^62, which a double holds exactly and which fits in 64 bits, so the conversion cannot
    // overflow even for infinity.
    return static_cast<std::int64_t>(std::fmin(std::ceil(proposals), 4611686018427387904.0));
}

// Integer division drops the incomplete last interval: 1000 proposals with an interval of 300 give
// 3 samples, at 300, 600 and 900.
std::int64_t simulation_sample_count(double proposals, int interval) {
    return interval <= 0 ? 0 : simulation_last_proposal(proposals) / interval;
}

template <typename Net>
void run_simulation(const SimulationRun<Net>& run) {
    const SamplerContext<Net>& s = run.sampler;
    const SimulationFiles& f = run.files;
    const double proposals = run.settings.proposalCount;
    const int interval = run.settings.sampleInterval;
    const ReportModel rm{s.stats.model, s.stats.data};
    // Holds the chain set built from the run's own sampler when the caller passes none. It is
    // declared at function level because chains refers to it until the run ends.
    std::optional<ChainSet<Net>> single;
    ChainSet<Net>& chains = run.chains != nullptr ? *run.chains : single.emplace(s, ChainSettings{});

    // Reseeding comes before any proposal of the run, as it does in burn_in_chains.
    chains.reseed();
    if constexpr (kDirected<Net>) {
        write_parameter_echo_digraph(f.parameter, rm, s.stats.params, proposals, interval);
        write_statistic_header_digraph(f.simulation, rm);
        // The acceptance file starts afresh here; its sample lines and the closing text are
        // appended later.
        report_write_file(f.accept, FileMode::Truncate, "Acceptance Rate(Digraph)\n");
    } else {
        write_parameter_echo_graph(f.parameter, rm, s.stats.params, proposals, interval);
        write_statistic_header_graph(f.simulation, rm);
        report_write_file(f.accept, FileMode::Truncate, "Acceptance Rate (non-Digraph)\n");
    }
    write_headers(run);
    record_start(run);
    // An inactive progress line is treated like a missing one, so the later code needs only a null
    // test.
    ProgressLine* progress = run.progress != nullptr && run.progress->active() ? run.progress : nullptr;
    if (progress != nullptr) progress->start("simulation", -1, std::ceil(proposals), "proposals", 1.0);

    // Sample point j (from 1) at proposal jK of the run, taken by chain (j - 1) mod the
    // chains after K proposals of its own (chain_samples.h); the files get the samples in
    // point order.
    const int p = s.stats.counts().total();
    const std::vector<const std::string*> files = sample_files(run);
    const SimulationOutputs& out = run.settings.outputs;
    ChainSampleShape shape{static_cast<std::size_t>(p) + 1, files.size(), 16.0 * (p + 4)};
    if (out.degreeDistributions) shape.bytes += 2.0 * 2.0 * 8.0 * s.A.n;
    if (out.geodesicDistributions) shape.bytes += 2.0 * 8.0 * s.A.n;
    std::vector<std::string> buffers(files.size());
    double total = 0.0;
    const std::int64_t samples = simulation_sample_count(proposals, interval);
    // The fifth argument is the number of proposals left after the last sample point: 1000
    // proposals with an interval of 300 leave 1000 - 900 = 100. With an interval of zero or less
    // there are no samples, and the whole count is left over.
    chain_samples(
        chains, sampler_step_of<Net>(run.settings.samplerVariant), samples, interval,
        simulation_last_proposal(proposals) - samples * std::max(interval, 0), shape, progress,
        [&](int c, std::int64_t sample, double accepted, ChainOutput& o) {
            const SamplerContext<Net>& chain = chains[c];
            o.numbers.push_back(accepted);
            // The numbers may already hold earlier samples, so the statistics are placed by index.
            // The pointer is formed only after resize, which may move the storage.
            const std::size_t at = o.numbers.size();
            o.numbers.resize(at + static_cast<std::size_t>(p));
            sampler_gather_stats(chain, o.numbers.data() + at);
            // Samples count from 0, so with an interval of 300 sample 0 is reported as point 300.
            // The sample index is 64-bit, which keeps the product in 64 bits as well.
            sample_texts(run, chain, (sample + 1) * interval, accepted, o.texts);
        },
        [&](std::int64_t, const double* numbers, const std::string* texts) {
            // The texts are only buffered here; the next callback writes them out. In the numbers,
            // entry 0 is the accepted count and the statistics start at entry 1, the layout built
            // by the callback above. The total grows only here, so it covers the sampled intervals
            // and not the proposals after the last sample point.
            for (std::size_t k = 0; k < files.size(); ++k) buffers[k] += texts[k];
            record_point(run, numbers[0] / interval, numbers + 1);
            total += numbers[0];
        },
        [&] {
            for (std::size_t k = 0; k < files.size(); ++k) {
                report_append_file(*files[k], buffers[k]);
                // Without clearing, the next flush would append the same lines again.
                buffers[k].clear();
            }
        });
    if (progress != nullptr) progress->clear();
    // Must follow the last recorded point, because it replaces the running sums by standard
    // deviations.
    record_finish(run, total);

    run.console.print("Accepted %.0f changes.\n", total);
    const std::string closing =
        strprintf("* Accepted %.0f proposed %s.", total, kDirected<Net> ? "digraphs" : "graphs");
    report_append_file(f.parameter, closing);
    report_append_file(f.accept, closing);
}

}  // namespace

// Reseeds the set and then runs the full burn-in on each chain, so burnIn is a count per chain and
// is not divided among them. The callback, if given, is called with the chain's index after that
// chain's last step, from within its job.
template <typename Net>
void burn_in_chains(ChainSet<Net>& chains, int samplerVariant, double burnIn, ProgressLine* progress,
                    const ChainAfterBurnIn& after) {
    chains.reseed();
    const SamplerStep<Net> step = sampler_step_of<Net>(samplerVariant);
    if (progress != nullptr && !progress->active()) progress = nullptr;
    if (progress != nullptr) progress->start("burn-in", -1, std::ceil(burnIn), "proposals", 1.0);
    // The job leaves its ChainOutput untouched; the vector is there because run takes one.
    std::vector<ChainOutput> outputs;
    chains.run(
        [&](int c, ChainOutput&) {
            const SamplerContext<Net>& s = chains[c];
            // The sampler's cost per step; the counter adds O(1). Chain 0 draws the line.
            ProgressLine* line = c == 0 ? progress : nullptr;
            // A fractional burn-in rounds up, so 2.5 gives the steps t = 0, 1 and 2; zero, a
            // negative value or NaN gives none.
            for (std::int64_t t = 0; static_cast<double>(t) < burnIn; ++t) {
                step(s);
                // t + 1 is the number of steps done. The interrupt check is made in every chain at
                // these multiples, while only chain 0 has a line to update; a shorter burn-in
                // reaches neither.
                if ((t + 1) % kProgressProposals == 0) {
                    interrupt_check();
                    if (line != nullptr) line->update(static_cast<double>(t + 1));
                }
            }
            if (after) after(c);
        },
        outputs);
    if (progress != nullptr) progress->clear();
}

namespace {

// Wraps a single sampler in a chain set with default settings, so that it takes the same path as a
// burn-in of several chains, without a callback at the end.
template <typename Net>
void burn_in_one(const SamplerContext<Net>& s, int samplerVariant, double burnIn, ProgressLine* progress) {
    ChainSet<Net> one(s, ChainSettings{});
    burn_in_chains(one, samplerVariant, burnIn, progress);
}

}  // namespace

void burn_in(const SamplerContext<Digraph>& s, int samplerVariant, double burnIn,
                      ProgressLine* progress) {
    burn_in_one(s, samplerVariant, burnIn, progress);
}

void burn_in(const SamplerContext<Graph>& s, int samplerVariant, double burnIn, ProgressLine* progress) {
    burn_in_one(s, samplerVariant, burnIn, progress);
}

void simulation_run(const SimulationRun<Digraph>& run) { run_simulation(run); }

void simulation_run(const SimulationRun<Graph>& run) { run_simulation(run); }

void burn_in(const SamplerContext<SparseDigraph>& s, int samplerVariant, double burnIn,
                      ProgressLine* progress) {
    burn_in_one(s, samplerVariant, burnIn, progress);
}

void burn_in(const SamplerContext<SparseGraph>& s, int samplerVariant, double burnIn,
                    ProgressLine* progress) {
    burn_in_one(s, samplerVariant, burnIn, progress);
}

void simulation_run(const SimulationRun<SparseDigraph>& run) { run_simulation(run); }

void simulation_run(const SimulationRun<SparseGraph>& run) { run_simulation(run); }

// The template's body is in this source file, so other files can link only to the forms
// instantiated here. A further network type needs its own line.
template void burn_in_chains(ChainSet<Graph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);
template void burn_in_chains(ChainSet<Digraph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);
template void burn_in_chains(ChainSet<SparseGraph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);
template void burn_in_chains(ChainSet<SparseDigraph>&, int, double, ProgressLine*, const ChainAfterBurnIn&);
