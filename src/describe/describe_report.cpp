/*
 * Turns a described directed network into a text report appended to a file, and prints a shorter
 * summary of two undirected networks to a console. The directed writers bring dense and sparse
 * networks to one common record plus a callback that walks the arcs of a row, so the section
 * builders do not know which form they print. The sections are built as strings and appended in a
 * fixed order. In both outputs a statistic is found through the slot the model gives its effect,
 * and an effect whose slot is -1 gets no line.
 */
#include "describe/describe_report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/file_output.h"
#include "describe/describe.h"
#include "describe/network_description.h"
#include "describe/sparse_describe.h"

namespace {

// Appends text to the file at path, opening and closing it around the write.
void append_to_file(const std::string& path, const std::string& text) {
    // The owner closes the file if anything throws before the explicit close below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(file_output_open(path.c_str(), "a"), &std::fclose);
    if (!file) {
        throw RunError(strprintf("cannot open start-statistics file \"%s\" for appending: %s", path.c_str(),
                                 std::strerror(errno)));
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // fclose flushes what fwrite left in the buffer, so a full disk may show only here and its
    // result counts as much as the write's. release() comes first so that the owner does not close
    // the file a second time. Both results are taken before either is tested, so a short write
    // still closes the file.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        throw RunError(strprintf("cannot write start-statistics file \"%s\"", path.c_str()));
    }
}

// The statistic of a structural effect in g's vector; 0 for an effect outside the model or
// a slot the vector does not reach.
int effect_slot(const Model& model, int effect) {
    // An index outside the model's table gives -1, the value the callers test for to leave the
    // line out.
    if (effect < 0 || effect >= static_cast<int>(model.structural.size())) return -1;
    return model.structural[effect].slot;
}

// A slot beyond the end of the vector reads as 0.0, so its line is still printed, with a zero;
// only slot -1 drops a line.
double stat_at(const std::vector<double>& stats, int slot) {
    return slot >= 0 && slot < static_cast<int>(stats.size()) ? stats[slot] : 0.0;
}

// Model-statistics lines of the directed report, in report order (the cyclic triads come
// before the transitive ones): effects of A, the B report takes their twins. The lines
// themselves are the catalogue rows' report lines.
constexpr DEff kDigraphReportOrder[] = {
    DEff::ArcA, DEff::ReciprocityA, DEff::InStar2A, DEff::OutStar2A, DEff::InStar3A, DEff::OutStar3A,
    DEff::MixedStar2A, DEff::C030A, DEff::T030A, DEff::SinkA, DEff::SourceA, DEff::IsoA,
    DEff::AinSA, DEff::AoutSA, DEff::AinAoutSA, DEff::Ain1outSA, DEff::OneinAoutSA,
    DEff::ATTA, DEff::ATCA, DEff::ATDA, DEff::ATUA, DEff::A2PTA, DEff::A2PDA, DEff::A2PUA,
};

// The B effects follow the A effects in the same order.
constexpr int kDigraphTwin = idx(DEff::ArcB) - idx(DEff::ArcA);
// Ties the list to the distance between the A and B blocks of the enumeration: an effect added to
// one but not the other stops the build. It checks the count alone, so the order of the list and
// the matching order of the B effects must be kept by hand.
static_assert(std::size(kDigraphReportOrder) == kDigraphTwin);

// printf with a pattern from the catalogue and one value.
std::string report_line(std::string_view pattern, double value) {
    // A string_view need not end in a null character, so the pattern is copied into a string
    // before it serves as a C format.
    return strprintf(std::string(pattern).c_str(), value);
}

// What the report shows of a network, from either form.
struct ReportData {
    int n = 0;
    // Borrowed, like the two degree spans below: the vectors behind them must outlive this record.
    // The geodesic distribution and the census are copies.
    const std::vector<double>* stats = nullptr;
    double density = 0.0;
    std::span<const int> inDegreeDist, outDegreeDist;
    double meanDegree = 0.0;
    DigraphClustering clustering;
    std::vector<std::int64_t> geodesicDist;
    std::array<std::int64_t, 16> triadCensus{};
};

// Up to this many actors the network section is the n x n matrix; above, its arc list
// (the matrix would take 2 n^2 bytes: 200 MB at 10,000 actors).
constexpr int kMatrixSectionActors = 5000;

// `row(i, f)` calls f(j) for every arc i->j in increasing j.
template <typename Row>
std::string network_section(int n, Row&& row) {
    std::string text = strprintf("*vertices %d\n", n);
    if (n > kMatrixSectionActors) {
        text += strprintf("%% more than %d actors: the network as its list of arcs \"i j\" (actors from 1) "
                          "instead of the n x n matrix\n*arcs\n",
                          kMatrixSectionActors);
        // Actors count from 0 in the code and from 1 in the file: arc 0->2 is written "1 3".
        for (int i = 0; i < n; ++i) row(i, [&](int j) { text += strprintf("%d %d\n", i + 1, j + 1); });
        return text;
    }
    text += "*matrix\n";
    // A row takes 2n characters and a line feed, so 3 actors need 3 x 7 = 21 bytes; reserving them
    // at once spares regrowing a text that reaches about 50 MB at 5000 actors.
    text.reserve(text.size() + static_cast<std::size_t>(n) * (2 * static_cast<std::size_t>(n) + 1));
    // Each row: "0 " or "1 " per column, then a line feed.
    std::string line;
    for (int i = 0; i < n; ++i) {
        // The line is reset for every row, or the ones of the row before would remain. Column j
        // sits at character 2j: with n = 3 and the single arc 0->2, row 0 reads "0 0 1 ", trailing
        // space included.
        line.assign(2 * static_cast<std::size_t>(n), ' ');
        for (int j = 0; j < n; ++j) line[2 * static_cast<std::size_t>(j)] = '0';
        row(i, [&](int j) { line[2 * static_cast<std::size_t>(j)] = '1'; });
        text += line;
        text += '\n';
    }
    return text;
}

std::string statistics_section(const ReportData& g, Block network, const Model& model) {
    std::string text = "\n****This graph contains:****\n";
    text += strprintf("* No. of vertices: %8d\n", g.n);
    const Catalogue& cat = catalogue(NetworkKind::Directed);
    const int twin = network == Block::B ? kDigraphTwin : 0;
    for (DEff e : kDigraphReportOrder) {
        // The same index serves the model's table and the catalogue's rows, so both must follow
        // the order of the enumeration.
        const int effect = idx(e) + twin;
        const int slot = effect_slot(model, effect);
        if (slot == -1) continue;
        text += report_line(cat.structural[effect].reportLine, stat_at(*g.stats, slot));
    }
    return text;
}

// A space goes before each count: {3, 0, 1} becomes " 3 0 1", and an empty distribution leaves a
// bare line feed.
void append_distribution(std::string& text, std::span<const int> dist) {
    for (int count : dist) text += strprintf(" %d", count);
    text += '\n';
}

// Pair counts need 64 bits: 100,000 actors have about 10^10 ordered pairs. The cast makes the
// argument match %lld where int64_t is another type.
void append_distribution(std::string& text, std::span<const std::int64_t> dist) {
    for (std::int64_t count : dist) text += strprintf(" %lld", static_cast<long long>(count));
    text += '\n';
}

std::string description_section(const ReportData& g) {
    std::string text = strprintf("\n*Digraph Density:\n %.5f\n", g.density);

    const Spread in = distribution_spread(g.inDegreeDist, g.n);
    text += "\n*In-degree Distribution:(range[0..n-1])\n";
    append_distribution(text, g.inDegreeDist);
    text += strprintf("*Standard deviation of in-degree distribution = %f\n", in.sd);
    text += strprintf("*Skew of in-degree distribution = %f\n\n", in.skew);

    const Spread out = distribution_spread(g.outDegreeDist, g.n);
    text += "\n*Out-degree Distribution:(range[0..n-1])\n";
    append_distribution(text, g.outDegreeDist);
    text += strprintf("*Standard deviation of out-degree distribution = %f\n", out.sd);
    text += strprintf("*Skew of out-degree distribution = %f\n\n", out.skew);

    text += strprintf("\n*Mean In\\Out degree = %.5f\n\n", g.meanDegree);

    const DigraphClustering& c = g.clustering;
    text += "*Global Clustering Coefficients:\n";
    text += strprintf("*Cto = %8.5f\n", c.cto);
    text += strprintf("*Cti = %8.5f\n", c.cti);
    text += strprintf("*Ctm = %8.5f\n", c.ctm);
    text += strprintf("*Ccm = %8.5f\n\n", c.ccm);

    text += "\n*Geodesic Distribution:(range[1..n-1,inf])\n";
    text += "Note: geodesic = shortest path between two nodes.\nThe geodesic distribution is not based on semi-paths.\n";
    append_distribution(text, g.geodesicDist);

    text += "\n*Quartiles of the geodesic distribution.\n";
    text += " Note: Quartiles equal to the number of nodes refer to infinite geodesics.\n";
    // A pair without a path counts as distance n, which is what the note above tells the reader.
    // For arcs 0->1 and 1->2 among 3 actors the distribution is {2, 1, 3}, the sorted distances
    // are 1 1 2 3 3 3, elements 1, 2, 3 and 5 are picked, and the line reads " 1 2 3 3". The
    // temporary vector lives until the call returns, so the span over it stays valid.
    append_distribution(text, std::span<const int>(geodesic_quartiles(std::span<const std::int64_t>(g.geodesicDist), 4)));
    return text;
}

std::string census_section(const ReportData& g) {
    // Labels go with counts by position, so this order must stay that of `triadCensus`.
    static constexpr const char* kLabels[16] = {"300", "210", "120C", "120D", "120U", "201", "111D", "111U",
                                                "030T", "030C", "102", "021D", "021C", "021U", "012", "003"};
    std::string text = "*Triad Census:\n";
    for (int t = 0; t < 16; ++t) {
        text += strprintf("%s(%lld) ", kLabels[t], static_cast<long long>(g.triadCensus[t]));
    }
    text += '\n';
    return text;
}

template <typename Row>
void write_report(const ReportData& data, Row&& row, const std::string& path, Block network, const Model& model) {
    // Each section is built, appended and freed before the next, so a large matrix is not held
    // while the rest is made. A failure throws and leaves the sections already appended in the
    // file.
    append_to_file(path, network_section(data.n, row));
    append_to_file(path, statistics_section(data, network, model));
    append_to_file(path, description_section(data));
    append_to_file(path, census_section(data));
}

}  // namespace

