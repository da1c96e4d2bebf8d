#pragma once
// A network file read into any of the four network types, for code written once over the
// kind and the form.
#include <algorithm>
#include <string>
#include <type_traits>

#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"
#include "network/sparse_read.h"

// The network of the file at `path` (matrix or Pajek, see network_file_read) as a Net of n
// actors with a statistic vector of statCount zeros; `field` names the configuration field
// that gave the path. The same ties, the same warnings and errors, on either form.
template <typename Net>
Net network_read(const std::string& path, int n, int statCount, const std::string& field) {
    if constexpr (std::is_same_v<Net, Digraph>) {
        return digraph_read(path, n, statCount, field);
    } else if constexpr (std::is_same_v<Net, Graph>) {
        return graph_read(path, n, statCount, field);
    } else {
        Net g;
        if constexpr (std::is_same_v<Net, SparseDigraph>) {
            g = sparse_digraph_read(path, n, SparseCounts::OnDemand, field);
        } else {
            g = sparse_graph_read(path, n, SparseCounts::OnDemand, field);
        }
        g.stats.assign(static_cast<std::size_t>(std::max(statCount, 0)), 0.0);
        return g;
    }
}
