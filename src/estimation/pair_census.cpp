/*
 * Samples the statistics of models that factorise over pairs of actors with a multinomial draw in
 * place of a Markov chain. The applicability checks come first, as the method holds only for such
 * models. pair_census_make then tabulates the statistics of each joint state of one pair in both
 * networks, and pair_census_draw turns theta into state weights, draws how many pairs fall in each
 * state and adds up the tabulated rows. The table does not depend on theta, so one census can
 * serve many draws.
 */
#include "estimation/pair_census.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "changestats/digraph_stats.h"
#include "changestats/graph_stats.h"
#include "core/binomial_draw.h"
#include "model/catalogue.h"
#include "network/digraph.h"
#include "network/graph.h"

namespace {

// The effects whose statistic is a sum over pairs of a function of the pair's ties alone:
// tie counts and reciprocated (or cross-reciprocated) pairs.
constexpr std::array<DEff, 9> kPairLocalDirected = {
    DEff::ArcA,          DEff::ReciprocityA,   DEff::ArcB,           DEff::ReciprocityB,   DEff::ArcAB,
    DEff::ReciprocityAB, DEff::ReciprocityAAB, DEff::ReciprocityABB, DEff::ReciprocityAABB,
};
constexpr std::array<UEff, 3> kPairLocalUndirected = {UEff::EdgeA, UEff::EdgeB, UEff::EdgeAB};

bool structural_only(const BlockCounts& b) { return b.b == 0 && b.c == 0 && b.k == 0 && b.v == 0; }

template <typename Eff, std::size_t N>
bool only_listed(const Model& model, const std::array<Eff, N>& listed) {
    // The position in model.structural is compared with the effect's index, and a negative slot is
    // passed over. One effect with a slot outside the list is enough to reject the model.
    for (std::size_t e = 0; e < model.structural.size(); ++e) {
        if (model.structural[e].slot < 0) continue;
        if (std::none_of(listed.begin(), listed.end(), [e](Eff l) { return idx(l) == static_cast<int>(e); })) {
            return false;
        }
    }
    return true;
}

// The statistics of the two 2-actor networks into row s of z.
template <typename G>
void one_state(const StatContext& ctx, G& A, G& B, PairCensus& c, int s) {
    std::vector<double> cross(static_cast<std::size_t>(c.nAB), 0.0);
    if constexpr (std::is_same_v<G, Digraph>) {
        digraph_structural_stats(ctx, A, B);
        digraph_cross_structural_stats(ctx, A, B, cross);
    } else {
        graph_structural_stats(ctx, A, B);
        graph_cross_structural_stats(ctx, A, B, cross);
    }
    // The row is laid out A, B, AB, the order in which theta is multiplied with it and in which
    // pair_census_draw splits it again.
    double* row = c.z.data() + static_cast<std::size_t>(s) * static_cast<std::size_t>(c.p);
    for (int k = 0; k < c.nA; ++k) row[k] = A.stats[static_cast<std::size_t>(k)];
    for (int k = 0; k < c.nB; ++k) row[c.nA + k] = B.stats[static_cast<std::size_t>(k)];
    for (int k = 0; k < c.nAB; ++k) row[c.nA + c.nB + k] = cross[static_cast<std::size_t>(k)];
}

void add_arc(Digraph& g, int i, int j) {
    digraph_add_arc(g, i, j);
    // The two-path counts are kept apart from the arcs, so each added arc must be followed by this
    // update before statistics are computed.
    digraph_update_two_paths(g, i, j, 1);
}

void add_edge(Graph& g, int i, int j) {
    graph_add_edge(g, i, j);
    graph_update_shared_partners(g, i, j, 1);
}

// The weights exp(theta . z_s - max) of the states, into w. O(S p).
void state_weights(const PairCensus& c, const ParamVector& theta, double* w) {
    // Taking off the largest exponent makes the top weight 1 and keeps exp from overflowing.
    // Exponents 800 and 798 become weights 1 and about 0.135, and the common factor cancels
    // because only ratios matter.
    double top = -HUGE_VAL;
    for (int s = 0; s < c.states; ++s) {
        const double* z = c.z.data() + static_cast<std::size_t>(s) * static_cast<std::size_t>(c.p);
        double e = 0.0;
        for (int k = 0; k < c.p; ++k) e += theta[static_cast<std::size_t>(k)] * z[k];
        w[s] = e;
        top = std::max(top, e);
    }
    for (int s = 0; s < c.states; ++s) w[s] = std::exp(w[s] - top);
}

}  // namespace

