#include "model/model.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "core/console.h"
#include "core/text_reader.h"

namespace {

// Largest attribute or covariate count the reader accepts; larger counts could not be
// allocated for any network this engine runs on, and usually mean a shifted field.
constexpr int kMaxAttributeCount = 100000;
constexpr std::size_t kMaxPathLength = 999;

constexpr Block kBlocks[] = {Block::A, Block::B, Block::AB};
constexpr AttrKind kKinds[] = {AttrKind::Binary, AttrKind::Continuous, AttrKind::Categorical,
                               AttrKind::Covariate};

const char* kind_noun(AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return "binary attribute";
        case AttrKind::Continuous: return "continuous attribute";
        case AttrKind::Categorical: return "categorical attribute";
        case AttrKind::Covariate: return "covariate network";
    }
    return "attribute";
}

int& block_kind_count(BlockCounts& counts, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return counts.b;
        case AttrKind::Continuous: return counts.c;
        case AttrKind::Categorical: return counts.k;
        case AttrKind::Covariate: return counts.v;
    }
    return counts.b;
}

int& attribute_count_field(ModelCounts& counts, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return counts.binaryAttributes;
        case AttrKind::Continuous: return counts.continuousAttributes;
        case AttrKind::Categorical: return counts.categoricalAttributes;
        case AttrKind::Covariate: return counts.covariateNetworks;
    }
    return counts.binaryAttributes;
}

// Reads the fields of the model section. A field at the end of the file is simply absent
// (the caller keeps its default); a token that is not a number is skipped with one
// warning, so that one garbled number does not shift every field after it. Every warning
// and error names the line of the field.
class SectionReader {
public:
    explicit SectionReader(TextReader& in) : in_(in) {}

    void label() { in_.label(); }

    // The line of the next field.
    int line() { return in_.next_line(); }
    std::string where(int line) const { return config_where(in_.name(), line); }

    // `what` names the field in a warning, `kept` says what stays instead.
    std::optional<int> integer(const std::string& what, const std::string& kept) {
        const int at = line();
        std::size_t start = in_.position();
        std::optional<int> v = in_.integer();
        if (!v) complain(start, at, what, kept);
        return v;
    }

    std::optional<double> real(const std::string& what, const std::string& kept) {
        const int at = line();
        std::size_t start = in_.position();
        std::optional<double> v = in_.real();
        if (!v) complain(start, at, what, kept);
        return v;
    }

    // With `fatal` a token that is no number ends the run instead, `kept` then saying why.
    std::optional<float> real_float(const std::string& what, const std::string& kept,
                                    bool fatal = false) {
        const int at = line();
        std::size_t start = in_.position();
        std::optional<float> v = in_.real_float();
        if (!v) complain(start, at, what, kept, fatal);
        return v;
    }

    // A label, then a path as a line value; empty at the end of the file. `at` is set to
    // the line of the path.
    std::string path(const char* field, int& at) {
        label();
        at = line();
        std::string value = in_.line_value().value_or(std::string());
        if (value.size() > kMaxPathLength) {
            throw RunError(strprintf("%s: the %s is longer than %zu characters", where(at).c_str(),
                                     field, kMaxPathLength));
        }
        return value;
    }

    // An attribute or covariate count: 0 when absent; a negative or huge count ends the run.
    int count(AttrKind kind) {
        std::string field = strprintf("the number of %ss", kind_noun(kind));
        const int at = line();
        std::optional<int> n = integer(field, "0 is kept");
        if (!n) return 0;
        if (*n < 0) {
            throw RunError(strprintf("%s: %s is %d; it cannot be negative", where(at).c_str(),
                                     field.c_str(), *n));
        }
        if (*n > kMaxAttributeCount) {
            throw RunError(strprintf("%s: %s is %d; at most %d are supported", where(at).c_str(),
                                     field.c_str(), *n, kMaxAttributeCount));
        }
        return *n;
    }

