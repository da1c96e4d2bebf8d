#pragma once
// The walk that every report shares: the entries of a model in report order, each with
// its position in the parameter vector and in its block's own statistic vector.
//
// Report order is block A, block B, block AB; within a block the structural effects in
// the given order, then the binary, continuous, categorical and covariate families in
// vector order, each family over its attributes (covariate networks) in index order.
// Only entries in the model are listed: structural effects with a slot, family entries
// whose include flag is 1.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"
#include "network/attributes.h"

struct ReportEntry {
    bool structural = true;
    int effect = 0;          // structural effect id, or family id
    int attribute = -1;      // attribute or covariate-network index (families only)
    Block block = Block::A;
    int position = 0;        // in the ParamVector
    int blockPosition = 0;   // in the block's StatVector (A's stats, B's stats, cross)
    std::string_view name;   // attribute or covariate-network name (families only)
};

// O(catalogue rows x attributes) per call.
// `structuralOrder` lists structural effect ids; each block takes its own effects in that
// order. Throws RunError when slots or flags disagree with the model's counts.
std::vector<ReportEntry> report_entries(const Model& model, const AttributeData& data,
                                        std::span<const int> structuralOrder);

// Throws RunError naming `path` when the model is not of the writer's network kind.
void report_require_kind(const std::string& path, const Model& model, NetworkKind kind);

// The catalogue's reading order of the structural effects of a network kind.
std::span<const int> report_catalogue_order(NetworkKind kind);

// `pattern` with its "%s" replaced by `name` (the pattern unchanged when it has none).
std::string report_fill_name(std::string_view pattern, std::string_view name);

// Appends `value` in one of the value-column formats of the statistic file
// ("%.0f ", "%.2f ", "%.3f ", "%.5f ", "%f ").
void report_append_value(std::string& out, std::string_view format, double value);
