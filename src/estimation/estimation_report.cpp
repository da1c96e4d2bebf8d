// The estimation header, the labels of the summary table and its lines.
#include <array>
#include <cmath>

#include "estimation/estimation.h"
#include "model/catalogue.h"

namespace {

// "*\n" for a parameter that converged and lies more than two standard errors from 0.
const char* line_end(double estimate, double se, double t) {
    // A nan in t or in se makes its comparison false, so a parameter whose standard error is
    // undefined gets a plain line end. With estimate 0.5, se 0.2 and t 0.05 the star appears, as
    // 0.05 < 0.1 and 0.5 > 0.4; with se 0.3 it does not, as 0.5 < 0.6.
    return std::fabs(t) < 0.1 && std::fabs(estimate) > 2.0 * se ? "*\n" : "\n";
}

// A string_view need not end in a null character, which %s relies on, hence the copy. The
// temporary string lives until the end of the full expression, so its c_str() stays valid
// throughout the strprintf call that uses it.
std::string sv(std::string_view text) { return std::string(text); }

}  // namespace

// The task appends this text once, after the automatic mode has made its choices and before the
// first run, so the settings printed are those the first run starts with. The blank line at the
// end separates it from the run headings.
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
    text += strprintf("* Number of estimation runs = %d\n\n", estimationRuns);
    return text;
}

std::string_view estimation_structural_label(NetworkKind kind, int effect) {
    const Catalogue& cat = catalogue(kind);
    // An index below 0 or past the catalogue gives an empty label instead of a read outside the
    // vector; the sign is tested before the index is used.
    return effect >= 0 && effect < static_cast<int>(cat.structural.size()) ? cat.structural[effect].summaryLabel
                                                                          : std::string_view();
}

std::string_view estimation_family_label(NetworkKind kind, int family) {
    const Catalogue& cat = catalogue(kind);
    return family >= 0 && family < static_cast<int>(cat.families.size()) ? cat.families[family].summaryLabel
                                                                        : std::string_view();
}

// The tab after the t-ratio puts the star, when there is one, in a column of its own. Observed 12,
// estimate 0.5, se 0.2 and t 0.05 give the fields 12.000000, 0.500000, 0.200000, 0.050 and *.
std::string estimation_summary_structural(std::string_view label, double obs, double estimate,
                                          double se, double t) {
    return strprintf("%s\t%f\t%f\t%f\t%.3f\t", sv(label).c_str(), obs, estimate, se, t) +
           line_end(estimate, se, t);
}

// Lambda becomes part of the first field, so the columns stay those of the other lines: a lambda
// of 2 adds "(2.00)" to the label.
std::string estimation_summary_alternating(std::string_view label, float lambda, double obs,
                                           double estimate, double se, double t) {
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

std::string estimation_summary(const Model& model, const AttributeData& data, const ParamVector& theta,
                               const std::vector<double>& obs, const std::vector<double>& se,
                               const std::vector<double>& t) {
    const Catalogue& cat = catalogue(model.kind);
    const ModelCounts& counts = model.counts;
    const std::size_t p = theta.size();
    // Every vector is indexed by the same parameter position, so all four lengths must agree
    // before any line is built.
    if (obs.size() != p || se.size() != p || t.size() != p ||
        p != static_cast<std::size_t>(counts.total())) {
        throw RunError(strprintf("estimation summary: %zu parameters for a model of %d statistics", p,
                                 counts.total()));
    }
    auto at = [&](int j) {
        if (j < 0 || static_cast<std::size_t>(j) >= p) {
            throw RunError(strprintf("estimation summary: position %d lies outside the %zu parameters",
                                     j, p));
        }
        return static_cast<std::size_t>(j);
    };

    std::string text;
    for (Block b : {Block::A, Block::B, Block::AB}) {
        // A slot counts from the start of its own block; adding the block's offset turns it into a
        // position in the full vectors.
        const int base = counts.offset(b);
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            const StructuralInfo& info = cat.structural[e];
            const StructuralEffect& eff = model.structural[e];
            if (info.block != b || eff.slot == -1) continue;
            const std::size_t j = at(base + eff.slot);
            const std::string_view label = info.summaryLabel;
            text += info.alternating
                        ? estimation_summary_alternating(label, eff.lambda, obs[j], theta[j], se[j], t[j])
                        : estimation_summary_structural(label, obs[j], theta[j], se[j], t[j]);
        }
        // Attribute parameters follow the block's structural ones and are located by counting, not
        // by a slot. The loops over kind, family and attribute must therefore keep the order of
        // the parameter vector, or values land beside the wrong names. With base 3 and s 2, the
        // first attribute line reads position 5 and the next reads 6.
        int next = base + counts.block(b).s;
        for (AttrKind kind : {AttrKind::Binary, AttrKind::Continuous, AttrKind::Categorical,
                              AttrKind::Covariate}) {
            const int attributes = model_attribute_count(model, kind);
            for (std::size_t f = 0; f < cat.families.size(); ++f) {
                const FamilyInfo& info = cat.families[f];
                if (info.kind != kind || info.block != b) continue;
                const std::string_view label = info.summaryLabel;
                for (int a = 0; a < attributes; ++a) {
                    // An attribute left out of the family has no parameter, so it must not advance
                    // the counter.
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

// Labels come in param_layout order, one per parameter, and are built to match the first field of
// the summary lines. A change to the label format there has to be repeated here.
std::vector<std::string> estimation_summary_labels(const Model& model, const AttributeData& data) {
    const Catalogue& cat = catalogue(model.kind);
    std::vector<std::string> labels;
    for (const ParamEntry& e : param_layout(model)) {
        if (e.structural) {
            const StructuralInfo& info = cat.structural[static_cast<std::size_t>(e.effect)];
            std::string label(info.summaryLabel);
            if (info.alternating) {
                label += strprintf("(%.2f)", static_cast<double>(model.structural[static_cast<std::size_t>(e.effect)].lambda));
            }
            labels.push_back(std::move(label));
        } else {
            labels.push_back(std::string(cat.families[static_cast<std::size_t>(e.effect)].summaryLabel) + "-" +
                             std::string(attribute_data_name(data, e.kind, e.attribute)));
        }
    }
    return labels;
}
