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

// Statistic-table labels of the directed structural effects, by DEff id. The four
// cross-network 3-stars carry the names the estimation summary gives them, so that a model
// holding them (every assessment after an estimation does) shows their lines too.
constexpr string_view kDigraphStructural[] = {
    // A
    "ArcA", "ReciprocityA", "2-In-StarA", "2-Out-StarA", "3-In-StarA", "3-Out-StarA",
    "Mixed-2-StarA", "030TA", "030CA", "SinkA", "SourceA", "IsolatesA", "AinS-A", "AoutS-A",
    "AinAoutS-A", "Ain1outS-A", "1inAoutS-A", "AKT-TA", "AKT-CA", "AKT-DA", "AKT-UA", "A2P-TA",
    "A2P-DA", "A2P-UA",
    // B
    "ArcB", "ReciprocityB", "2-In-StarB", "2-Out-StarB", "3-In-StarB", "3-Out-StarB",
    "Mixed-2-StarB", "030TB", "030CB", "SinkB", "SourceB", "IsolatesB", "K-In-StarB", "AoutS-B",
    "AinAoutS-B", "Ain1outS-B", "1inAoutS-B", "AKT-TB", "AKT-CB", "AKT-DB", "AKT-UB", "A2P-TB",
    "A2P-DB", "A2P-UB",
    // AB
    "ArcAB", "ReciprocityAB", "ReciprocityAAB", "ReciprocityABB", "ReciprocityAABB", "In2StarAB",
    "Out2StarAB", "In3StarAAB", "Out3StarAAB", "In3StarABB", "Out3StarABB", "Mix2StarAB",
    "Mix2StarBA", "TABA", "TABB", "TBBA", "TBAB", "TAAB", "TBAA", "CAAB", "CBBA", "IsolatesAB",
    "AT-T-ABA", "AT-C-ABA", "AT-D-ABA", "AT-U-ABA", "AT-T-BAB", "AT-C-BAB", "AT-D-BAB",
    "AT-U-BAB",
};
// The table is indexed directly by the numeric DEff value, so a new effect needs its label at the
// same position. This check ties only the lengths together: two swapped labels would still compile
// and put the wrong name on a row.
static_assert(std::size(kDigraphStructural) == static_cast<std::size_t>(DEff::Count));

// Directed families, by DFam id.
constexpr string_view kDigraphFamilies[] = {
    // binary A, B, AB
    "RbA", "RsA", "RrA", "T2u11A", "T1u11A", "T1au14A", "T1au13A", "T1au12A",
    "RbB", "RsB", "RrB", "T2u11B", "T1u11B", "T1au14B", "T1au13B", "T1au12B",
    "mrs", "mrr", "exab", "exba", "mrb", "mrbm",
    // continuous A, B, AB
    "SenderA", "ReceiverA", "Single SumA", "Single DifferenceA", "Single ProductA",
    "Mutual SumA", "Mutual DifferenceA", "Mutual ProductA",
    "SenderB", "ReceiverB", "Single SumB", "Single DifferenceB", "Single ProductB",
    "Mutual SumB", "Mutual DifferenceB", "Mutual ProductB",
    "msender", "mreceiver", "msum", "mdiff", "mexabm ", "mexbam ", "msumm ", "mdiffm",
    // categorical A, B, AB
    "Matching A Arc", "Mismatching A Arc", "Matching A Reciprocity", "Mismatching A Reciprocity",
    "Matching B Arc", "Mismatching B Arc", "Matching B Reciprocity", "Mismatching B Reciprocity",
    "Matching ArcAB", "Mismatching ArcAB", "Matching ReciprocityAB", "Mismatching ReciprocityAB",
    // covariate A, B, AB
    "Covariate ArcA", "Covariate ArcB", "Covariate ArcAB",
};
// Labels are joined to the attribute name exactly as written here, trailing blanks included, so
// trimming an entry changes the report text.
static_assert(std::size(kDigraphFamilies) == static_cast<std::size_t>(DFam::Count));

// Undirected structural effects, by UEff id.
constexpr string_view kGraphStructural[] = {
    "EdgeA", "2-StarA", "3-StarA", "TriangleA", "IsolateA", "AAS-A", "AKTA", "A2PA",
    "EdgeB", "2-StarB", "3-StarB", "TriangleB", "IsolateB", "AAS-B", "AKTB", "A2PB",
    "EdgeAB", "2-Star-AB", "3-Star-AAB", "3-Star-ABB", "Triangle-AAB", "Triangle-ABB",
    "Isolate-AB", "AKTABA", "AKTBAB",
};
static_assert(std::size(kGraphStructural) == static_cast<std::size_t>(UEff::Count));

