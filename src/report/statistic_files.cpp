// Parameter echo and statistic sample file of both network kinds.
#include <algorithm>
#include <array>
#include <numeric>

#include "core/console.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "report/output_file.h"
#include "report/report.h"
#include "report/report_entries.h"

namespace {

// The directed echo lists the four cross-network 3-stars in-stars first; the header and
// the sample lines keep the catalogue order (in, out, in, out).
std::span<const int> directed_echo_order() {
    // Built on the first call and kept for the life of the program, so the span handed back below
    // never outlives the array it points into.
    static const auto order = [] {
        std::array<int, idx(DEff::Count)> o{};
        // Starts as the identity, so an effect not named in the list below keeps its own id as its
        // place.
        std::iota(o.begin(), o.end(), 0);
        constexpr std::array<DEff, 4> threeStars = {DEff::InStar3AAB, DEff::InStar3ABB,
                                                    DEff::OutStar3AAB, DEff::OutStar3ABB};
        // Overwrites the four slots from InStar3AAB on: with x as its id, x+1 receives InStar3ABB
        // and x+2 receives OutStar3AAB. The four ids must stay consecutive in DEff with InStar3AAB
        // first; otherwise one effect would drop out of the order and another would be listed
        // twice.
        for (std::size_t k = 0; k < threeStars.size(); ++k) o[idx(DEff::InStar3AAB) + k] = idx(threeStars[k]);
        return o;
    }();
    return order;
}

// The same `effect` number indexes two different tables, so `structural` has to be tested before
// it is used.
std::string_view label_of(const Catalogue& cat, const ReportEntry& e) {
    return e.structural ? cat.structural[e.effect].label : cat.families[e.effect].label;
}

// Only a vector that is too short is refused; extra entries at its end are accepted and never
// read.
void check_size(const std::string& path, const char* what, std::size_t have, int need) {
    if (have < static_cast<std::size_t>(need)) {
        throw RunError(strprintf("%s: %s has %zu entries, the model needs %d", path.c_str(), what, have, need));
    }
}

void write_echo(const std::string& path, const ReportModel& rm, const ParamVector& params,
                std::span<const int> order, double proposals, double interval, const char* networks) {
    // Comes before the loop because the entries' positions index `params` without a bounds check
    // of their own.
    check_size(path, "the parameter vector", params.size(), rm.model.counts.total());
    const Catalogue& cat = catalogue(rm.model.kind);
    std::string text = "* Simulation Parameter Values:\n";
    for (const ReportEntry& e : report_entries(rm.model, rm.data, order)) {
        const std::string_view label = label_of(cat, e);
        const double value = params[static_cast<std::size_t>(e.position)];
        if (e.structural) {
            // A string_view need not end in a zero byte, so its length goes along as the
            // precision, which printf takes as an int. The value is padded to eight characters:
            // 1.5 gives " 1.50000" and -0.25 gives "-0.25000".
            text += strprintf(" # %.*s: %8.5f\n", static_cast<int>(label.size()), label.data(), value);
        } else {
            // Family lines put a tab before the value and do not pad it, unlike the structural
            // lines.
            text += strprintf(" # %.*s-%.*s\t%0.5f\n", static_cast<int>(label.size()), label.data(),
                              static_cast<int>(e.name.size()), e.name.data(), value);
        }
    }
    // Both counts arrive as doubles and are printed without decimals or exponent, so 2.5e9 reads
    // 2500000000.
    text += strprintf("* There are %.0f proposed %s.\n* Statistic samples are picked up at 1 per %.0f %s.\n",
                      proposals, networks, interval, networks);
    // Appends, so what the file already holds stays. The text is complete by now, so an exception
    // from the walk above leaves the file untouched.
    report_write_file(path, FileMode::Append, text);
}

// Walks the entries in the same order as append_values; the two must stay in step, or names and
// values would fall into different columns.
void write_header(const std::string& path, const ReportModel& rm) {
    const Catalogue& cat = catalogue(rm.model.kind);
    std::string text = "id ";
    for (const ReportEntry& e : report_entries(rm.model, rm.data, report_catalogue_order(rm.model.kind))) {
        if (e.structural) {
            // No separator is added here, so each statHeader has to bring its own blank.
            text += cat.structural[e.effect].statHeader;
        } else {
            text += report_fill_name(cat.families[e.effect].statHeader, e.name);
        }
    }
    text += "\n";
    // Truncating starts a new sample file. The header therefore has to be written before the first
    // statistic line, since a later call would discard the lines already appended.
    report_write_file(path, FileMode::Truncate, text);
}

// Everything after the sample point: one value per header name.
void append_values(std::string& text, const std::string& path, const ReportModel& rm,
                   const std::vector<double>& statsA, const std::vector<double>& statsB,
                   const std::vector<double>& cross) {
    const ModelCounts& counts = rm.model.counts;
    // All three vectors are checked before a value is formatted, since the loop below indexes them
    // unchecked.
    check_size(path, "the statistics of A", statsA.size(), counts.nA());
    check_size(path, "the statistics of B", statsB.size(), counts.nB());
    check_size(path, "the cross-network statistics", cross.size(), counts.nAB());
    const Catalogue& cat = catalogue(rm.model.kind);
    for (const ReportEntry& e : report_entries(rm.model, rm.data, report_catalogue_order(rm.model.kind))) {
        const std::vector<double>& stats = e.block == Block::A ? statsA : e.block == Block::B ? statsB : cross;
        const std::string_view format =
            e.structural ? cat.structural[e.effect].statFormat : cat.families[e.effect].statFormat;
        // blockPosition counts within one block, unlike `position`, which the echo uses for the
        // parameter vector: an entry of B with blockPosition 2 reads statsB[2], wherever its
        // parameter lies. The format supplies the blank between columns.
        report_append_value(text, format, stats[static_cast<std::size_t>(e.blockPosition)]);
    }
    text += "\n";
}

}  // namespace

