// The estimation header, the labels of the summary table and its lines.
#include <array>
#include <cmath>

#include "estimation/estimation.h"
#include "model/catalogue.h"

namespace {

// Summary labels, indexed by the catalogue's enumerators.

constexpr std::array<std::string_view, idx(UEff::Count)> kUndirectedStructural{{
    "EdgeA", "2StarA", "3StarA", "TriangleA", "IsolateA", "AS-A", "AT-A", "A2P-A",
    "EdgeB", "2StarB", "3StarB", "TriangleB", "IsolateB", "AS-B", "AT-B", "A2P-B",
    "EdgeAB", "2-StarAB", "3-StarAAB", "3-StarABB", "TriangleAAB", "TriangleABB", "IsolateAB",
    "AT-ABA", "AT-BAB",
}};

// Entries are found by position, so their order must follow the UFam enumerators. A surplus entry
// fails to compile, but a missing one compiles: later labels shift by one and the last becomes an
// empty view. The strings go into the report exactly as they stand here, so editing one changes
// the output text.
constexpr std::array<std::string_view, idx(UFam::Count)> kUndirectedFamilies{{
    // binary A
    "T3uA for Attribute", "T2uA for Attribute", "T1uA for Attribute", "O3uA for Attribute",
    "O2auA for Attribute", "O2buA for Attribute", "O1au for Attribute", "O1buA for Attribute",
    "Interaction-A for Attribute", "rA for Attribute",
    // binary B
    "T3uB for Attribute", "T2uB for Attribute", "T1uB for Attribute", "O3uB for Attribute",
    "O2auB for Attribute", "O2buB for Attribute", "O1au for Bttribute", "O1buB for Bttribute",
    "Interaction-B for Bttribute", "ActivityB",
    // binary AB
    "M-b for Attribute", "M-r for Attribute",
    // continuous
    "SumA of Continuous Attribute", "DifferencesA of Continuous Attribute",
    "ProductsA of Continuous Attribute", "SumB of Continuous Attribute",
    "DifferencesB of Continuous Attribute", "ProductsB of Continuous Attribute",
    "M-Sum for Attribute", "M-Difference for Attribute",
    // categorical
    "Matching EdgeA for Attribute", "Mismatching EdgeA for Attribute",
    "Matching EdgeB for Attribute", "Mismatching EdgeB for Attribute",
    "M-Matching for Attribute", "M-Mismatching for Attribute",
    // covariate
    "Covariate EdgeA for Attribute", "Covariate EdgeB for Attribute",
    "Covariate EdgeAB for Attribute",
}};

// Position is the DEff enumerator. The A and B groups hold 24 labels each in the same order, so
// ArcA is entry 0, ArcB entry 24 and ArcAB entry 48. An effect inserted in the enumeration needs
// its label at the same place here. Alternating effects carry no lambda in the table, because it
// belongs to the model and is added when a line is formatted.
constexpr std::array<std::string_view, idx(DEff::Count)> kDirectedStructural{{
    // A
    "ArcA", "ReciprocityA", "In2StarA", "Out2StarA", "In3StarA", "Out3StarA", "Mix2StarA",
    "030tA", "030cA", "SinkA", "SourceA", "IsolatesA", "In-AS-A", "Out-AS-A", "AinAoutS-A",
    "Ain1outS-A", "1inAoutS-A", "AKT-TA", "AKT-CA", "AKT-DA", "AKT-UA", "A2P-TA", "A2P-DA",
    "A2P-UA",
    // B
    "ArcB", "ReciprocityB", "In2StarB", "Out2StarB", "In3StarB", "Out3StarB", "Mix2StarB",
    "030tB", "030cB", "SinkB", "SourceB", "IsolatesB", "In-AS-B", "Out-AS-B", "AinAoutS-B",
    "Ain1outS-B", "1inAoutS-B", "AKT-TB", "AKT-CB", "AKT-DB", "AKT-UB", "A2P-TB", "A2P-DB",
    "A2P-UB",
    // AB
    "ArcAB", "ReciprocityAB", "ReciprocityAAB", "ReciprocityABB", "ReciprocityAABB",
    "In2StarAB", "Out2StarAB", "In3StarAAB", "Out3StarAAB", "In3StarABB", "Out3StarABB",
    "Mixed2StarAB", "Mixed2StarBA", "TABA", "TABB", "TBBA", "TBAB", "TAAB", "TBAA", "CAAB",
    "CBBA", "isoAB", "AT-T-ABA", "AT-C-ABA", "AT-D-ABA", "AT-U-ABA", "AT-T-BAB", "AT-C-BAB",
    "AT-D-BAB", "AT-U-BAB",
}};

// Indexed by the DFam enumerator. One label serves all attributes of its family; the attribute's
// name is joined on later with a hyphen, so two attributes in one family give two lines that
// differ only after that hyphen.
constexpr std::array<std::string_view, idx(DFam::Count)> kDirectedFamilies{{
    // binary A
    "Interaction-A for Attribute", "Sender-A for Attribute", "Receiver-A for Attribute",
    "t2u11A for Attribute", "T1u11A", "T1au14A", "t1au13A for Attribute", "t1au12 for Attribute",
    // binary B
    "Interaction-B for Attribute", "Sender-B for Attribute", "Receiver-B for Attribute",
    "t2u11B for Attribute", "T1u11B", "T1au14B", "t1au13B for Attribute", "t1au12 for Bttribute",
    // binary AB
    "M-Sender for Attribute", "M-Receiver for Attribute", "M-ExchangeAB for Attribute",
    "M-ExchangeBA for Attribute", "M-Interaction for Attribute", "M-rbm for Attribute",
    // continuous A
    "SenderA of Continuous Attribute", "RenderA of Continuous Attribute",
    "rbSumA of Continuous Attribute", "rbDiffA of Continuous Attribute",
    "rbProdA of Continuous Attribute", "mutual sumA of Continuous Attribute",
    "mutual differenceA of Continuous Attribute", "mutual productsA of Continuous Attribute",
    // continuous B
    "SenderB of Continuous Attribute", "RenderB of Continuous Attribute",
    "rbSumB of Continuous Attribute", "rbDiffB of Continuous Attribute",
    "rbProdB of Continuous Attribute", "mutual sumB of Continuous Attribute",
    "mutual differenceB of Continuous Attribute", "mutual productsB of Continuous Attribute",
    // continuous AB
    "M-sender for Attribute", "M-receiver for Attribute", "M-sum for Attribute",
    "M-diff for Attribute", "M-exchangeAB for Attribute", "M-exchangeBA for Attribute",
    "M-summ for Attribute", "M-diffm for Attribute",
    // categorical
    "Matching ArcA for Attribute", "Mismatching ArcA for Attribute",
    "Matching MutualA for Attribute", "Mismatching MutualA for Attribute",
    "Matching ArcB for Attribute", "Mismatching ArcB for Attribute",
    "Matching MutualB for Attribute", "Mismatching MutualB for Attribute",
    "M-matching for Attribute", "M-mismatching for Attribute",
    "M-same-category-m for Attribute", "M-different-category-m for Attribute",
    // covariate
    "Covariate ArcA for Attribute", "Covariate ArcB for Attribute",
    "Covariate ArcAB for Attribute",
}};

// "*\n" for a parameter that converged and lies more than two standard errors from 0.
const char* line_end(double estimate, double se, double t) {
    // Both comparisons are strict and false for NaN, so an undefined t-ratio or standard error
    // gives no star. With t = 0.05, se = 0.2 and estimate = -0.5 the star appears, since 0.5 >
    // 0.4; with estimate = 0.4 it does not. A t-ratio of exactly 0.1 gets no star either, although
    // estimation_converged accepts it.
    return std::fabs(t) < 0.1 && std::fabs(estimate) > 2.0 * se ? "*\n" : "\n";
}

// A string_view need not end in a null character, which %s relies on. The temporary string made
// here lives until the end of the full expression, so its c_str() stays valid throughout the
// strprintf call.
std::string sv(std::string_view text) { return std::string(text); }

}  // namespace