    // A switch: on only when it reads 1.
    bool on(const char* what) {
        std::optional<int> v = integer(strprintf("the %s switch", what), "it stays off");
        return v && *v == 1;
    }

private:
    void complain(std::size_t start, int at, const std::string& what, const std::string& kept,
                  bool fatal = false) {
        if (in_.at_end() && in_.position() == start) return;  // the section ends early
        std::string token;
        if (in_.position() == start) {
            token = in_.word().value_or(std::string());  // skip the token that is no number
        }
        std::string text;
        if (token.empty()) {
            text = strprintf("%s: cannot read %s (out of range); %s", where(at).c_str(),
                             what.c_str(), kept.c_str());
        } else {
            text = strprintf("%s: cannot read %s from \"%s\"; %s", where(at).c_str(), what.c_str(),
                             echo_token(token).c_str(), kept.c_str());
        }
        if (fatal) throw RunError(text);
        warn(text);
    }

    TextReader& in_;
};

std::string kept_value(double v) { return strprintf("%g is kept", v); }

// The lambda of an alternating effect in the model must give weights (1 - 1/lambda)^k: it
// must be a finite number above 0 whose 1 - 1/lambda is finite. Between 0 and 1 the
// weights alternate in sign, which is allowed with a warning.
void check_lambda(const SectionReader& r, int line, const std::string& name, float lambda) {
    const double l = static_cast<double>(lambda);
    if (!std::isfinite(lambda)) {
        throw RunError(strprintf("%s: the lambda of %s is %g, not a finite number",
                                 r.where(line).c_str(), name.c_str(), l));
    }
    if (lambda <= 0.0f) {
        throw RunError(strprintf("%s: the lambda of %s is %g; it must be above 0",
                                 r.where(line).c_str(), name.c_str(), l));
    }
    if (!std::isfinite(1.0f - 1.0f / lambda)) {
        throw RunError(strprintf("%s: the lambda of %s is %g, so small that 1 - 1/lambda is not "
                                 "a finite number",
                                 r.where(line).c_str(), name.c_str(), l));
    }
    if (lambda < 1.0f) {
        warn(strprintf("%s: the lambda of %s is %g, below 1: its weights (1 - 1/lambda)^k "
                       "alternate in sign",
                       r.where(line).c_str(), name.c_str(), l));
    }
}

// One effect entry: label, include flag, value and for an alternating effect lambda.
// Returns the include flag (0 when it cannot be read). The value and lambda of an effect
// in the model (flag 1) must be usable; those of effects outside it are kept unchecked.
int read_entry(SectionReader& r, const std::string& name, double& value, float* lambda) {
    r.label();
    int flag = r.integer("the include flag of " + name, "the effect stays out").value_or(0);
    const int valueLine = r.line();
    if (std::optional<double> v = r.real("the value of " + name, kept_value(value))) value = *v;
    if (flag == 1 && !std::isfinite(value)) {
        throw RunError(strprintf("%s: the value of %s is %g, not a finite number",
                                 r.where(valueLine).c_str(), name.c_str(), value));
    }
    if (lambda) {
        const int lambdaLine = r.line();
        // An effect in the model whose lambda cannot be read keeps the one it has when that
        // one can be used (the cross-network lambdas start at 2), else the run ends here.
        const bool keep = flag != 1 || (std::isfinite(*lambda) && *lambda > 0.0f);
        const std::string kept = keep ? kept_value(*lambda)
                                      : "an effect in the model needs a lambda above 0";
        if (std::optional<float> l = r.real_float("the lambda of " + name, kept, !keep)) {
            *lambda = *l;
        }
        if (flag == 1) check_lambda(r, lambdaLine, name, *lambda);
    }
    return flag;
}

std::string quoted(std::string_view label) {
    std::string out = "\"";
    out.append(label);
    out += '"';
    return out;
}

// The family ids of a kind, in catalogue (vector) order.
template <typename Fn>
void for_each_family_of_kind(const Catalogue& cat, AttrKind kind, Fn&& fn) {
    for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
        if (cat.families[f].kind == kind) fn(f);
    }
}

// Creates the flag and value arrays of every family of a kind, n entries each, all 0.
void create_family_arrays(Model& model, AttrKind kind, int n) {
    for_each_family_of_kind(catalogue(model.kind), kind, [&](int f) {
        model.families[f].include.assign(static_cast<std::size_t>(n), 0);
        model.families[f].value.assign(static_cast<std::size_t>(n), 0.0);
    });
}

