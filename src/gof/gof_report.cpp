// The sections of the goodness-of-fit report: the statistic table, the further features
// and the geodesic quartiles, with the labels the report prints for every effect.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "gof/gof.h"
#include "model/model.h"

namespace {

using std::string_view;

// The order must match the rows store_features fills: the eight features of A, then the same eight
// of B. A label is tied to its figures by position alone.
constexpr string_view kDigraphFeatures[] = {
    "Std Dev In-degree dist A", "Skew In-degree dist A", "Std Dev Out-degree dist A",
    "Skew Out-degree dist A",   "Global Clustering Cto A", "Global Clustering Cti A",
    "Global Clustering Ctm A",  "Global Clustering Ccm A",
    "Std Dev In-degree dist B", "Skew In-degree dist B", "Std Dev Out-degree dist B",
    "Skew Out-degree dist B",   "Global Clustering Cto B", "Global Clustering Cti B",
    "Global Clustering Ctm B",  "Global Clustering Ccm B",
};
// Catches a missing or extra label at compile time, but not two labels that have changed places.
static_assert(std::size(kDigraphFeatures) == kGofFeaturesDigraph);

constexpr string_view kGraphFeatures[] = {
    "Std Dev degree distA", "Skew degree distA", "Global ClusteringA", "Mean Local ClusteringA",
    "Variance Local ClusteringA",
    "Std Dev degree distB", "Skew degree distB", "Global ClusteringB", "Mean Local ClusteringB",
    "Variance Local ClusteringB",
};
static_assert(std::size(kGraphFeatures) == kGofFeaturesGraph);

// A view into the sample's own storage, not a copy, so it must not outlive the sample. It relies
// on the M values of a row lying next to each other.
std::span<const double> row_of(const GofSample& s, int r) {
    return {s.values[r], static_cast<std::size_t>(s.samples)};
}

// "\t%.3lf\t%.3f\t%.3f\t%.3f\n" with the observed value, mean, sd and t-ratio of row r.
std::string row_figures(const GofSample& s, int r) {
    const GofRowSummary sum = gof_row_summary(row_of(s, r));
    const double obs = s.observed[static_cast<std::size_t>(r)];
    // For example, an observation of 12 against a sample mean of 10 and a standard deviation of 4
    // prints a t-ratio of 0.500.
    return strprintf("\t%.3lf\t%.3f\t%.3f\t%.3f\n", obs, sum.mean, sum.sd,
                     gof_t_ratio(obs, sum.mean, sum.sd));
}

}  // namespace

// An id outside the catalogue gives an empty label instead of reading past the table.
std::string_view gof_structural_label(NetworkKind kind, int effect) {
    const Catalogue& cat = catalogue(kind);
    return effect >= 0 && effect < static_cast<int>(cat.structural.size()) ? cat.structural[effect].gofLabel
                                                                          : std::string_view();
}

std::string_view gof_family_label(NetworkKind kind, int family) {
    const Catalogue& cat = catalogue(kind);
    return family >= 0 && family < static_cast<int>(cat.families.size()) ? cat.families[family].gofLabel
                                                                        : std::string_view();
}

// The span refers to constant arrays that live as long as the program, so callers may keep it.
std::span<const std::string_view> gof_feature_labels(NetworkKind kind) {
    if (kind == NetworkKind::Directed) return kDigraphFeatures;
    return kGraphFeatures;
}

std::string gof_statistic_table(const ReportModel& rm, const GofSample& sample, double accepted) {
    std::string text = strprintf("* Accepted %.0lf proposed digraphs.\n\n", accepted);
    text += "t-statistics = (observation - sample mean)/standard deviation\n\n"
            "Statistics\tObsered\tMean\tStdDev\tt-ratio\n";
    // Row p of the sample is position p of the parameter vector, so the layout gives both
    // the order of the lines and the row of each.
    const std::vector<std::string> labels = gof_statistic_labels(rm);
    // The smaller of the two counts stops the loop before the feature rows, which follow the
    // statistics in the same matrix.
    const int rows = std::min<int>(static_cast<int>(labels.size()), sample.statistics);
    for (int p = 0; p < rows; ++p) {
        text += labels[static_cast<std::size_t>(p)];
        text += row_figures(sample, p);
    }
    return text;
}

std::vector<std::string> gof_statistic_labels(const ReportModel& rm) {
    const Model& model = rm.model;
    const Catalogue& cat = catalogue(model.kind);
    std::vector<std::string> labels;
    for (const ParamEntry& e : param_layout(model)) {
        // Structural effects and families are numbered separately, so this flag decides which
        // catalogue table e.effect indexes.
        if (e.structural) {
            const StructuralInfo& info = cat.structural[static_cast<std::size_t>(e.effect)];
            const std::string label(info.gofLabel);
            if (info.alternating) {
                const double lambda = model.structural[static_cast<std::size_t>(e.effect)].lambda;
                // The lambda is the model's current value, rounded to two decimals: 2 is printed
                // as "(2.00)" after the label.
                labels.push_back(strprintf("%s(%.2f)", label.c_str(), lambda));
            } else {
                labels.push_back(label);
            }
        } else {
            const std::string label(cat.families[static_cast<std::size_t>(e.effect)].gofLabel);
            const std::string name(attribute_data_name(rm.data, e.kind, e.attribute));
            // The data name keeps the lines apart when one family is used with several attributes.
            labels.push_back(strprintf("%s-%s", label.c_str(), name.c_str()));
        }
    }
    return labels;
}