// Only builds the text; writing it is left to the caller. The settings are printed unchecked, as
// the range checks are in estimation_check.
std::string estimation_header(const std::string& runName, const EstimationSettings& settings,
                              int estimationRuns) {
    std::string text = strprintf("*STOCHASTIC ESTIMATION FOR NETWORK %s\n", runName.c_str());
    text += "*ESTIMATION SETTINGS\n";
    text += strprintf("* Number of sub-phases in estimation (phase 2) = %d\n", settings.subphaseCount);
    text += strprintf("* Starting a-value in estimation (phase 2) = %f\n",
                      static_cast<double>(settings.initialGain));
    text += strprintf("* Multiplication factor for estimation (phase 2) = %d\n",
                      settings.multiplicationFactor);
    text += strprintf("* Number of steps in final simulation (phase 3) = %d\n", settings.phase3Steps);
    // The second newline leaves a blank line between the settings and whatever is appended next.
    text += strprintf("* Number of estimation runs = %d\n\n", estimationRuns);
    return text;
}

// Any kind other than Directed reads the undirected table. An id outside the table makes at()
// throw std::out_of_range, and so does a negative one, because the cast turns it into a huge
// index. The returned view refers to a string literal and stays valid for the whole program.
std::string_view estimation_structural_label(NetworkKind kind, int effect) {
    if (kind == NetworkKind::Directed) return kDirectedStructural.at(static_cast<std::size_t>(effect));
    return kUndirectedStructural.at(static_cast<std::size_t>(effect));
}

