#pragma once
// The descriptive reports: the directed start-statistics report of one network, appended
// to a file, and the undirected summary of both networks on the console.
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "model/model.h"
#include "core/console.h"
#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"

struct SparseDigraphDescription;
struct NetworkDescription;

// Appends the report of g (network A, or B when `network` is Block::B) to the file at path:
// the adjacency matrix, the model statistics of the network's structural effects in the
// model (their values read from g.stats at their slots), density, degree distributions
// with spread and skew, mean degree, the four clustering coefficients, the geodesic
// distribution with its quartiles, and the triad census (describe_network). g's statistics
// must have been computed. Each of the four sections opens the file
// for appending and closes it again; a file that cannot be opened or written throws
// RunError naming it.
// Above 5,000 actors the network section is the list of arcs "i j" (actors from 1) after
// "*vertices n", one line saying so and "*arcs", instead of the n x n matrix.
void write_digraph_report(const Digraph& g, const std::string& path, Block network, const Model& model);
// The same report of a sparse network: its statistics in `stats` and its description from
// sparse_digraph_describe. The same text as for the dense form of the same network.
void write_digraph_report(const SparseDigraph& g, const std::vector<double>& stats,
                          const SparseDigraphDescription& description, const std::string& path, Block network,
                          const Model& model);

// The same report of either form from the network's statistics and its description
// (describe_network, all parts).
void write_digraph_report(const Digraph& g, const std::vector<double>& stats, const NetworkDescription& description,
                          const std::string& path, Block network, const Model& model);
void write_digraph_report(const SparseDigraph& g, const std::vector<double>& stats,
                          const NetworkDescription& description, const std::string& path, Block network,
                          const Model& model);

// Prints the structural statistics of A and of B in the model to the console.
void print_graph_summary(const Graph& A, const Graph& B, const Model& model, Console& console);
// The same for networks A and B of either form (of A's number of actors) with their
// statistics.
void print_graph_summary(const Graph& A, const std::vector<double>& statsA, const std::vector<double>& statsB,
                         const Model& model, Console& console);
void print_graph_summary(const SparseGraph& A, const std::vector<double>& statsA, const std::vector<double>& statsB,
                         const Model& model, Console& console);
