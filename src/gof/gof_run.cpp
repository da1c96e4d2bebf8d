// Goodness-of-fit runs over two directed or two undirected networks of either form. One
// body over the network type; the networks are described (describe_network) at the
// observation and at every sample point; the kinds differ in the further features and a few
// texts and number formats.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "describe/describe.h"
#include "describe/network_description.h"
#include "network/network_form.h"
#include "gof/gof.h"

#include "report/output_file.h"
#include "report/report.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "sampler/sampler_check.h"
#include "simulation/chain_samples.h"
#include "simulation/simulation.h"

int gof_sample_count(double proposalCount, double sampleInterval) {
    if (!(sampleInterval >= 1.0) || sampleInterval != std::trunc(sampleInterval) ||
        !std::isfinite(sampleInterval)) {
        throw RunError(strprintf("goodness-of-fit run: sampling interval %g is not a whole number "
                                 "of at least 1",
                                 sampleInterval));
    }
    const double m = std::trunc(proposalCount / sampleInterval);
    if (!(m >= 1.0)) {
        throw RunError(strprintf("goodness-of-fit run: %.0f proposals with a sampling interval of "
                                 "%.0f give no sample to compare the observation with",
                                 proposalCount, sampleInterval));
    }
    if (m > static_cast<double>(INT_MAX)) {
        throw RunError(strprintf("goodness-of-fit run: %.0f proposals with a sampling interval of "
                                 "%.0f ask for %.0f samples, more than %d",
                                 proposalCount, sampleInterval, m, INT_MAX));
    }
    return static_cast<int>(m);
}

namespace {

template <typename Net>
void check_gof(const GofRun<Net>& run) {
    (void)gof_sample_count(run.settings.proposalCount, run.settings.sampleInterval);
    sampler_check_selector(run.sampler, run.settings.samplerVariant);
}

}  // namespace

void gof_check(const GofRun<Digraph>& run) { check_gof(run); }
void gof_check(const GofRun<Graph>& run) { check_gof(run); }
void gof_check(const GofRun<SparseDigraph>& run) { check_gof(run); }
void gof_check(const GofRun<SparseGraph>& run) { check_gof(run); }

