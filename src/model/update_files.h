#pragma once
// Parameter update files: after an estimation, the value of every effect of the catalogue,
// in the model or not, as two-line records (label line, "%.5f" value line) in five files
// per network kind. They carry no run name and are replaced by every estimation.
#include <array>
#include <string>
#include <vector>

#include "model/model.h"
#include "network/attributes.h"

// Undirected: "stupdate.duon", "biupdate.duon", "contupdate.duon", "catupdate.duon",
// "covupdate.duon", created (or truncated) in `directory` in this order. Attribute and
// covariate records take their names from `data`; the counts come from the model. A file
// that cannot be created or written throws RunError naming it.
void update_files_write_graph(const Model& model, const AttributeData& data,
                              const std::string& directory = ".");

// Directed: "distupdate.duon", "dibiupdate.duon", "dicontupdate.duon", "dicatupdate.duon",
// "dicovupdate.duon".
void update_files_write_digraph(const Model& model, const AttributeData& data,
                                const std::string& directory = ".");

// The five file names of a network kind, in the order they are written.
const std::array<const char*, 5>& update_file_names(NetworkKind kind);

// The paths the five files of a network kind get in `directory`.
std::vector<std::string> update_file_paths(NetworkKind kind, const std::string& directory = ".");