void write_digraph_report(const SparseDigraph& g, const std::vector<double>& stats,
                          const SparseDigraphDescription& description, const std::string& path, Block network,
                          const Model& model) {
    ReportData data;
    data.n = g.n;
    data.stats = &stats;
    // Dividing twice in floating point avoids the product n(n - 1), which overflows an int from
    // 46,342 actors on. For 4 actors and 3 arcs: 3 / 4 / 3 = 0.25. Below 2 actors the divisor
    // would be 0.
    data.density = g.n < 2 ? 0.0 : static_cast<double>(g.arcCount) / g.n / (g.n - 1);
    data.inDegreeDist = description.inDegreeDist;
    data.outDegreeDist = description.outDegreeDist;
    data.meanDegree = sparse_digraph_mean_degree(g);
    data.clustering = sparse_digraph_clustering(g);
    data.geodesicDist = description.geodesicDist;
    data.triadCensus = description.triadCensus;
    write_report(
        data,
        [&](int i, auto&& f) {
            // Arc-list lines come out in the order of this walk.
            for (int j : sparse_digraph_out(g, i)) f(j);
        },
        path, network, model);
}

namespace {

// The report data of a directed network from its description.
ReportData report_data(const std::vector<double>& stats, const NetworkDescription& d) {
    // The result points into `stats` and `d`, so both must outlive it; the callers use it within a
    // single call.
    ReportData data;
    data.n = d.n;
    data.stats = &stats;
    data.density = d.density;
    data.inDegreeDist = d.inDegreeDist;
    data.outDegreeDist = d.outDegreeDist;
    data.meanDegree = d.meanDegree;
    data.clustering = d.clustering;
    data.geodesicDist = d.geodesicDist;
    data.triadCensus = d.triadCensus;
    return data;
}

}  // namespace

