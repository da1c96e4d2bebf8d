/*
 * Turns a model's layout into a flat list of report entries, each tying a catalogue row to the
 * position of its statistic. report_entries goes block by block, structural effects first and then
 * the attribute families by kind, and checks the slots and group sizes it meets against the
 * model's counts. The caller chooses the structural order, for which report_catalogue_order
 * supplies plain id order. The remaining functions check the model kind and format names and
 * values.
 */
#include "report/report_entries.h"

#include <array>
#include <numeric>

#include "core/console.h"

namespace {

// Entries are emitted in this order of blocks, and within a block in the order of kKinds.
// Attribute positions are counted up while walking kKinds, so reordering it would move statistics
// to other positions.
constexpr std::array<Block, 3> kBlocks = {Block::A, Block::B, Block::AB};
constexpr std::array<AttrKind, 4> kKinds = {AttrKind::Binary, AttrKind::Continuous,
                                            AttrKind::Categorical, AttrKind::Covariate};

const char* block_name(Block b) { return b == Block::A ? "A" : b == Block::B ? "B" : "AB"; }

const char* kind_name(AttrKind k) {
    switch (k) {
        case AttrKind::Binary: return "binary-attribute";
        case AttrKind::Continuous: return "continuous-attribute";
        case AttrKind::Categorical: return "categorical-attribute";
        case AttrKind::Covariate: return "covariate";
    }
    return "";
}

int attribute_count(const ModelCounts& counts, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return counts.binaryAttributes;
        case AttrKind::Continuous: return counts.continuousAttributes;
        case AttrKind::Categorical: return counts.categoricalAttributes;
        case AttrKind::Covariate: return counts.covariateNetworks;
    }
    return 0;
}

// The name of attribute a of a kind; empty when the data holds fewer names than the
// model counts attributes.
std::string_view attribute_name(const AttributeData& data, AttrKind kind, int a) {
    // The view points into the strings of data, so it is valid only while data lives and its names
    // are unchanged.
    auto pick = [a](const std::vector<std::string>& names) -> std::string_view {
        return a < static_cast<int>(names.size()) ? std::string_view(names[a]) : std::string_view();
    };
    switch (kind) {
        case AttrKind::Binary: return pick(data.table.binaryNames);
        case AttrKind::Continuous: return pick(data.table.continuousNames);
        case AttrKind::Categorical: return pick(data.table.categoricalNames);
        case AttrKind::Covariate:
            return a < static_cast<int>(data.covariates.size()) ? std::string_view(data.covariates[a].name)
                                                                 : std::string_view();
    }
    return {};
}

// Statistics per kind in one block, in the order of the block layout.
int kind_count(const BlockCounts& bc, AttrKind kind) {
    switch (kind) {
        case AttrKind::Binary: return bc.b;
        case AttrKind::Continuous: return bc.c;
        case AttrKind::Categorical: return bc.k;
        case AttrKind::Covariate: return bc.v;
    }
    return 0;
}

}  // namespace