namespace {

template <typename Net>
constexpr bool kDirected = kDirectedNet<Net>;

// What a run reads of a network at the observation and at every sample point: the
// geodesics and the clustering, no triad census.
constexpr DescribeParts kGofParts{true, false, true};

// The descriptions of the pair a chain holds now.
template <typename Net>
std::array<NetworkDescription, 2> describe_pair(const Net& A, const Net& B) {
    return {describe_network(A, kGofParts), describe_network(B, kGofParts)};
}

// The features of A and B into rows q .. q+E-1 of `out` (one value per row, stride apart).
void store_features(const std::array<NetworkDescription, 2>& d, double* out, std::size_t stride) {
    const int per = (d[0].directed ? kGofFeaturesDigraph : kGofFeaturesGraph) / 2;
    double values[kGofFeaturesDigraph];
    gof_features(d[0], std::span<double>(values, per));
    gof_features(d[1], std::span<double>(values + per, per));
    for (int r = 0; r < 2 * per; ++r) out[static_cast<std::size_t>(r) * stride] = values[r];
}

// The model statistics of the current pair (A's block, B's block, the cross-network block)
// into rows 0 .. q-1, one value per row, stride apart.
template <typename Net>
void store_statistics(const SamplerContext<Net>& s, double* out, std::size_t stride) {
    const ModelCounts& c = s.stats.counts();
    std::size_t r = 0;
    for (int k = 0; k < c.nA(); ++k) out[r++ * stride] = s.A.stats[static_cast<std::size_t>(k)];
    for (int k = 0; k < c.nB(); ++k) out[r++ * stride] = s.B.stats[static_cast<std::size_t>(k)];
    for (int k = 0; k < c.nAB(); ++k) out[r++ * stride] = s.cross[static_cast<std::size_t>(k)];
}

// The distributions a record keeps of one network, by name suffix "A" or "B".
void distributions_start(GofRecord& rec, const NetworkDescription& g, const char* network, std::size_t samples) {
    auto add = [&](const std::string& name, int length) {
        GofDistribution d;
        d.name = name + network;
        d.length = length;
        d.observed.assign(static_cast<std::size_t>(length), 0.0);
        // Room for every sample, filled sample after sample as the samples come in order
        // (not zeroed first: its pages are first touched while the chains go on).
        if (rec.valuesKept) d.simulated.reserve(samples * static_cast<std::size_t>(length));
        rec.distributions.push_back(std::move(d));
    };
    add("geodesicQuartiles", 4);
    add("geodesic", static_cast<int>(g.geodesicDist.size()));
    if (g.directed) {
        add("inDegree", static_cast<int>(g.inDegreeDist.size()));
        add("outDegree", static_cast<int>(g.outDegreeDist.size()));
    } else {
        add("degree", static_cast<int>(g.degreeDist.size()));
    }
}

// Calls put(values, count) for every distribution of A and then of B, in the record's
// order: geodesic quartiles, geodesics, then the degrees.
template <typename Put>
void distributions_each(const std::array<NetworkDescription, 2>& pair, Put&& put) {
    for (const NetworkDescription* g : {&pair[0], &pair[1]}) {
        const std::array<int, 4> q = gof_geodesic_quartiles(*g);
        put(q, q.size());
        put(g->geodesicDist, g->geodesicDist.size());
        if (g->directed) {
            put(g->inDegreeDist, g->inDegreeDist.size());
            put(g->outDegreeDist, g->outDegreeDist.size());
        } else {
            put(g->degreeDist, g->degreeDist.size());
        }
    }
}

// The observed distributions of A and B into the record. Nothing is allocated.
void distributions_store_observed(GofRecord* rec, const std::array<NetworkDescription, 2>& pair) {
    if (rec == nullptr) return;
    std::size_t d = 0;
    auto put = [&](auto&& values, std::size_t count) {
        GofDistribution& dist = rec->distributions[d++];
        const std::size_t n = std::min(count, static_cast<std::size_t>(dist.length));
        for (std::size_t k = 0; k < n; ++k) dist.observed[k] = values[k];
    };
    distributions_each(pair, put);
}

// The distributions of A and B into `out`, one after another in the record's order, each
// its record length long (the values past a shorter one left 0).
void distributions_values(const GofRecord& rec, const std::array<NetworkDescription, 2>& pair, double* out) {
    std::size_t d = 0;
    auto put = [&](auto&& values, std::size_t count) {
        const auto length = static_cast<std::size_t>(rec.distributions[d++].length);
        const std::size_t n = std::min(count, length);
        for (std::size_t k = 0; k < n; ++k) out[k] = values[k];
        out += length;
    };
    distributions_each(pair, put);
}

// The record of a run before its first proposal: labels, observed values and room for
// every sample.
template <typename Net>
void record_start(const GofRun<Net>& run, const GofSample& sample, const std::array<NetworkDescription, 2>& observed) {
    GofRecord* rec = run.record;
    if (rec == nullptr) return;
    const SamplerContext<Net>& s = run.sampler;
    const ReportModel rm{s.stats.model, s.stats.data};
    *rec = GofRecord{};
    rec->samples = sample.samples;
    rec->statistics = sample.statistics;
    rec->features = sample.features;
    rec->proposals = run.settings.proposalCount;
    for (const ParamEntry& e : param_layout(rm.model)) rec->labels.push_back(param_entry_label(rm.model, e, rm.data));
    rec->reportLabels = gof_statistic_labels(rm);
    for (std::string_view f : gof_feature_labels(rm.model.kind)) {
        rec->labels.emplace_back(f);
        rec->reportLabels.emplace_back(f);
    }
    rec->observed = sample.observed;
    const double perSample = sample.statistics + sample.features + 2.0 * (4.0 + 3.0 * s.A.n);
    rec->valuesKept = perSample * sample.samples <= kRecordValueLimit;
    const auto m = static_cast<std::size_t>(sample.samples);
    // A's distributions, then B's, in the order distributions_store writes them.
    distributions_start(*rec, observed[0], "A", m);
    distributions_start(*rec, observed[1], "B", m);
    distributions_store_observed(rec, observed);
}

// The figures of every row, and the samples when they are kept.
void record_finish(GofRecord* rec, const GofSample& sample, double accepted) {
    if (rec == nullptr) return;
    rec->accepted = accepted;
    const int rows = sample.statistics + sample.features;
    const auto m = static_cast<std::size_t>(sample.samples);
    for (int r = 0; r < rows; ++r) {
        const std::span<const double> row(sample.values[r], m);
        const GofRowSummary sum = gof_row_summary(row);
        const double obs = sample.observed[static_cast<std::size_t>(r)];
        rec->mean.push_back(sum.mean);
        rec->sd.push_back(sum.sd);
        rec->t.push_back(gof_t_ratio(obs, sum.mean, sum.sd));
    }
    if (rec->valuesKept) rec->values = sample.values.data();
}

template <typename Net>
void run_gof(const GofRun<Net>& run) {
    const SamplerContext<Net>& s = run.sampler;
    const GofFiles& f = run.files;
    const double proposals = run.settings.proposalCount;
    const double interval = run.settings.sampleInterval;
    const ReportModel rm{s.stats.model, s.stats.data};
    const ModelCounts& counts = s.stats.counts();
    const int q = counts.total();
    const int features = kDirected<Net> ? kGofFeaturesDigraph : kGofFeaturesGraph;

    // 1. The sample, the chains from the observed networks, and the generators seeded for
    // the run.
    // 2. The observed values, from a description of the observed networks, made while the
    // other chains' copies of them are made.
    const int m = gof_sample_count(proposals, interval);
    std::array<NetworkDescription, 2> observed;
    ChainSet<Net> chains(s, run.chains, [&] { observed = describe_pair(s.A, s.B); });
    chains.reseed();
    GofSample sample = gof_sample_create(q, features, m);
    store_statistics(s, sample.observed.data(), 1);
    store_features(observed, sample.observed.data() + q, 1);
    sample.observedQuartiles[0] = gof_geodesic_quartiles(observed[0]);
    sample.observedQuartiles[1] = gof_geodesic_quartiles(observed[1]);
    record_start(run, sample, observed);

    // 3, 4. Report head, statistic file and accept file.
    if constexpr (kDirected<Net>) {
        report_append_file(f.gof, "\n\n* GOODNESS OF FIT\n\n");
        write_parameter_echo_digraph(f.gof, rm, s.stats.params, proposals, interval);
        write_statistic_header_digraph(f.simulation, rm);
        report_write_file(f.accept, FileMode::Truncate,
                          strprintf("Acceptance Rate(Digraph)\n%8d %8.4f\n", 0, 0.0));
    } else {
        report_append_file(f.gof, "\n\n* GOODNESS OF FIT\n\n* Parameter Values:\n");
        write_parameter_echo_graph(f.gof, rm, s.stats.params, proposals, interval);
        write_statistic_header_graph(f.simulation, rm);
        report_write_file(f.accept, FileMode::Truncate, "Acceptance Rate (non-Digraph)\n");
    }

    // 5. The burn-in of every chain.
    burn_in_chains(chains, run.settings.samplerVariant, run.settings.burnIn, run.progress);
    // The sample points print to the console: no progress line when that is a terminal.
    ProgressLine* progress = run.progress != nullptr && run.progress->active() &&
                                     !ProgressLine::is_terminal(run.console.stream())
                                 ? run.progress
                                 : nullptr;
    if (progress != nullptr) progress->start("goodness of fit", -1, std::floor(proposals), "proposals", 1.0);

    // 6. Proposals i = 1, 2, ... while i <= P, a sample point at i = K, 2K, ...; counted in
    // 64 bits, so that no count a run can ask for overflows. Sample point j (from 1) is
    // taken by chain (j - 1) mod the chains after K proposals of its own (chain_samples.h),
    // and goes to the files, the console and column j - 1 of the sample in point order.
    // Directed: 1 moves an arc, 2 moves an arc of one sender, anything else toggles.
    // Undirected: 1 moves an edge, anything else toggles.
    const SamplerStep<Net> step = sampler_step_of<Net>(run.settings.samplerVariant);
    const auto k = static_cast<std::int64_t>(interval);
    const std::size_t stride = static_cast<std::size_t>(m);
    GofRecord* rec = run.record;
    const bool keepDistributions = rec != nullptr && rec->valuesKept;
    std::size_t distributionValues = 0;
    if (keepDistributions) {
        for (const GofDistribution& d : rec->distributions) distributionValues += static_cast<std::size_t>(d.length);
    }
    // Per sample: the accepted changes, the statistics, the features, the quartiles of A
    // and of B, the kept distributions; the console text, the statistic line, the
    // acceptance line.
    const std::size_t rows = static_cast<std::size_t>(q + features);
    ChainSampleShape shape{1 + rows + 8 + distributionValues, 3, 8.0 * (1 + rows + 8 + distributionValues) + 24.0 * q};
    std::string consoleText, statisticText, acceptText;
    double total = 0.0;
    const double last = std::floor(std::fmin(proposals, 4611686018427387904.0));
    chain_samples(
        chains, step, m, k, static_cast<std::int64_t>(last) - static_cast<std::int64_t>(m) * k, shape, progress,
        [&](int c, std::int64_t j, double accepted, ChainOutput& o) {
            const SamplerContext<Net>& ch = chains[c];
            const std::int64_t point = (j + 1) * k;
            if constexpr (kDirected<Net>) {
                o.texts.push_back(strprintf("%.0lf ", static_cast<double>(point)));
                o.texts.push_back(statistic_line_text_digraph(f.simulation, rm, ch.A.stats, ch.B.stats, ch.cross,
                                                              static_cast<double>(point)));
                o.texts.push_back(simulation_accept_line_digraph(static_cast<double>(point), accepted, interval));
            } else {
                o.texts.push_back(strprintf("%lld ", static_cast<long long>(point)));
                o.texts.push_back(statistic_line_text_graph(f.simulation, rm, ch.A.stats, ch.B.stats, ch.cross, point));
                o.texts.push_back(strprintf("%lld %8.4f\n", static_cast<long long>(point), accepted / interval));
            }
            const std::size_t at = o.numbers.size();
            o.numbers.resize(at + shape.numbers, 0.0);
            double* x = o.numbers.data() + at;
            x[0] = accepted;
            store_statistics(ch, x + 1, 1);
            const std::array<NetworkDescription, 2> described = describe_pair(ch.A, ch.B);
            store_features(described, x + 1 + q, 1);
            const std::array<int, 4> qa = gof_geodesic_quartiles(described[0]);
            const std::array<int, 4> qb = gof_geodesic_quartiles(described[1]);
            for (std::size_t r = 0; r < 4; ++r) {
                x[1 + rows + r] = qa[r];
                x[1 + rows + 4 + r] = qb[r];
            }
            if (keepDistributions) distributions_values(*rec, described, x + 1 + rows + 8);
        },
        [&](std::int64_t j, const double* x, const std::string* texts) {
            consoleText += texts[0];
            statisticText += texts[1];
            acceptText += texts[2];
            total += x[0];
            const auto column = static_cast<std::size_t>(j);
            for (std::size_t r = 0; r < rows; ++r) sample.values[static_cast<int>(r)][column] = x[1 + r];
            for (int r = 0; r < 4; ++r) {
                sample.quartiles[0][r][column] = static_cast<int>(x[1 + rows + r]);
                sample.quartiles[1][r][column] = static_cast<int>(x[1 + rows + 4 + r]);
            }
            if (keepDistributions) {
                const double* from = x + 1 + rows + 8;
                for (GofDistribution& d : rec->distributions) {
                    const auto length = static_cast<std::size_t>(d.length);
                    d.simulated.insert(d.simulated.end(), from, from + length);
                    from += length;
                }
            }
        },
        [&] {
            run.console.write(consoleText);
            report_append_file(f.simulation, statisticText);
            report_append_file(f.accept, acceptText);
            consoleText.clear();
            statisticText.clear();
            acceptText.clear();
        });
    if (progress != nullptr) progress->clear();

    // 7. Closing lines.
    if constexpr (kDirected<Net>) {
        run.console.print("\nAccepted %.0f changes.\n", total);
        report_append_file(f.accept, strprintf("* Accepted %.0f proposed digraphs.", total));
    } else {
        run.console.print("Accepted %.0f changes.\n", total);
        report_append_file(f.accept, strprintf("* Accepted %.0f proposed graphs.", total));
    }

    // 8. Quartile rows in ascending order, for the medians and ranges.
    for (Matrix<int>& quartiles : sample.quartiles) {
        for (int r = 0; r < 4; ++r) sort_ascending_int(std::span<int>(quartiles[r], stride), 0, m - 1);
    }

    record_finish(run.record, sample, total);

    // 9 to 11. The table, the features, the geodesics and the acceptance rate, in one write.
    std::string report = gof_statistic_table(rm, sample, total);
    report += gof_feature_section(s.stats.model.kind, sample);
    report += gof_geodesic_section(sample);
    report += strprintf("\nACCEPTANCE RATE: %.4f\n\n", total / proposals);
    report_append_file(f.gof, report);
}

}  // namespace

void gof_run(const GofRun<Digraph>& run) { run_gof(run); }
void gof_run(const GofRun<Graph>& run) { run_gof(run); }
void gof_run(const GofRun<SparseDigraph>& run) { run_gof(run); }
void gof_run(const GofRun<SparseGraph>& run) { run_gof(run); }