bool pair_census_model(const Model& model) {
    const ModelCounts& counts = model.counts;
    if (counts.total() < 1) return false;
    if (!structural_only(counts.A) || !structural_only(counts.B) || !structural_only(counts.AB)) return false;
    return model.kind == NetworkKind::Directed ? only_listed(model, kPairLocalDirected)
                                               : only_listed(model, kPairLocalUndirected);
}

bool pair_census_applies(const Model& model, int dyadMode, int samplerVariant) {
    if (dyadMode != 0 || !pair_census_model(model)) return false;
    // The swaps keep the number of ties of a network: their chains sample another
    // distribution, which does not factorise over the pairs.
    const bool toggles = model.kind == NetworkKind::Directed ? samplerVariant != 1 && samplerVariant != 2
                                                             : samplerVariant != 1;
    return toggles;
}

PairCensus pair_census_make(const StatContext& ctx, int n) {
    const ModelCounts& counts = ctx.counts();
    PairCensus c;
    c.nA = counts.nA();
    c.nB = counts.nB();
    c.nAB = counts.nAB();
    c.p = counts.total();
    // The product is formed in 64 bits: 100000 actors give 4999950000 pairs. The division is
    // exact, since n or n - 1 is even.
    c.pairs = static_cast<std::int64_t>(n) * (n - 1) / 2;
    const bool directed = ctx.model.kind == NetworkKind::Directed;
    // A directed pair has two possible arcs in each network, so 2^4 states; an undirected pair has
    // one edge in each, so 2^2.
    c.states = directed ? 16 : 4;
    c.z.assign(static_cast<std::size_t>(c.states) * static_cast<std::size_t>(c.p), 0.0);
    for (int s = 0; s < c.states; ++s) {
        if (directed) {
            Digraph A = digraph_create(2, c.nA);
            Digraph B = digraph_create(2, c.nB);
            // The bits of s say which ties exist. State 5 = 1 + 4 has the arc from 0 to 1 in both
            // A and B. New networks are built for each state, so nothing carries over from the
            // last one.
            if (s & 1) add_arc(A, 0, 1);
            if (s & 2) add_arc(A, 1, 0);
            if (s & 4) add_arc(B, 0, 1);
            if (s & 8) add_arc(B, 1, 0);
            one_state(ctx, A, B, c, s);
        } else {
            Graph A = graph_create(2, c.nA);
            Graph B = graph_create(2, c.nB);
            if (s & 1) add_edge(A, 0, 1);
            if (s & 2) add_edge(B, 0, 1);
            one_state(ctx, A, B, c, s);
        }
    }
    return c;
}

void pair_census_draw(const PairCensus& c, const ParamVector& theta, Rng& rng, std::vector<double>& statsA,
                      std::vector<double>& statsB, std::vector<double>& cross) {
    // Fixed-size buffers spare an allocation per draw; c.states must not exceed their length.
    std::array<double, kPairCensusMaxStates> w{};
    std::array<double, kPairCensusMaxStates> suffix{};
    std::array<std::int64_t, kPairCensusMaxStates> counts{};
    state_weights(c, theta, w.data());
    multinomial_draw(rng, c.pairs, w.data(), c.states, counts.data(), suffix.data());
    for (int k = 0; k < c.p; ++k) {
        double sum = 0.0;
        for (int s = 0; s < c.states; ++s) {
            // The statistics are sums over pairs, so 7 pairs in a state whose entry is 2
            // contribute 14.
            sum += static_cast<double>(counts[static_cast<std::size_t>(s)]) *
                   c.z[static_cast<std::size_t>(s) * static_cast<std::size_t>(c.p) + static_cast<std::size_t>(k)];
        }
        if (k < c.nA) {
            // The three output vectors are written by index and not resized, so the caller must
            // supply them with at least nA, nB and nAB entries.
            statsA[static_cast<std::size_t>(k)] = sum;
        } else if (k < c.nA + c.nB) {
            statsB[static_cast<std::size_t>(k - c.nA)] = sum;
        } else {
            cross[static_cast<std::size_t>(k - c.nA - c.nB)] = sum;
        }
    }
}

std::vector<double> pair_census_probabilities(const PairCensus& c, const ParamVector& theta) {
    std::vector<double> w(static_cast<std::size_t>(c.states));
    state_weights(c, theta, w.data());
    double total = 0.0;
    for (double v : w) total += v;
    // For finite exponents the total is at least 1, because the most likely state has weight 1, so
    // the division is well defined.
    for (double& v : w) v /= total;
    return w;
}
