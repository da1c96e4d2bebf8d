// The random starting networks have the density asked for in expectation, down to tiny
// densities: the tie count summed over several seeds within 4 standard errors of seeds x
// pairs x density. The pair-by-pair draws (digraph_random and its sparse twin, up to 32,768
// actors) take one exact acceptance test per pair; beyond, the tie-by-tie walks
// (random_sparse_arcs, random_sparse_edges) take geometric gaps. An acceptance test in
// steps of 1/32768 gave 1.22e-4 for a density of 1e-4 and 3.05e-5 for 1e-5. (The
// undirected start up to 32,768 actors draws an exact edge count, tested with graph_random.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "core/rng.h"
#include "core/wide_draws.h"
#include "network/digraph.h"
#include "network/sparse_network.h"

namespace {

struct DensityCase {
    const char* name;
    int n;
    double density;
    bool directed;
    int seeds;
    // Ties of the network drawn from the generator at the density.
    std::function<long long(Rng&, int, double)> ties;
};

long long dense_pairs(Rng& rng, int n, double density) {
    return digraph_random(rng, n, static_cast<float>(density), 0).arcCount;
}
long long sparse_pairs(Rng& rng, int n, double density) {
    return sparse_digraph_random_pairs(rng, n, static_cast<float>(density)).arcCount;
}
long long walk_arcs(Rng& rng, int n, double density) {
    return static_cast<long long>(random_sparse_arcs(rng, n, density).size());
}
long long walk_edges(Rng& rng, int n, double density) {
    return static_cast<long long>(random_sparse_edges(rng, n, density).size());
}

TEST(RandomStartDensity, MeanTieCountIsTheDensityAskedFor) {
    // The pair draws read the density as a float: the expectation uses that value.
    const DensityCase cases[] = {
        {"dense pairs 1e-4", 1000, static_cast<float>(1e-4), true, 20, dense_pairs},
        {"sparse pairs 1e-4", 1000, static_cast<float>(1e-4), true, 20, sparse_pairs},
        {"dense pairs 1e-5", 1000, static_cast<float>(1e-5), true, 40, dense_pairs},
        {"dense pairs 0.3", 200, static_cast<float>(0.3), true, 5, dense_pairs},
        {"walk arcs 1e-6", 40000, 1e-6, true, 10, walk_arcs},
        {"walk edges 1e-6", 40000, 1e-6, false, 20, walk_edges},
        {"walk arcs 1e-9, 100,000 actors", 100000, 1e-9, true, 200, walk_arcs},
        {"walk edges 1e-4, 100,000 actors", 100000, 1e-4, false, 2, walk_edges},
        {"walk arcs 1e-3", 40000, 1e-3, true, 2, walk_arcs},
    };
    for (const DensityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Rng rng(std::uint32_t{20270101});
        long long ties = 0;
        for (int k = 0; k < c.seeds; ++k) ties += c.ties(rng, c.n, c.density);
        const double pairs = static_cast<double>(c.n) * (c.n - 1) / (c.directed ? 1.0 : 2.0) * c.seeds;
        const double mean = pairs * c.density;
        const double se = std::sqrt(pairs * c.density * (1.0 - c.density));
        EXPECT_NEAR(static_cast<double>(ties), mean, 4.0 * se) << "expected " << mean << ", standard error " << se;
    }
}

}  // namespace