void write_parameter_echo_digraph(const std::string& path, const ReportModel& rm,
                                  const ParamVector& params, double proposals, double interval) {
    // Checked first, so a model of the wrong kind throws before anything is written.
    report_require_kind(path, rm.model, NetworkKind::Directed);
    // Uses the rearranged order, so the 3-star lines of the echo do not follow the column order of
    // the sample file.
    write_echo(path, rm, params, directed_echo_order(), proposals, interval, "digraphs");
}

void write_parameter_echo_graph(const std::string& path, const ReportModel& rm,
                                const ParamVector& params, double proposals, double interval) {
    report_require_kind(path, rm.model, NetworkKind::Undirected);
    // Undirected models need no rearranging; their echo follows the same order as their sample
    // columns.
    write_echo(path, rm, params, report_catalogue_order(NetworkKind::Undirected), proposals, interval, "graphs");
}

void write_statistic_header_digraph(const std::string& path, const ReportModel& rm) {
    report_require_kind(path, rm.model, NetworkKind::Directed);
    write_header(path, rm);
}

void write_statistic_header_graph(const std::string& path, const ReportModel& rm) {
    report_require_kind(path, rm.model, NetworkKind::Undirected);
    write_header(path, rm);
}

namespace {

// Net only has to offer a `stats` vector, which lets the dense and the sparse networks share one
// body and produce the same line.
template <typename Net>
void statistic_line_digraph(const std::string& path, const ReportModel& rm, const Net& A, const Net& B,
                            const std::vector<double>& cross, double samplePoint) {
    // The argument is evaluated before the call, so a failed kind or size check throws without
    // leaving a partial line in the file.
    report_write_file(path, FileMode::Append,
                      statistic_line_text_digraph(path, rm, A.stats, B.stats, cross, samplePoint));
}

template <typename Net>
void statistic_line_graph(const std::string& path, const ReportModel& rm, const Net& A, const Net& B,
                          const std::vector<double>& cross, std::int64_t samplePoint) {
    report_write_file(path, FileMode::Append,
                      statistic_line_text_graph(path, rm, A.stats, B.stats, cross, samplePoint));
}

}  // namespace

// Writes no file: `path` serves only to name the file in error messages.
std::string statistic_line_text_digraph(const std::string& path, const ReportModel& rm,
                                        const std::vector<double>& statsA, const std::vector<double>& statsB,
                                        const std::vector<double>& cross, double samplePoint) {
    report_require_kind(path, rm.model, NetworkKind::Directed);
    // The sample point is a double here and is printed as a whole number; it fills the "id" column
    // of the header.
    std::string text = strprintf("%.0lf ", samplePoint);
    append_values(text, path, rm, statsA, statsB, cross);
    return text;
}

std::string statistic_line_text_graph(const std::string& path, const ReportModel& rm,
                                      const std::vector<double>& statsA, const std::vector<double>& statsB,
                                      const std::vector<double>& cross, std::int64_t samplePoint) {
    report_require_kind(path, rm.model, NetworkKind::Undirected);
    // std::int64_t may be long or long long depending on the platform; the cast makes the argument
    // match %lld on both.
    std::string text = strprintf("%lld ", static_cast<long long>(samplePoint));
    append_values(text, path, rm, statsA, statsB, cross);
    return text;
}

void write_statistic_line_digraph(const std::string& path, const ReportModel& rm, const Digraph& A,
                                  const Digraph& B, const std::vector<double>& cross, double samplePoint) {
    statistic_line_digraph(path, rm, A, B, cross, samplePoint);
}

void write_statistic_line_graph(const std::string& path, const ReportModel& rm, const Graph& A,
                                const Graph& B, const std::vector<double>& cross, std::int64_t samplePoint) {
    statistic_line_graph(path, rm, A, B, cross, samplePoint);
}

void write_statistic_line_digraph(const std::string& path, const ReportModel& rm, const SparseDigraph& A,
                                  const SparseDigraph& B, const std::vector<double>& cross, double samplePoint) {
    statistic_line_digraph(path, rm, A, B, cross, samplePoint);
}

void write_statistic_line_graph(const std::string& path, const ReportModel& rm, const SparseGraph& A,
                                const SparseGraph& B, const std::vector<double>& cross, std::int64_t samplePoint) {
    statistic_line_graph(path, rm, A, B, cross, samplePoint);
}
