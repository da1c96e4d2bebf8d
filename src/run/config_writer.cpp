/*
 * Turns a ConfigDraft into an ordered list of labelled values and joins that list into
 * configuration text. The readers go by position, so the order in config_fields, and the
 * conditions under which a field is left out, must change together with them. The model section is
 * filled by attribute_kind, which writes a switch and count and hands the entries to
 * family_entries. Values are written as the draft holds them, without checking. Labels made from
 * free names pass through one_word, because a space in a label would be read as the start of the
 * value.
 */
#include "run/config_writer.h"

#include <charconv>
#include <cmath>

namespace {

// Each white space character becomes one underscore, so two spaces give two.
std::string one_word(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') c = '_';
    }
    return out;
}

// Shortest text that reads back to the same T, which keeps a written configuration equal to its
// draft.
template <typename T>
std::string shortest(T v) {
    char buf[64];
    const T magnitude = std::fabs(v);
    // Plain decimals for everyday sizes: 1000000 stays "1000000", where the general form would
    // choose "1e+06". Zero needs its own test because it lies below the lower bound. Infinity and
    // NaN fail both comparisons and take the general form.
    const bool fixed = v == 0 || (magnitude >= static_cast<T>(1e-4) && magnitude < static_cast<T>(1e15));
    auto result = fixed ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                        : std::to_chars(buf, buf + sizeof buf, v);
    if (result.ec != std::errc()) result = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no closing NUL, so the end of the text comes from result.ptr.
    return std::string(buf, result.ptr);
}

std::string integer(int v) { return std::to_string(v); }

// With labelLine the value goes on a line of its own. familyLabel is the label without an
// attribute's name and stays empty for fields that belong to no attribute.
ConfigField field(std::string label, std::string value, bool labelLine = false, std::string familyLabel = {}) {
    return ConfigField{std::move(label), std::move(value), labelLine, std::move(familyLabel)};
}

// "flag value" or "flag value lambda".
std::string entry_value(bool included, double value, const float* lambda) {
    // The value is written for an excluded effect as well, as in "0 0.5", so the number of words
    // does not depend on the flag. A null lambda means that the effect takes none.
    std::string out = included ? "1 " : "0 ";
    out += config_number(value);
    if (lambda) {
        out += ' ';
        out += config_number(*lambda);
    }
    return out;
}

// In this and the next three helpers the return after the switch is reached only by a kind that
// has no case; a new kind needs a case in all four.
const char* kind_count_label(AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return "BinaryAttributes";
        case AttrKind::Continuous: return "ContinuousAttributes";
        case AttrKind::Categorical: return "CategoricalAttributes";
        case AttrKind::Covariate: return "CovariateNetworks";
    }
    return "";
}

const char* kind_file_label(AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return "BinaryFile";
        case AttrKind::Continuous: return "ContinuousFile";
        case AttrKind::Categorical: return "CategoricalFile";
        case AttrKind::Covariate: return "CovariateFile";
    }
    return "";
}

// Returns a reference into p, so the result must not outlive it.
const std::string& kind_path(const AttributePaths& p, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return p.binary;
        case AttrKind::Continuous: return p.continuous;
        case AttrKind::Categorical: return p.categorical;
        case AttrKind::Covariate: return p.covariate;
    }
    return p.binary;
}

bool kind_switch(const ModelSwitches& s, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return s.binary;
        case AttrKind::Continuous: return s.continuous;
        case AttrKind::Categorical: return s.categorical;
        case AttrKind::Covariate: return s.covariates;
    }
    return false;
}

// The entries of every attribute of a kind: attribute by attribute, the families of the
// kind in reading order inside.
void family_entries(std::vector<ConfigField>& out, const ConfigDraft& d, AttrKind kind, int n) {
    const Catalogue& cat = catalogue(d.model.kind);
    const std::vector<std::string>& names = d.names[static_cast<int>(kind)];
    for (int i = 0; i < n; ++i) {
        // There may be fewer names than attributes; the label is then the bare family label.
        const std::string_view name = i < static_cast<int>(names.size()) ? std::string_view(names[i])
                                                                          : std::string_view();
        // The attribute is the outer loop: families F and G with attributes a and b come out as
        // F-a, G-a, F-b, G-b. Swapping the loops would put the values at the wrong positions.
        for (int f : cat.readingOrder[static_cast<int>(kind)]) {
            const FamilyEffect& fam = d.model.families[f];
            const bool in = fam.in(i);
            // A family with fewer values than attributes is filled up with 0.
            const double value = i < static_cast<int>(fam.value.size()) ? fam.value[i] : 0.0;
            out.push_back(field(config_family_label(cat.families[f].label, name), entry_value(in, value, nullptr), false,
                           config_family_label(cat.families[f].label, {})));
        }
    }
}

// One subsection or block of attributes or covariates: its switch and count, then when
// there are entries the file and the entries.
void attribute_kind(std::vector<ConfigField>& out, const ConfigDraft& d, AttrKind kind) {
    const bool on = kind_switch(d.model.switches, kind);
    if (!on) {
        // Switched off, the kind is a lone "0": neither a count nor a file line follows.
        out.push_back(field(kind_count_label(kind), "0"));
        return;
    }
    const int n = model_attribute_count(d.model, kind);
    // Switch and count share one label, so three attributes give "1 3".
    out.push_back(field(kind_count_label(kind), "1 " + integer(n)));
    // The covariate block reads its file line even when it counts no network.
    if (n == 0 && kind != AttrKind::Covariate) return;
    out.push_back(field(kind_file_label(kind), kind_path(d.model.paths, kind)));
    family_entries(out, d, kind, n);
}

}  // namespace