// Undirected families, by UFam id.
constexpr string_view kGraphFamilies[] = {
    // binary A, B, AB
    "T3uAA", "T2uA", "T1uA", "O3uA", "O2auA", "O2buA", "O1auA", "O1buA", "RbA", "RA",
    "T3uAB", "T2uB", "T1uB", "O3uB", "O2auB", "O2buB", "O1auB", "O1buB", "RbB", "RB",
    "mb", "mr",
    // continuous A, B, AB
    "SumA", "DifferenceA", "ProductA", "SumB", "DifferenceB", "ProductB", "msum", "mdiff",
    // categorical A, B, AB
    "Matching A", "Mismatching A", "Matching B", "Mismatching B", "Matching EdgeAB",
    "Mismatching EdgeAB",
    // covariate A, B, AB
    "Covariate EdgeA", "Covariate EdgeB", "Covariate EdgeAB",
};
// As with the structural tables, an added UFam value without a label stops the build here instead
// of giving an empty label at run time.
static_assert(std::size(kGraphFamilies) == static_cast<std::size_t>(UFam::Count));

// The order is a contract with directed_features, which writes eight values per network: in-degree
// sd and skew, out-degree sd and skew, then cto, cti, ctm and ccm. The run stores A's eight before
// B's, so entry 8 is the first one of B. Moving a label without moving the value mislabels a row.
constexpr string_view kDigraphFeatures[] = {
    "Std Dev In-degree dist A", "Skew In-degree dist A", "Std Dev Out-degree dist A",
    "Skew Out-degree dist A",   "Global Clustering Cto A", "Global Clustering Cti A",
    "Global Clustering Ctm A",  "Global Clustering Ccm A",
    "Std Dev In-degree dist B", "Skew In-degree dist B", "Std Dev Out-degree dist B",
    "Skew Out-degree dist B",   "Global Clustering Cto B", "Global Clustering Cti B",
    "Global Clustering Ctm B",  "Global Clustering Ccm B",
};
static_assert(std::size(kDigraphFeatures) == kGofFeaturesDigraph);

// Five values per network in the order undirected_features writes them, A before B, so entry 5
// names the degree deviation of B.
constexpr string_view kGraphFeatures[] = {
    "Std Dev degree distA", "Skew degree distA", "Global ClusteringA", "Mean Local ClusteringA",
    "Variance Local ClusteringA",
    "Std Dev degree distB", "Skew degree distB", "Global ClusteringB", "Mean Local ClusteringB",
    "Variance Local ClusteringB",
};
static_assert(std::size(kGraphFeatures) == kGofFeaturesGraph);

// N is deduced from the array, so the bound follows the table by itself. An index that is negative
// or past the end gives an empty label instead of an out-of-range read.
template <std::size_t N>
string_view pick(const string_view (&table)[N], int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N ? table[i] : string_view{};
}

// A view into the sample's own storage, not a copy: it is valid only while the GofSample lives and
// its matrix is not reallocated. Row r must lie below statistics + features.
std::span<const double> row_of(const GofSample& s, int r) {
    return {s.values[r], static_cast<std::size_t>(s.samples)};
}

// "\t%.3lf\t%.3f\t%.3f\t%.3f\n" with the observed value, mean, sd and t-ratio of row r.
std::string row_figures(const GofSample& s, int r) {
    // The same r selects the simulated row and the observed value, which works because both hold
    // the statistics first and the features after them.
    const GofRowSummary sum = gof_row_summary(row_of(s, r));
    const double obs = s.observed[static_cast<std::size_t>(r)];
    // With a deviation of zero the ratio can be infinite: an observation of 12 against samples
    // that all equal 10 gives mean 10, sd 0 and a t-ratio of plus infinity.
    return strprintf("\t%.3lf\t%.3f\t%.3f\t%.3f\n", obs, sum.mean, sum.sd,
                     gof_t_ratio(obs, sum.mean, sum.sd));
}

}  // namespace

// The id is only meaningful together with the kind: the same number names different effects in the
// directed and undirected tables. The returned view points at a string literal, so it stays valid
// after the call.
std::string_view gof_structural_label(NetworkKind kind, int effect) {
    return kind == NetworkKind::Directed ? pick(kDigraphStructural, effect)
                                         : pick(kGraphStructural, effect);
}

std::string_view gof_family_label(NetworkKind kind, int family) {
    return kind == NetworkKind::Directed ? pick(kDigraphFamilies, family) : pick(kGraphFamilies, family);
}

// Position r of the result belongs to sample row statistics + r, so callers may append these
// labels directly after the statistic labels, as record_start does.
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
    // The smaller of the two counts bounds the loop, so neither the label list nor the statistic
    // rows are read past their end. Stopping at sample.statistics also keeps feature rows out of
    // this table.
    const int rows = std::min<int>(static_cast<int>(labels.size()), sample.statistics);
    for (int p = 0; p < rows; ++p) {
        text += labels[static_cast<std::size_t>(p)];
        text += row_figures(sample, p);
    }
    return text;
}