// The entries of every attribute of a kind: attribute by attribute, the families of the
// kind in reading order inside.
void read_family_entries(SectionReader& r, Model& model, AttrKind kind, int n) {
    const Catalogue& cat = catalogue(model.kind);
    for (int i = 0; i < n; ++i) {
        for (int f : cat.readingOrder[static_cast<int>(kind)]) {
            const FamilyInfo& info = cat.families[f];
            FamilyEffect& fam = model.families[f];
            std::string name = strprintf("%s (%s %d)", quoted(info.label).c_str(), kind_noun(kind), i);
            int flag = read_entry(r, name, fam.value[i], nullptr);
            fam.include[i] = flag;
            if (flag == 1) ++block_kind_count(model.counts.block(info.block), kind);
        }
    }
}

// One attribute subsection: label, switch, count, then when the count is not 0 the
// arrays, label, path and entries.
void read_attribute_kind(SectionReader& r, Model& model, Console& console, AttrKind kind) {
    const bool undirected = model.kind == NetworkKind::Undirected;
    r.label();
    const char* noun = kind == AttrKind::Binary        ? "binary attribute"
                       : kind == AttrKind::Continuous ? "continuous attribute"
                                                      : "categorical attribute";
    bool& on = kind == AttrKind::Binary       ? model.switches.binary
               : kind == AttrKind::Continuous ? model.switches.continuous
                                              : model.switches.categorical;
    on = r.on(noun);
    if (!on) return;
    int n = r.count(kind);
    attribute_count_field(model.counts, kind) = n;
    if (undirected) {
        if (kind == AttrKind::Binary) console.print("binary attributes\n");
        if (kind == AttrKind::Continuous) console.print("continuous attributes\n");
        console.print("%d %ss\n", n, noun);
    }
    if (n == 0) return;
    create_family_arrays(model, kind, n);
    std::string field = strprintf("%s file path", noun);
    int line = 0;
    std::string path = r.path(field.c_str(), line);
    if (kind == AttrKind::Binary) {
        model.paths.binary = path;
        model.paths.binaryLine = line;
    }
    if (kind == AttrKind::Continuous) {
        model.paths.continuous = path;
        model.paths.continuousLine = line;
    }
    if (kind == AttrKind::Categorical) {
        model.paths.categorical = path;
        model.paths.categoricalLine = line;
    }
    if (undirected) {
        console.print("%s\n", path.c_str());
        console.print("%d %ss\n", n, noun);
    }
    read_family_entries(r, model, kind, n);
}

// Single precision of a double, saturating to an infinity instead of overflowing.
float to_float(double v) {
    if (v > FLT_MAX) return std::numeric_limits<float>::infinity();
    if (v < -FLT_MAX) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

// The model state must have one record per catalogue row (as model_reset makes it);
// indexing a default-constructed Model would read past its arrays.
void check_shape(const Model& model) {
    const Catalogue& cat = catalogue(model.kind);
    if (model.structural.size() != cat.structural.size() || model.families.size() != cat.families.size()) {
        throw RunError("model: the model state does not match its catalogue (model_reset was not called)");
    }
}

// Walks the parameter layout in vector order, calling fn(position, entry). Positions are
// checked against the counts, so slots or flags that disagree with them end the run
// instead of writing outside the vector.
template <typename Fn>
void walk_layout(const Model& model, Fn&& fn) {
    check_shape(model);
    const Catalogue& cat = catalogue(model.kind);
    const ModelCounts& counts = model.counts;
    for (Block b : kBlocks) {
        const int base = counts.offset(b);
        const BlockCounts& bc = counts.block(b);
        for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
            if (cat.structural[e].block != b) continue;
            const int slot = model.structural[e].slot;
            if (slot == -1) continue;
            if (slot < 0 || slot >= bc.s) {
                throw RunError(strprintf("model: the slot %d of \"%.*s\" lies outside the %d "
                                         "structural positions of its block",
                                         slot, static_cast<int>(cat.structural[e].label.size()),
                                         cat.structural[e].label.data(), bc.s));
            }
            fn(base + slot, ParamEntry{true, e, 0, b, AttrKind::Binary});
        }
        int p = base + bc.s;
        const int end = base + bc.size();
        for (AttrKind kind : kKinds) {
            const int n = model_attribute_count(model, kind);
            for_each_family_of_kind(cat, kind, [&](int f) {
                if (cat.families[f].block != b) return;
                const FamilyEffect& fam = model.families[f];
                for (int i = 0; i < n; ++i) {
                    if (!fam.in(i)) continue;
                    if (p >= end) {
                        throw RunError("model: the attribute effects in the model outnumber "
                                       "the counts of their block");
                    }
                    fn(p++, ParamEntry{false, f, i, b, kind});
                }
            });
        }
    }
}