// "Match" with the name "age group" gives "Match-age_group"; with an empty name no hyphen is
// added.
std::string config_family_label(std::string_view familyLabel, std::string_view name) {
    std::string out = one_word(familyLabel);
    if (!name.empty()) {
        out += '-';
        out += one_word(name);
    }
    return out;
}

std::string config_number(double v) { return shortest(v); }
// Kept apart from the double version: 0.1f is written "0.1" here, but widened to double first it
// would become "0.10000000149011612".
std::string config_number(float v) { return shortest(v); }

std::vector<ConfigField> config_fields(const ConfigDraft& d) {
    const RunConfig& c = d.config;
    // Effects and labels follow the model's kind while the header writes config.networkKind, so a
    // draft must hold the same kind in both.
    const Model& m = d.model;
    std::vector<ConfigField> out;

    out.push_back(field("RunName", c.runName));
    out.push_back(field("OutputDirectory", c.outputDir));
    out.push_back(field("SamplerVariant", integer(c.samplerVariant)));
    // Two numbers behind one label, since config_read_header skips a single word before reading
    // both.
    out.push_back(field("TaskAndNetworkKind", integer(number_of(c.task)) + " " + integer(number_of(c.networkKind))));
    out.push_back(field("NumberOfActors", integer(c.actorCount)));
    out.push_back(field("DyadMode", integer(number_of(c.dyadMode))));
    if (c.dyadMode == DyadMode::Permitted) {
        // The path goes on its own line because permitted_path takes the whole line after the
        // label, blank or not.
        out.push_back(field("PermittedDyadsA", c.permittedPathA, true));
        out.push_back(field("PermittedDyadsB", c.permittedPathB, true));
    }
    // Without a named task and network kind the sections that follow are undefined, so the text
    // ends with the header.
    if (!c.has_task()) return out;

    if (c.task == TaskKind::Simulation) {
        out.push_back(field("Density", config_number(c.density)));
    } else {
        out.push_back(field("ObservedNetworkA", c.observedPathA));
        out.push_back(field("ObservedNetworkB", c.observedPathB));
    }

    // Model section: the structural block, the attribute block, the covariate block.
    const Catalogue& cat = catalogue(m.kind);
    out.push_back(field("StructuralEffects", m.switches.structural ? "1" : "0"));
    if (m.switches.structural) {
        for (std::size_t e = 0; e < cat.structural.size(); ++e) {
            // The model's structural effects run parallel to the catalogue's, index by index. A
            // slot of -1 marks an effect that is not in the model.
            const StructuralEffect& eff = m.structural[e];
            out.push_back(field(std::string(cat.structural[e].label),
                           entry_value(eff.slot != -1, eff.value,
                                       cat.structural[e].alternating ? &eff.lambda : nullptr)));
        }
    }
    out.push_back(field("AttributeEffects", m.switches.attributes ? "1" : "0"));
    if (m.switches.attributes) {
        attribute_kind(out, d, AttrKind::Binary);
        attribute_kind(out, d, AttrKind::Continuous);
        attribute_kind(out, d, AttrKind::Categorical);
    }
    // Outside the attribute switch: the covariate line is written even when attributes are off.
    attribute_kind(out, d, AttrKind::Covariate);

    if (c.task == TaskKind::Estimation) {
        out.push_back(field("SubPhases", integer(c.subphaseCount)));
        out.push_back(field("InitialGain", config_number(c.initialGain)));
        out.push_back(field("MultiplicationFactor", integer(c.multiplicationFactor)));
        out.push_back(field("Phase3Steps", integer(c.phase3Steps)));
        out.push_back(field("EstimationRuns", integer(c.estimationRuns)));
        out.push_back(field("GofAfterEstimation", integer(c.gofAfterEstimation)));
        // Left out when 0; reading such a file gives the default 0 again.
        if (c.automatic != 0) out.push_back(field(kAutomaticLabel, integer(c.automatic)));
    } else {
        out.push_back(field("IgnoredSwitch", integer(c.ignoredSwitch)));
        out.push_back(field("DegreeDistributions", integer(c.writeDegreeDistributions)));
        out.push_back(field("GeodesicDistributions", integer(c.writeGeodesicDistributions)));
        out.push_back(field("Clustering", integer(c.writeClustering)));
        out.push_back(field("BurnIn", config_number(c.burnIn)));
        out.push_back(field("Proposals", config_number(c.proposalCount)));
        // The sampling interval is not written, because the reader derives it from proposals and
        // samples.
        out.push_back(field("Samples", integer(c.sampleCount)));
        // Path A alone decides whether both lines are written, so a draft must hold both paths or
        // neither; the reader refuses one without the other.
        if (c.task == TaskKind::Simulation && !c.startPathA.empty()) {
            out.push_back(field("StartNetworkA", c.startPathA));
            out.push_back(field("StartNetworkB", c.startPathB));
        }
    }
    return out;
}

std::string config_text(const std::vector<ConfigField>& fields) {
    std::string out;
    for (const ConfigField& f : fields) {
        out += f.label;
        // A label line gives "PermittedDyadsA", a line break and the path; other fields give
        // "Density 0.1" on one line. The last field ends with a line break too.
        out += f.labelLine ? '\n' : ' ';
        out += f.value;
        out += '\n';
    }
    return out;
}