// Walks param_layout once and adds one label per entry, so label p belongs to parameter p and to
// sample row p. The run record takes its report labels from here too, which keeps them equal to
// those in the printed table.
std::vector<std::string> gof_statistic_labels(const ReportModel& rm) {
    const Model& model = rm.model;
    const Catalogue& cat = catalogue(model.kind);
    std::vector<std::string> labels;
    for (const ParamEntry& e : param_layout(model)) {
        if (e.structural) {
            const std::string label(gof_structural_label(model.kind, e.effect));
            // An alternating statistic depends on its lambda, so the value becomes part of the
            // label: AKTA with lambda 2 appears as AKTA(2.00). The catalogue and the model are
            // both indexed by effect id here, not by position in the layout.
            if (cat.structural[static_cast<std::size_t>(e.effect)].alternating) {
                const double lambda = model.structural[static_cast<std::size_t>(e.effect)].lambda;
                labels.push_back(strprintf("%s(%.2f)", label.c_str(), lambda));
            } else {
                labels.push_back(label);
            }
        } else {
            // For an attribute entry e.effect is a family id, and the attribute's name tells apart
            // entries of one family: SumA on an attribute called age gives SumA-age. The views are
            // copied into strings because the %s format needs a terminating null, which a
            // string_view does not promise.
            const std::string label(gof_family_label(model.kind, e.effect));
            const std::string name(attribute_data_name(rm.data, e.kind, e.attribute));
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
        // Feature rows start right after the statistics: with 7 statistics, feature 0 is read from
        // row 7.
        text += row_figures(sample, sample.statistics + r);
    }
    return text;
}

namespace {

// One block of the section: quartile k (0 = G25 .. 3 = G100) with the median, the
// interquartile range, the observed quartile and the percentages below and above it.
std::string quartile_block(int k, int median, int range, int observed, double lower, double higher) {
    // The four cases differ only in their wording and take the same arguments in the same order.
    // Any k other than 0, 1 or 2 gets the G100 text.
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
        default:
            return strprintf("FOURTH QUARTILES\nMedian of sample G100s: %d\nInterquartile range: %d\n"
                             "Observed first quartile geodesic: %d\nIn model samples,%.2f%% of graphs "
                             "have lower G100.\nIn model samples,%.2f%% of graphs have higher G100.\n\n",
                             median, range, observed, lower, higher);
    }
}

// trunc(f x (M + 1)), at most the last sample.
int sample_position(double f, int m) {
    // With 1000 samples the fractions 0.25, 0.5 and 0.75 give 250.25, 500.5 and 750.75, hence
    // positions 250, 500 and 750, counted from 0. Adding 1 in double precision avoids an int
    // overflow at the largest sample count.
    const auto p = static_cast<std::int64_t>(std::trunc(f * (static_cast<double>(m) + 1.0)));
    // The clamp matters for small runs: with one sample, 0.5 x 2 gives position 1, which is pulled
    // back to 0. The inner maximum keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    return static_cast<int>(std::clamp<std::int64_t>(p, 0, std::max(m - 1, 0)));
}

}  // namespace

// Expects every quartile row to be sorted ascending already, since medians and ranges are read by
// position. gof_run sorts them after its last sample point and before this call; unsorted rows
// would give arbitrary values without an error.
std::string gof_geodesic_section(const GofSample& sample) {
    std::string text;
    const int m = sample.samples;
    // Without samples there is no position to read, so the section stays empty, headings included.
    if (m < 1) return text;
    const int i25 = sample_position(0.25, m);
    const int i50 = sample_position(0.5, m);
    const int i75 = sample_position(0.75, m);
    for (int net = 0; net < 2; ++net) {
        text += net == 0 ? "SAMPLE GEODESIC DISTRIBUTION A\n" : "SAMPLE GEODESIC DISTRIBUTION B\n";
        text += "Note: geodesic = shortest path between two nodes.\nThe geodesic distribution is "
                "not based on semi-paths.\n\n";
        // Index 0 is network A and 1 is B, in the sample matrices as in observedQuartiles.
        const Matrix<int>& q = sample.quartiles[static_cast<std::size_t>(net)];
        for (int k = 0; k < 4; ++k) {
            const std::span<const int> x(q[k], static_cast<std::size_t>(m));
            const int g = sample.observedQuartiles[static_cast<std::size_t>(net)][static_cast<std::size_t>(k)];
            // Both comparisons are strict, so samples equal to the observation count in neither
            // figure and the two need not add up to 100. With 1000 samples, 200 below and 300
            // above print as 20.00% and 30.00%, and the other 500 are ties.
            const float lower = 100 * fraction_below(x, g);
            const float higher = 100 * fraction_above(x, g);
            // The range is a difference of two sorted samples without interpolation: a value of 5
            // at the 75% position and 3 at the 25% position give 2.
            text += quartile_block(k, x[static_cast<std::size_t>(i50)],
                                   x[static_cast<std::size_t>(i75)] - x[static_cast<std::size_t>(i25)], g,
                                   static_cast<double>(lower), static_cast<double>(higher));
        }
    }
    return text;
}