void check_vector_size(const Model& model, std::size_t size) {
    if (size != static_cast<std::size_t>(model.counts.total())) {
        throw RunError(strprintf("model: the parameter vector has %zu entries, the model %d",
                                 size, model.counts.total()));
    }
}

}  // namespace

Model model_reset(NetworkKind kind) {
    const Catalogue& cat = catalogue(kind);
    Model model;
    model.kind = kind;
    model.maxAltOrder = kDefaultMaxAltOrder;
    model.structural.assign(cat.structural.size(), StructuralEffect{});
    model.families.assign(cat.families.size(), FamilyEffect{});
    if (kind == NetworkKind::Directed) {
        for (int e = idx(DEff::ATTABA); e <= idx(DEff::ATUBAB); ++e) model.structural[e].lambda = 2.0f;
    }
    return model;
}

void model_read_structural(TextReader& in, Model& model, Console& /*console*/) {
    check_shape(model);
    SectionReader r(in);
    r.label();
    model.switches.structural = r.on("structural");
    if (!model.switches.structural) return;
    const Catalogue& cat = catalogue(model.kind);
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        const StructuralInfo& info = cat.structural[e];
        StructuralEffect& eff = model.structural[e];
        int flag = read_entry(r, quoted(info.label), eff.value, info.alternating ? &eff.lambda : nullptr);
        if (flag == 1) eff.slot = model.counts.block(info.block).s++;
    }
}

void model_read_attributes(TextReader& in, Model& model, Console& console) {
    check_shape(model);
    SectionReader r(in);
    r.label();
    model.switches.attributes = r.on("attribute");
    if (!model.switches.attributes) return;
    read_attribute_kind(r, model, console, AttrKind::Binary);
    read_attribute_kind(r, model, console, AttrKind::Continuous);
    read_attribute_kind(r, model, console, AttrKind::Categorical);
}

void model_read_covariates(TextReader& in, Model& model, Console& /*console*/) {
    check_shape(model);
    SectionReader r(in);
    r.label();
    model.switches.covariates = r.on("covariate");
    if (!model.switches.covariates) return;
    int n = r.count(AttrKind::Covariate);
    model.counts.covariateNetworks = n;
    create_family_arrays(model, AttrKind::Covariate, n);
    model.paths.covariate = r.path("covariate file path", model.paths.covariateLine);
    read_family_entries(r, model, AttrKind::Covariate, n);
}

// (1 - 1/lambda)^k for k = 1..m in single precision, entry 0 unused (0). A lambda of 0
// has no finite base: the table then holds what the limit lambda -> 0+ gives, -infinity
// for odd k and +infinity for even k. Values beyond the single-precision range become
// infinities of their sign.
AltWeights alt_weights_create(float lambda, int m) {
    if (m < 0) m = 0;
    AltWeights table(static_cast<std::size_t>(m) + 1, 0.0f);
    const double base = lambda == 0.0f ? -std::numeric_limits<double>::infinity()
                                       : 1.0 - 1.0 / static_cast<double>(lambda);
    for (int k = 1; k <= m; ++k) table[k] = to_float(std::pow(base, k));
    return table;
}

int model_attribute_count(const Model& model, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return model.counts.binaryAttributes;
        case AttrKind::Continuous: return model.counts.continuousAttributes;
        case AttrKind::Categorical: return model.counts.categoricalAttributes;
        case AttrKind::Covariate: return model.counts.covariateNetworks;
    }
    return 0;
}

void param_vector_fill(Model& model, ParamVector& vector) {
    check_vector_size(model, vector.size());
    const Catalogue& cat = catalogue(model.kind);
    walk_layout(model, [&](int p, const ParamEntry& e) {
        if (e.structural) {
            StructuralEffect& eff = model.structural[e.effect];
            vector[p] = eff.value;
            if (cat.structural[e.effect].alternating) {
                eff.weights = alt_weights_create(eff.lambda, model.maxAltOrder);
            }
        } else {
            vector[p] = model.families[e.effect].value[e.attribute];
        }
    });
}

