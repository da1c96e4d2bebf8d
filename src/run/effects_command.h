#pragma once
// `quelt effects [directed|undirected] [--json]`: the effect catalogue, one row per
// structural effect in reading order, then one per attribute or covariate family in
// vector order, each with a one-line description. Without --json a table, with --json a
// JSON array of {"label", "block", "kind", "lambda", "attributeKind", "description"}.
#include <cstdio>
#include <string>
#include <vector>

// Both kinds when none is named. 0 when printed, 2 for a bad command line.
int run_effects_command(const std::vector<std::string>& args, std::FILE* out);