std::string gof_feature_section(NetworkKind kind, const GofSample& sample) {
    const std::span<const std::string_view> labels = gof_feature_labels(kind);
    std::string text;
    const int rows = std::min<int>(static_cast<int>(labels.size()), sample.features);
    for (int r = 0; r < rows; ++r) {
        text += labels[static_cast<std::size_t>(r)];
        // Features sit below the q statistics: with q = 6 in a directed run, A's first feature is
        // row 6 and B's first is row 14.
        text += row_figures(sample, sample.statistics + r);
    }
    return text;
}

namespace {

// One block of the section: quartile k (0 = G25 .. 3 = G100) with the median, the
// interquartile range, the observed quartile and the percentages below and above it.
std::string quartile_block(int k, int median, int range, int observed, double lower, double higher) {
    switch (k) {
        case 0:
            return strprintf("FIRST QUARTILES\nMedian of sample G25s: %d\nInterquartile range: %d\n"
                             "Observed first quartile geodesic: %d\nIn model samples,%.2f%% of graphs "
                             "have lower G25.\nIn model samples,%.2f%% of graphs have higher G25.\n\n",
                             median, range, observed, lower, higher);
        case 1:
            return strprintf("SECOND QUARTILES\nMedian of sample G50s: %d\nInterquartile range: %d\n"
                             "Observed median geodesic: %d\nIn model samples,%.2f%% of graphs have "
                             "lower G50.\nIn model samples,%.2f%% of graphs have higher G50.\n\n",
                             median, range, observed, lower, higher);
        case 2:
            return strprintf("THIRD QUARTILES\nMedian of sample G75s: %d\nInterquartile range: %d\n"
                             "Observed first quartile geodesic: %d\nIn model samples,%.2f%% of graphs "
                             "have lower G75.\nIn model samples,%.2f%% of graphs have higher G75.\n\n",
                             median, range, observed, lower, higher);
        // Takes k = 3, the largest distance. Unconnected pairs count as distance n, so one pair
        // without a path is enough to make G100 equal n.
        default:
            return strprintf("FOURTH QUARTILES\nMedian of sample G100s: %d\nInterquartile range: %d\n"
                             "Observed first quartile geodesic: %d\nIn model samples,%.2f%% of graphs "
                             "have lower G100.\nIn model samples,%.2f%% of graphs have higher G100.\n\n",
                             median, range, observed, lower, higher);
    }
}

// trunc(f x (M + 1)), at most the last sample.
int sample_position(double f, int m) {
    // With M = 1000 the three quartile positions are 250, 500 and 750. With M = 3 they come to 1,
    // 2 and 3, and the last is cut to 2.
    const auto p = static_cast<std::int64_t>(std::trunc(f * (static_cast<double>(m) + 1.0)));
    // The inner maximum keeps the upper bound from falling below 0 when m is 0, since std::clamp
    // needs ordered bounds.
    return static_cast<int>(std::clamp<std::int64_t>(p, 0, std::max(m - 1, 0)));
}

}  // namespace

std::string gof_geodesic_section(const GofSample& sample) {
    std::string text;
    const int m = sample.samples;
    // Without a sample even position 0 would lie past the end of a row.
    if (m < 1) return text;
    const int i25 = sample_position(0.25, m);
    const int i50 = sample_position(0.5, m);
    const int i75 = sample_position(0.75, m);
    for (int net = 0; net < 2; ++net) {
        text += net == 0 ? "SAMPLE GEODESIC DISTRIBUTION A\n" : "SAMPLE GEODESIC DISTRIBUTION B\n";
        text += "Note: geodesic = shortest path between two nodes.\nThe geodesic distribution is "
                "not based on semi-paths.\n\n";
        const Matrix<int>& q = sample.quartiles[static_cast<std::size_t>(net)];
        for (int k = 0; k < 4; ++k) {
            // Positions act as ranks only because run_gof sorted each row first. That sorting is
            // row by row, so a column here no longer belongs to one sample.
            const std::span<const int> x(q[k], static_cast<std::size_t>(m));
            const int g = sample.observedQuartiles[static_cast<std::size_t>(net)][static_cast<std::size_t>(k)];
            // Both shares are strict, so samples equal to the observation count in neither and the
            // two percentages may add up to less than 100. For samples 2, 2, 3, 4 and an observed
            // 3, they are 50 and 25.
            const float lower = 100 * fraction_below(x, g);
            const float higher = 100 * fraction_above(x, g);
            // The median is a single sample value, never an average of two. For sorted samples 2,
            // 2, 3, 4 the positions are 1, 2 and 3, giving a median of 3 and a range of 4 - 2 = 2.
            text += quartile_block(k, x[static_cast<std::size_t>(i50)],
                                   x[static_cast<std::size_t>(i75)] - x[static_cast<std::size_t>(i25)], g,
                                   static_cast<double>(lower), static_cast<double>(higher));
        }
    }
    return text;
}