// structuralOrder decides both which structural effects are listed and in what sequence. An id
// left out gives no entry, and a repeated id gives a repeated one. Positions do not depend on it,
// because they come from the slot stored in the model.
std::vector<ReportEntry> report_entries(const Model& model, const AttributeData& data,
                                        std::span<const int> structuralOrder) {
    const Catalogue& cat = catalogue(model.kind);
    const ModelCounts& counts = model.counts;
    std::vector<ReportEntry> entries;
    entries.reserve(static_cast<std::size_t>(counts.total()));

    for (Block block : kBlocks) {
        const BlockCounts& bc = counts.block(block);
        const int base = counts.offset(block);

        for (int id : structuralOrder) {
            // Ids outside the catalogue or the model's own table are passed over without an error.
            if (id < 0 || id >= static_cast<int>(cat.structural.size()) ||
                id >= static_cast<int>(model.structural.size()))
                continue;
            const StructuralInfo& info = cat.structural[id];
            if (info.block != block) continue;
            const int slot = model.structural[id].slot;
            // Slot -1 marks an effect that is not in the model; any other slot outside 0 to bc.s -
            // 1 is an inconsistent layout and throws.
            if (slot == -1) continue;
            if (slot < 0 || slot >= bc.s) {
                throw RunError(strprintf("model layout: effect %.*s has slot %d but block %s has %d structural effects",
                                         static_cast<int>(info.label.size()), info.label.data(), slot,
                                         block_name(block), bc.s));
            }
            // The entry carries the overall position and the one inside the block: with base 10
            // and slot 2 these are 12 and 2. The -1 stands where family entries hold their
            // attribute index.
            entries.push_back({true, id, -1, block, base + slot, slot, {}});
        }

        // The attribute groups follow the structural part without gaps; each group must
        // hold exactly as many entries as its count, or later positions would shift.
        int running = bc.s;
        for (AttrKind kind : kKinds) {
            const int groupStart = running;
            const int attributes = attribute_count(counts, kind);
            for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
                const FamilyInfo& info = cat.families[f];
                if (info.block != block || info.kind != kind) continue;
                if (f >= static_cast<int>(model.families.size())) continue;
                const FamilyEffect& fam = model.families[f];
                // Each family takes consecutive positions for its selected attributes only. With
                // bc.s = 3, a first family selecting attributes 0 and 2 gets positions 3 and 4 in
                // the block, and the next family of that kind starts at 5.
                for (int a = 0; a < attributes; ++a) {
                    if (!fam.in(a)) continue;
                    entries.push_back({false, f, a, block, base + running, running,
                                       attribute_name(data, kind, a)});
                    ++running;
                }
            }
            // Two binary families selecting 2 and 1 attributes must match a count of 3; with a
            // count of 4 the call throws instead of returning misplaced entries.
            if (running - groupStart != kind_count(bc, kind)) {
                throw RunError(strprintf("model layout: block %s selects %d %s statistics but counts %d",
                                         block_name(block), running - groupStart, kind_name(kind),
                                         kind_count(bc, kind)));
            }
        }
    }
    return entries;
}

void report_require_kind(const std::string& path, const Model& model, NetworkKind kind) {
    if (model.kind != kind) {
        throw RunError(strprintf("%s: a %s report cannot be written for a %s model", path.c_str(),
                                 kind == NetworkKind::Directed ? "directed" : "undirected",
                                 kind == NetworkKind::Directed ? "undirected" : "directed"));
    }
}

// The arrays are static because the returned span does not own its elements; they are filled once,
// with 0, 1, 2 and so on, and stay valid for the rest of the program.
std::span<const int> report_catalogue_order(NetworkKind kind) {
    static const auto undirected = [] {
        std::array<int, idx(UEff::Count)> order{};
        std::iota(order.begin(), order.end(), 0);
        return order;
    }();
    static const auto directed = [] {
        std::array<int, idx(DEff::Count)> order{};
        std::iota(order.begin(), order.end(), 0);
        return order;
    }();
    if (kind == NetworkKind::Undirected) return undirected;
    return directed;
}

// Replaces only the first "%s" and leaves a pattern without one unchanged. The text is inserted as
// it is, not used as a format, so a percent sign in a name does no harm.
std::string report_fill_name(std::string_view pattern, std::string_view name) {
    std::string out(pattern);
    const auto at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, name);
    return out;
}

void report_append_value(std::string& out, std::string_view format, double value) {
    // "%f " carries six decimals; "%.Nf " carries N.
    int precision = 6;
    // Only the digit is taken from the format, which is never passed on to strprintf itself. "%.2f
    // " has five characters and gives precision 2, so 1.5 is appended as "1.50 "; "%f " is too
    // short to match and gives "1.500000 ".
    if (format.size() >= 5 && format.substr(0, 2) == "%." && format[2] >= '0' && format[2] <= '9')
        precision = format[2] - '0';
    out += strprintf("%.*f ", precision, value);
}