std::string_view estimation_family_label(NetworkKind kind, int family) {
    if (kind == NetworkKind::Directed) return kDirectedFamilies.at(static_cast<std::size_t>(family));
    return kUndirectedFamilies.at(static_cast<std::size_t>(family));
}

// The format already ends in a tab, so the star from line_end falls in a column of its own and an
// unstarred line ends with an empty one.
std::string estimation_summary_structural(std::string_view label, double obs, double estimate,
                                          double se, double t) {
    return strprintf("%s\t%f\t%f\t%f\t%.3f\t", sv(label).c_str(), obs, estimate, se, t) +
           line_end(estimate, se, t);
}

std::string estimation_summary_alternating(std::string_view label, float lambda, double obs,
                                           double estimate, double se, double t) {
    // Lambda is rounded to two decimals: AS-A with lambda 2 prints as AS-A(2.00), and lambdas
    // closer than that precision can look the same.
    return strprintf("%s(%.2f)\t%f\t%f\t%f\t%.3f\t", sv(label).c_str(), static_cast<double>(lambda),
                     obs, estimate, se, t) +
           line_end(estimate, se, t);
}

std::string estimation_summary_family(std::string_view label, std::string_view name, double obs,
                                      double estimate, double se, double t) {
    return strprintf("%s-%s\t%f\t%f\t%f\t%.3f\t", sv(label).c_str(), sv(name).c_str(), obs, estimate,
                     se, t) +
           line_end(estimate, se, t);
}

