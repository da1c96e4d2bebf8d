#pragma once
// Network files (n x n matrix or Pajek, see network_file_read) read into the sparse forms:
// the same ties, warnings and refusals as digraph_read and graph_read give, with memory
// and work in proportion to the ties for a Pajek file.
#include <string>

#include "network/sparse_network.h"

SparseDigraph sparse_digraph_read(const std::string& path, int n, SparseCounts counts,
                                  const std::string& field = std::string());
// A tie in either triangle of a matrix, or an arc either way, makes the edge.
SparseGraph sparse_graph_read(const std::string& path, int n, SparseCounts counts,
                              const std::string& field = std::string());