void param_vector_copy_back(Model& model, const ParamVector& vector) {
    check_vector_size(model, vector.size());
    walk_layout(model, [&](int p, const ParamEntry& e) {
        if (e.structural) {
            model.structural[e.effect].value = vector[p];
        } else {
            model.families[e.effect].value[e.attribute] = vector[p];
        }
    });
}

std::vector<ParamEntry> param_layout(const Model& model) {
    std::vector<ParamEntry> layout(static_cast<std::size_t>(model.counts.total()));
    walk_layout(model, [&](int p, const ParamEntry& e) { layout[p] = e; });
    return layout;
}

void model_assign_all_structural(Model& model) {
    check_shape(model);
    const Catalogue& cat = catalogue(model.kind);
    for (Block b : kBlocks) model.counts.block(b).s = 0;
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        const StructuralInfo& info = cat.structural[e];
        StructuralEffect& eff = model.structural[e];
        eff.slot = model.counts.block(info.block).s++;
        // A lambda of 0 has no weights table; every alternating effect put into the model
        // here gets 2.0 instead (the directed cross-network lambdas start at 2.0 anyway,
        // but a model section may have set them to 0).
        if (info.alternating && eff.lambda == 0.0f) eff.lambda = 2.0f;
    }
}

void model_assign_all_attributes(Model& model) {
    check_shape(model);
    const Catalogue& cat = catalogue(model.kind);
    for (AttrKind kind : {AttrKind::Binary, AttrKind::Continuous, AttrKind::Categorical}) {
        const int n = model_attribute_count(model, kind);
        if (n < 1) continue;
        for (Block b : kBlocks) block_kind_count(model.counts.block(b), kind) = 0;
        for_each_family_of_kind(cat, kind, [&](int f) {
            FamilyEffect& fam = model.families[f];
            fam.include.assign(static_cast<std::size_t>(n), 1);
            fam.value.resize(static_cast<std::size_t>(n), 0.0);
            block_kind_count(model.counts.block(cat.families[f].block), kind) += n;
        });
    }
}

void model_assign_all_covariates(Model& model) {
    check_shape(model);
    const Catalogue& cat = catalogue(model.kind);
    const int n = model.counts.covariateNetworks;
    if (n < 1) return;
    for (Block b : kBlocks) model.counts.block(b).v = 0;
    for_each_family_of_kind(cat, AttrKind::Covariate, [&](int f) {
        FamilyEffect& fam = model.families[f];
        fam.include.assign(static_cast<std::size_t>(n), 1);
        fam.value.resize(static_cast<std::size_t>(n), 0.0);
        model.counts.block(cat.families[f].block).v += n;
    });
}

void model_assign_all(Model& model) {
    model_assign_all_structural(model);
    model_assign_all_attributes(model);
    model_assign_all_covariates(model);
}

std::string_view attribute_data_name(const AttributeData& data, AttrKind kind, int index) {
    auto pick = [index](const std::vector<std::string>& names) -> std::string_view {
        if (index < 0 || index >= static_cast<int>(names.size())) return {};
        return names[index];
    };
    switch (kind) {
        case AttrKind::Binary: return pick(data.table.binaryNames);
        case AttrKind::Continuous: return pick(data.table.continuousNames);
        case AttrKind::Categorical: return pick(data.table.categoricalNames);
        case AttrKind::Covariate:
            if (index < 0 || index >= static_cast<int>(data.covariates.size())) return {};
            return data.covariates[index].name;
    }
    return {};
}

std::string param_entry_label(const Model& model, const ParamEntry& entry, const AttributeData& data) {
    const Catalogue& cat = catalogue(model.kind);
    if (entry.effect < 0 ||
        entry.effect >= static_cast<int>(entry.structural ? cat.structural.size() : cat.families.size())) {
        throw RunError(strprintf("model: no effect %d in the catalogue", entry.effect));
    }
    if (entry.structural) return std::string(cat.structural[entry.effect].label);
    std::string out(cat.families[entry.effect].label);
    out += '-';
    out += attribute_data_name(data, entry.kind, entry.attribute);
    return out;
}