// Builds the table by walking the catalogue while working out each parameter's position itself.
// That walk has to visit parameters in the order of the statistic vector, or a label would stand
// beside another parameter's numbers.
std::string estimation_summary(const Model& model, const AttributeData& data, const ParamVector& theta,
                               const std::vector<double>& obs, const std::vector<double>& se,
                               const std::vector<double>& t) {
    const Catalogue& cat = catalogue(model.kind);
    const ModelCounts& counts = model.counts;
    const std::size_t p = theta.size();
    // The loops below index all four vectors with the same position and no further size check, so
    // the lengths must agree with each other and with the model first.
    if (obs.size() != p || se.size() != p || t.size() != p ||
        p != static_cast<std::size_t>(counts.total())) {
        throw RunError(strprintf("estimation summary: %zu parameters for a model of %d statistics", p,
                                 counts.total()));
    }
    // Turns a computed position into an index, throwing when it falls outside the vectors. The
    // size check above cannot catch a slot or a family selection that disagrees with the counts;
    // this does.
    auto at = [&](int j) {
        if (j < 0 || static_cast<std::size_t>(j) >= p) {
            throw RunError(strprintf("estimation summary: position %d lies outside the %zu parameters",
                                     j, p));
        }
        return static_cast<std::size_t>(j);
    };

    std::string text;
    for (Block b : {Block::A, Block::B, Block::AB}) {
        const int base = counts.offset(b);
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            const StructuralInfo& info = cat.structural[e];
            const StructuralEffect& eff = model.structural[e];
            // A slot of -1 marks an effect that is not in the model. Other slots count from the
            // block's base, so base 5 and slot 2 read position 7.
            if (info.block != b || eff.slot == -1) continue;
            const std::size_t j = at(base + eff.slot);
            const std::string_view label = estimation_structural_label(model.kind, static_cast<int>(e));
            text += info.alternating
                        ? estimation_summary_alternating(label, eff.lambda, obs[j], theta[j], se[j], t[j])
                        : estimation_summary_structural(label, obs[j], theta[j], se[j], t[j]);
        }
        // Families have no stored slot, so this running position stands in for one. It carries on
        // across kinds, families and attributes, which makes the nesting order of the loops below
        // part of the layout. Starting at 14, a first family with two selected attributes takes 14
        // and 15, and the next family starts at 16.
        int next = base + counts.block(b).s;
        for (AttrKind kind : {AttrKind::Binary, AttrKind::Continuous, AttrKind::Categorical,
                              AttrKind::Covariate}) {
            const int attributes = model_attribute_count(model, kind);
            for (std::size_t f = 0; f < cat.families.size(); ++f) {
                const FamilyInfo& info = cat.families[f];
                // Families of another kind or block are passed over without moving the position;
                // their own pass handles them.
                if (info.kind != kind || info.block != b) continue;
                const std::string_view label = estimation_family_label(model.kind, static_cast<int>(f));
                for (int a = 0; a < attributes; ++a) {
                    // An attribute left out of the family has no parameter, so it must not use up
                    // a position.
                    if (!model.families[f].in(a)) continue;
                    const std::size_t j = at(next++);
                    text += estimation_summary_family(label, attribute_data_name(data, kind, a), obs[j],
                                                      theta[j], se[j], t[j]);
                }
            }
        }
    }
    return text;
}

// Takes its order from param_layout instead of repeating the walk of estimation_summary. The two
// must agree for entry j to name the line of parameter j; the estimator stores this list as the
// record's reportLabels, next to vectors in parameter order.
std::vector<std::string> estimation_summary_labels(const Model& model, const AttributeData& data) {
    const Catalogue& cat = catalogue(model.kind);
    std::vector<std::string> labels;
    for (const ParamEntry& e : param_layout(model)) {
        if (e.structural) {
            std::string label(estimation_structural_label(model.kind, e.effect));
            // The effect field holds a structural id here and a family id in the other branch. The
            // lambda format must stay the same as in estimation_summary_alternating, so that these
            // labels match the first column of the table.
            if (cat.structural[static_cast<std::size_t>(e.effect)].alternating) {
                label += strprintf("(%.2f)", static_cast<double>(model.structural[static_cast<std::size_t>(e.effect)].lambda));
            }
            labels.push_back(std::move(label));
        } else {
            // Joined with the same hyphen as in estimation_summary_family, for the same reason.
            labels.push_back(std::string(estimation_family_label(model.kind, e.effect)) + "-" +
                             std::string(attribute_data_name(data, e.kind, e.attribute)));
        }
    }
    return labels;
}
