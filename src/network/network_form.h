#pragma once
// Which form a run keeps its networks in. The dense form (Digraph, Graph) holds bit rows and
// n x n count matrices and is the fastest for small networks; the sparse form (SparseDigraph,
// SparseGraph) holds sorted neighbour lists and costs memory and time in proportion to the
// ties. Both give the same results bit for bit. A run takes the dense form up to
// kDenseDigraphMaxActors actors (directed) or kDenseGraphMaxActors (undirected) and the
// sparse one beyond, unless the command line (--form) or QUELT_FORM forces one of them.
// The limits are where the whole-run benchmarks (bench/run_bench.cpp) found the sparse
// form within 1.5 times the dense one's time per proposal, as fast with the setup
// counted, and beyond them faster: directed 1.3 times at 2,000 actors, undirected 1.7
// times at 2,000 and 1.4 at 3,000, both 1.2 at 4,000.
#include <optional>
#include <string_view>
#include <type_traits>

#include "network/digraph.h"
#include "network/graph.h"
#include "network/sparse_network.h"

enum class NetworkForm { Dense, Sparse };

inline constexpr int kDenseDigraphMaxActors = 2000;
inline constexpr int kDenseGraphMaxActors = 3000;

// The form a run of n actors of the kind takes: the forced one when given, else by size.
inline NetworkForm network_form_for(int n, bool directed, std::optional<NetworkForm> forced) {
    if (forced) return *forced;
    return n <= (directed ? kDenseDigraphMaxActors : kDenseGraphMaxActors) ? NetworkForm::Dense
                                                                            : NetworkForm::Sparse;
}

// An estimation in the automatic mode runs its chains on tie/no-tie proposals, which are
// accepted far more often than toggles on sparse networks: every accepted change updates
// the dense form's n x n count matrices, and those of 15 chains outgrow the caches. It takes
// the dense form only up to these sizes (bench/auto_fit_bench, the whole automatic fit on
// 15 chains. Directed, mean degree 5: both forms alike at 150 actors, the sparse one 10%
// faster at 250 and 1.6 times at 500; at mean degree 10, 3.5 times at 1,000 and 5 times at
// 2,000. Undirected, mean degree 2: the dense form 1.25 times faster at 200, both alike at
// 500, the sparse one 1.8 times faster at 1,500).
inline constexpr int kAutoDenseDigraphMaxActors = 200;
inline constexpr int kAutoDenseGraphMaxActors = 500;

inline NetworkForm network_form_for_automatic(int n, bool directed, std::optional<NetworkForm> forced) {
    if (forced) return *forced;
    return n <= (directed ? kAutoDenseDigraphMaxActors : kAutoDenseGraphMaxActors) ? NetworkForm::Dense
                                                                                    : NetworkForm::Sparse;
}

// "dense" or "sparse" into that form, "auto" into none (the choice by size); false, with
// `form` untouched, for anything else.
inline bool network_form_parse(std::string_view text, std::optional<NetworkForm>& form) {
    if (text == "dense") {
        form = NetworkForm::Dense;
    } else if (text == "sparse") {
        form = NetworkForm::Sparse;
    } else if (text == "auto") {
        form.reset();
    } else {
        return false;
    }
    return true;
}

inline const char* network_form_name(NetworkForm form) { return form == NetworkForm::Dense ? "dense" : "sparse"; }

// Network kind and form of the four network types, for code written once over them.
template <typename Net>
inline constexpr bool kDirectedNet = std::is_same_v<Net, Digraph> || std::is_same_v<Net, SparseDigraph>;
template <typename Net>
inline constexpr bool kSparseNet = std::is_same_v<Net, SparseDigraph> || std::is_same_v<Net, SparseGraph>;