void write_digraph_report(const Digraph& g, const std::vector<double>& stats, const NetworkDescription& description,
                          const std::string& path, Block network, const Model& model) {
    write_report(
        report_data(stats, description), [&](int i, auto&& f) { bit_for_each(g.out_row(i), g.rowWords, f); }, path,
        network, model);
}

void write_digraph_report(const Digraph& g, const std::string& path, Block network, const Model& model) {
    // The temporary description lasts until the end of this full expression, so the spans taken
    // from it hold while the report is written.
    write_digraph_report(g, g.stats, describe_network(g), path, network, model);
}

void write_digraph_report(const SparseDigraph& g, const std::vector<double>& stats,
                          const NetworkDescription& description, const std::string& path, Block network,
                          const Model& model) {
    write_report(
        report_data(stats, description),
        [&](int i, auto&& f) {
            for (int j : sparse_digraph_out(g, i)) f(j);
        },
        path, network, model);
}

namespace {

void print_summary(int n, const std::vector<double>& statsA, const std::vector<double>& statsB, const Model& model,
                   Console& console) {
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    const std::vector<double>* stats[2] = {&statsA, &statsB};
    const char* headers[2] = {"****Graph A contains:****\n", "****Graph B contains:****\n"};
    for (int k = 0; k < 2; ++k) {
        std::string text = headers[k];
        text += strprintf("No. of vertices: %8d\n", n);
        // The lines of the network's effects, in catalogue order.
        const Block network = k == 0 ? Block::A : Block::B;
        for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
            const StructuralInfo& info = cat.structural[e];
            // The catalogue holds the effects of both networks, so each pass keeps its own block;
            // a row without a report line has nothing to print.
            if (info.block != network || info.reportLine.empty()) continue;
            const int slot = effect_slot(model, e);
            if (slot == -1) continue;
            text += report_line(info.reportLine, stat_at(*stats[k], slot));
        }
        // The text of a network goes to the console in one write.
        console.write(text);
    }
}

}  // namespace

void print_graph_summary(const Graph& A, const Graph& B, const Model& model, Console& console) {
    // The vertex count of A is printed for both networks, so B must have the same actors; only its
    // statistics are read.
    print_summary(A.n, A.stats, B.stats, model, console);
}

void print_graph_summary(const Graph& A, const std::vector<double>& statsA, const std::vector<double>& statsB,
                         const Model& model, Console& console) {
    print_summary(A.n, statsA, statsB, model, console);
}

void print_graph_summary(const SparseGraph& A, const std::vector<double>& statsA, const std::vector<double>& statsB,
                         const Model& model, Console& console) {
    print_summary(A.n, statsA, statsB, model, console);
}
