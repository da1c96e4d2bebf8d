#pragma once
// The descriptive reports: the directed start-statistics report of one network, appended
// to a file, and the undirected summary of both networks on the console.
#include <string>

#include "model/catalogue.h"
#include "model/model.h"
#include "network/console.h"
#include "network/digraph.h"
#include "network/graph.h"

// Appends the report of g (network A, or B when `network` is Block::B) to the file at path:
// the adjacency matrix, the model statistics of the network's structural effects in the
// model (their values read from g.stats at their slots), density, degree distributions
// with spread and skew, mean degree, the four clustering coefficients, the geodesic
// distribution with its quartiles, and the triad census. g must have been described
// (digraph_describe) and its statistics computed. Each of the four sections opens the file
// for appending and closes it again; a file that cannot be opened or written throws
// RunError naming it.
void write_digraph_report(const Digraph& g, const std::string& path, Block network, const Model& model);

// Prints the structural statistics of A and of B in the model to the console.
void print_graph_summary(const Graph& A, const Graph& B, const Model& model, Console& console);
