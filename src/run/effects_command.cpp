/*
 * Prints the effect catalogue as an aligned table or as a JSON array. run_effects_command settles
 * the arguments first; then, for each chosen network kind, rows() flattens structural effects and
 * families into one list, which print_table or append_json_rows turns into output. Both formats
 * draw on the same rows and so agree in order and content.
 */
#include "run/effects_command.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

#include "model/catalogue.h"

namespace {

const char* const kUsage = "usage: quelt effects [directed|undirected] [--json]\n";

// One catalogue entry ready for printing. It owns no text: label and description borrow from the
// catalogue and the other names are string literals, so a row must not outlive the catalogue.
struct Row {
    std::string_view label;
    const char* block;
    const char* kind;
    bool lambda;
    const char* attributeKind;  // null for a structural effect
    std::string_view description;
};

const char* block_name(Block b) { return b == Block::A ? "A" : b == Block::B ? "B" : "AB"; }

const char* attribute_kind_name(AttrKind k) {
    switch (k) {
        case AttrKind::Binary: return "binary";
        case AttrKind::Continuous: return "continuous";
        case AttrKind::Categorical: return "categorical";
        case AttrKind::Covariate: return "covariate";
    }
    // Reached only by a value outside the enumeration.
    return "binary";
}

const char* kind_name(NetworkKind k) { return k == NetworkKind::Directed ? "directed" : "undirected"; }

std::vector<Row> rows(NetworkKind kind) {
    const Catalogue& cat = catalogue(kind);
    std::vector<Row> out;
    for (const StructuralInfo& s : cat.structural) {
        // One flag of the catalogue fills two columns: an alternating effect is a structural one
        // that has a lambda.
        out.push_back({s.label, block_name(s.block), s.alternating ? "alternating" : "structural",
                       s.alternating, nullptr, s.description});
    }
    for (const FamilyInfo& fam : cat.families) {
        out.push_back({fam.label, block_name(fam.block), "family", false, attribute_kind_name(fam.kind),
                       fam.description});
    }
    return out;
}

void print_table(std::FILE* out, NetworkKind kind) {
    const std::vector<Row> all = rows(kind);
    // The label column is at least 5 wide and grows to the longest label.
    std::size_t width = 5;
    for (const Row& r : all) width = std::max(width, r.label.size());
    std::fprintf(out, "%s effects (%zu): label, block, kind, attribute kind, what the statistic counts\n",
                 kind_name(kind), all.size());
    for (const Row& r : all) {
        // A string_view need not end in a null character, so label and description are printed
        // with explicit lengths. For the label the first int is the column width and the second
        // its own length.
        std::fprintf(out, "  %-*.*s  %-2s  %-11s  %-11s  %.*s\n", static_cast<int>(width),
                     static_cast<int>(r.label.size()), r.label.data(), r.block, r.kind,
                     r.attributeKind ? r.attributeKind : "-", static_cast<int>(r.description.size()),
                     r.description.data());
    }
}

void append_json_rows(nlohmann::json& array, NetworkKind kind) {
    for (const Row& r : rows(kind)) {
        nlohmann::json o;
        o["label"] = std::string(r.label);
        o["block"] = r.block;
        o["kind"] = r.kind;
        o["lambda"] = r.lambda;
        // Both arms are made JSON values so that a structural effect gets a JSON null; a null char
        // pointer cannot be turned into a JSON string.
        o["attributeKind"] = r.attributeKind ? nlohmann::json(r.attributeKind) : nlohmann::json(nullptr);
        o["description"] = std::string(r.description);
        o["networkKind"] = kind_name(kind);
        array.push_back(std::move(o));
    }
}

}  // namespace

int run_effects_command(const std::vector<std::string>& args, std::FILE* out) {
    bool json = false;
    // At most one kind is accepted. Once kinds holds an entry, another kind word falls through to
    // the error branch, so "directed undirected" ends with status 2.
    std::vector<NetworkKind> kinds;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a == "-h" || a == "--help") {
            std::fprintf(out,
                         "%s\nLists every effect of the catalogue of a network kind (both kinds when\n"
                         "none is named): structural effects in the order of the model section,\n"
                         "then the attribute and covariate families. In a model a family entry is\n"
                         "named \"<family label>-<attribute name>\", e.g. \"Sender-A-gender\".\n"
                         "--json prints a JSON array with one object per row: label, block (A, B,\n"
                         "AB), kind (structural, alternating, family), lambda (true when the effect\n"
                         "has one), attributeKind (null, binary, continuous, categorical,\n"
                         "covariate), description and networkKind; with both kinds the undirected\n"
                         "rows come first.\n",
                         kUsage);
            return 0;
        } else if (a == "directed" && kinds.empty()) {
            kinds.push_back(NetworkKind::Directed);
        } else if (a == "undirected" && kinds.empty()) {
            kinds.push_back(NetworkKind::Undirected);
        } else {
            std::fprintf(stderr, "quelt: effects: unexpected argument \"%s\"\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    // The order of this list is the order of the output, which the help text promises: undirected
    // rows first.
    if (kinds.empty()) kinds = {NetworkKind::Undirected, NetworkKind::Directed};
    if (json) {
        // One array collects the rows of both kinds, so the output is a single JSON document;
        // networkKind tells the rows apart.
        nlohmann::json doc = nlohmann::json::array();
        for (NetworkKind k : kinds) append_json_rows(doc, k);
        std::string text = doc.dump(2);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), out);
    } else {
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (i > 0) std::fputc('\n', out);
            print_table(out, kinds[i]);
        }
    }
    std::fflush(out);
    return 0;
}
