#include "changestats/digraph_stats.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kBlockEffects = idx(DEff::ArcB);  // 24 structural effects per network

// Structural effect ids of one network, relative to the first effect of its block.
enum Local : int {
    Arc, Reciprocity, InStar2, OutStar2, InStar3, OutStar3, MixedStar2, T030, C030,
    Sink, Source, Iso, AinS, AoutS, AinAoutS, Ain1outS, OneinAoutS,
    ATT, ATC, ATD, ATU, A2PT, A2PD, A2PU,
};

// m(v): actors tied to v both ways, counted on the adjacency rows.
int mutual_degree(const Digraph& g, int v) {
    const std::uint64_t* out = g.out_row(v);
    const std::uint64_t* in = g.in_row(v);
    int total = 0;
    for (int w = 0; w < g.rowWords; ++w) total += std::popcount(out[w] & in[w]);
    return total;
}

int popcount_and(const std::uint64_t* a, const std::uint64_t* b, int words) {
    int total = 0;
    for (int w = 0; w < words; ++w) total += std::popcount(a[w] & b[w]);
    return total;
}

double weight(const StructuralEffect& e, int k, int maxAltOrder) {
    return static_cast<double>(alt_weight(k, e.weights, maxAltOrder));
}

// Sum over the arcs a->b of g of f(a, b), row by row.
template <typename F>
void for_each_arc(const Digraph& g, F&& f) {
    for (int a = 0; a < g.n; ++a) bit_for_each(g.out_row(a), g.rowWords, [&](int b) { f(a, b); });
}

// Alternating k-triangle statistic over the arcs of g with count L(a, b), powers direct.
template <typename L>
double alternating_over_arcs(const Digraph& g, float lambda, L&& count) {
    double total = 0.0;
    if (lambda > 1.0f) {
        const double lam = lambda;
        const double u = 1.0 - 1.0 / lam;
        for_each_arc(g, [&](int a, int b) { total += 1.0 - std::pow(u, count(a, b)); });
        return lam * total;
    }
    if (lambda == 1.0f) {
        for_each_arc(g, [&](int a, int b) {
            if (count(a, b) > 0) total += 1.0;
        });
    }
    return total;
}

// Alternating 2-path statistic over all ordered pairs of distinct actors, powers direct.
double alternating_over_pairs(const Digraph& g, float lambda, const Matrix<std::uint16_t>& m) {
    double total = 0.0;
    if (lambda > 1.0f) {
        const double lam = lambda;
        const double u = 1.0 - 1.0 / lam;
        for (int a = 0; a < g.n; ++a) {
            const std::uint16_t* row = m[a];
            for (int b = 0; b < g.n; ++b) {
                if (b == a || row[b] == 0) continue;  // 1 - u^0 adds nothing
                total += 1.0 - std::pow(u, row[b]);
            }
        }
        return lam * total;
    }
    if (lambda == 1.0f) {
        for (int a = 0; a < g.n; ++a)
            for (int b = 0; b < g.n; ++b)
                if (b != a && m[a][b] > 0) total += 1.0;
    }
    return total;
}

void structural_one(const Model& model, Digraph& g, int base) {
    const int n = g.n;
    const int maxAlt = model.maxAltOrder;
    auto eff = [&](int local) -> const StructuralEffect& { return model.structural[base + local]; };
    auto in = [&](int local) { return eff(local).slot != -1; };
    auto put = [&](int local, double value) { g.stats[eff(local).slot] = value; };

    std::vector<int> mutual(n);
    for (int v = 0; v < n; ++v) mutual[v] = mutual_degree(g, v);

    if (in(Arc)) put(Arc, g.arcCount);
    if (in(Reciprocity)) put(Reciprocity, g.mutualCount);
    if (in(InStar2)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v) s += digraph_binomial(g.inDegree[v], 2);
        put(InStar2, s);
    }
    if (in(OutStar2)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v) s += digraph_binomial(g.outDegree[v], 2);
        put(OutStar2, s);
    }
    if (in(InStar3)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v) s += digraph_binomial(g.inDegree[v], 3);
        put(InStar3, s);
    }
    if (in(OutStar3)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v) s += digraph_binomial(g.outDegree[v], 3);
        put(OutStar3, s);
    }
    if (in(MixedStar2)) {
        // Each 2-path u->v->k with k != u: in(v) out(v) pairs less the m(v) returns.
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            s += static_cast<double>(g.inDegree[v]) * g.outDegree[v] - mutual[v];
        put(MixedStar2, s);
    }
    if (in(T030)) {
        double s = 0.0;
        for_each_arc(g, [&](int a, int b) { s += g.twoPaths[a][b]; });
        put(T030, s);
    }
    if (in(C030)) {
        double s = 0.0;
        for_each_arc(g, [&](int a, int b) { s += g.twoPaths[b][a]; });
        put(C030, s / 3.0);
    }
    if (in(Sink)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            if (g.outDegree[v] == 0 && g.inDegree[v] > 0) s += 1.0;
        put(Sink, s);
    }
    if (in(Source)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            if (g.inDegree[v] == 0 && g.outDegree[v] > 0) s += 1.0;
        put(Source, s);
    }
    if (in(Iso)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            if (g.inDegree[v] == 0 && g.outDegree[v] == 0) s += 1.0;
        put(Iso, s);
    }
    for (int local : {AinS, AoutS}) {
        if (!in(local)) continue;
        const std::vector<int>& degree = local == AinS ? g.inDegree : g.outDegree;
        const StructuralEffect& e = eff(local);
        double s = 0.0;
        if (e.lambda > 1.0f) {
            const double lam = e.lambda;
            for (int v = 0; v < n; ++v) s += weight(e, degree[v], maxAlt) - 1.0 + degree[v] / lam;
            s *= lam * lam;
        } else if (e.lambda == 1.0f) {
            int zero = 0;
            for (int v = 0; v < n; ++v)
                if (degree[v] == 0) ++zero;
            s = static_cast<double>(g.arcCount) - n + zero;
        }
        put(local, s);
    }
    if (in(AinAoutS)) {
        // Per actor: 1 - u^out - u^in + u^(in+out-2m) (1-2/λ)^m. The same product is often
        // written u^(in+out-m) q^m with q = 1 - 1/(λ-1); that form multiplies a vanishing
        // power by a huge one for λ just above 1 and ends in inf x 0, so it is not used.
        const StructuralEffect& e = eff(AinAoutS);
        double s = 0.0;
        if (e.lambda > 1.0f) {
            const double lam = e.lambda;
            const double u = 1.0 - 1.0 / lam;
            const double r = 1.0 - 2.0 / lam;
            for (int v = 0; v < n; ++v) {
                const int i = g.inDegree[v], o = g.outDegree[v], m = mutual[v];
                s += 1.0 - std::pow(u, o) - std::pow(u, i) + std::pow(u, i + o - 2 * m) * std::pow(r, m);
            }
            s *= lam * lam;
        }
        put(AinAoutS, s);
    }
    for (int local : {Ain1outS, OneinAoutS}) {
        if (!in(local)) continue;
        // Ain1outS weighs each arc v->k by the in-degree of v without an arc from k;
        // 1inAoutS each arc k->v by the out-degree of v without an arc to k.
        const bool senders = local == Ain1outS;
        const StructuralEffect& e = eff(local);
        double s = 0.0;
        if (e.lambda > 1.0f) {
            for (int v = 0; v < n; ++v) {
                const int arcs = senders ? g.outDegree[v] : g.inDegree[v];
                const int d = senders ? g.inDegree[v] : g.outDegree[v];
                const int m = mutual[v];
                s += (arcs - m) * (1.0 - weight(e, d, maxAlt));
                if (m != 0) s += m * (1.0 - weight(e, d - 1, maxAlt));
            }
            s *= static_cast<double>(e.lambda);
        }
        put(local, s);
    }
    const Matrix<std::uint16_t>& T = g.twoPaths;
    const Matrix<std::uint16_t>& S = g.sharedSenders;
    const Matrix<std::uint16_t>& R = g.sharedReceivers;
    if (in(ATT)) put(ATT, alternating_over_arcs(g, eff(ATT).lambda, [&](int a, int b) { return T[a][b]; }));
    if (in(ATC)) put(ATC, alternating_over_arcs(g, eff(ATC).lambda, [&](int a, int b) { return T[b][a]; }));
    if (in(ATD)) put(ATD, alternating_over_arcs(g, eff(ATD).lambda, [&](int a, int b) { return S[a][b]; }));
    if (in(ATU)) put(ATU, alternating_over_arcs(g, eff(ATU).lambda, [&](int a, int b) { return R[a][b]; }));
    if (in(A2PT)) put(A2PT, alternating_over_pairs(g, eff(A2PT).lambda, T));
    if (in(A2PD)) put(A2PD, 0.5 * alternating_over_pairs(g, eff(A2PD).lambda, S));
    if (in(A2PU)) put(A2PU, 0.5 * alternating_over_pairs(g, eff(A2PU).lambda, R));
}

// Cross-network alternating k-triangle: over the arcs of `base`, λ (1 - w(count)) with the
// weights table and its cap.
template <typename L>
double cross_alternating(const Model& model, const StructuralEffect& e, const Digraph& base, L&& count) {
    double total = 0.0;
    if (e.lambda > 1.0f) {
        for_each_arc(base, [&](int a, int b) { total += 1.0 - weight(e, count(a, b), model.maxAltOrder); });
        return static_cast<double>(e.lambda) * total;
    }
    if (e.lambda == 1.0f) {
        for_each_arc(base, [&](int a, int b) {
            if (count(a, b) != 0) total += 1.0;
        });
    }
    return total;
}

// Running position over one block's attribute group: the families of a kind in vector
// order, the attributes with flag 1 in increasing index.
template <typename F>
void for_each_included(const Model& model, int firstFamily, int lastFamily, int attributes, int& pos, F&& f) {
    for (int fam = firstFamily; fam <= lastFamily; ++fam) {
        const FamilyEffect& family = model.families[fam];
        for (int a = 0; a < attributes; ++a)
            if (family.in(a)) f(fam - firstFamily, a, pos++);
    }
}

// Narrows the running value to single precision, adds the term, widens back.
inline void add_single(double& slot, float term) {
    slot = static_cast<double>(static_cast<float>(slot) + term);
}

bool missing(float x) { return x == kMissingValue; }

}  // namespace

void digraph_structural_stats(const StatContext& ctx, Digraph& A, Digraph& B) {
    structural_one(ctx.model, A, 0);
    structural_one(ctx.model, B, kBlockEffects);
}

void digraph_cross_structural_stats(const StatContext& ctx, const Digraph& A, const Digraph& B,
                                    std::vector<double>& cross) {
    const Model& model = ctx.model;
    const int n = A.n;
    const int W = A.rowWords;
    auto in = [&](DEff e) { return model[e].slot != -1; };
    auto put = [&](DEff e, double value) { cross[model[e].slot] = value; };

    if (in(DEff::ArcAB)) {
        double s = 0.0;
        for (int u = 0; u < n; ++u) s += popcount_and(A.out_row(u), B.out_row(u), W);
        put(DEff::ArcAB, s);
    }
    if (in(DEff::ReciprocityAB)) {
        double s = 0.0;
        for (int u = 0; u < n; ++u) s += popcount_and(A.out_row(u), B.in_row(u), W);
        put(DEff::ReciprocityAB, s);
    }
    // Over the pairs tied both ways in one network, the arcs of the other between them.
    auto mutual_in_other = [&](const Digraph& g, const Digraph& h) {
        double s = 0.0;
        for (int u = 0; u < n; ++u) {
            const std::uint64_t *go = g.out_row(u), *gi = g.in_row(u), *ho = h.out_row(u);
            for (int w = 0; w < W; ++w) s += std::popcount(go[w] & gi[w] & ho[w]);
        }
        return s;
    };
    if (in(DEff::ReciprocityAAB)) put(DEff::ReciprocityAAB, mutual_in_other(A, B));
    if (in(DEff::ReciprocityABB)) put(DEff::ReciprocityABB, mutual_in_other(B, A));
    if (in(DEff::ReciprocityAABB)) {
        int s = 0;
        for (int u = 0; u < n; ++u) {
            const std::uint64_t *ao = A.out_row(u), *ai = A.in_row(u), *bo = B.out_row(u), *bi = B.in_row(u);
            for (int w = 0; w < W; ++w) s += std::popcount(ao[w] & ai[w] & bo[w] & bi[w]);
        }
        put(DEff::ReciprocityAABB, s / 2);
    }
    if (in(DEff::InStar2AB)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            s += static_cast<double>(A.inDegree[v]) * B.inDegree[v] - popcount_and(A.in_row(v), B.in_row(v), W);
        put(DEff::InStar2AB, s);
    }
    if (in(DEff::OutStar2AB)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            s += static_cast<double>(A.outDegree[v]) * B.outDegree[v] -
                 popcount_and(A.out_row(v), B.out_row(v), W);
        put(DEff::OutStar2AB, s);
    }
    // 3-stars with two arcs of `two` and one of `one`: for every arc of `one` at the centre
    // v, the pairs of other `two` arcs at v.
    auto three_in = [&](const Digraph& two, const Digraph& one) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            bit_for_each(one.in_row(v), W, [&](int l) {
                s += digraph_binomial(two.inDegree[v] - digraph_has_arc(two, l, v), 2);
            });
        return s;
    };
    auto three_out = [&](const Digraph& two, const Digraph& one) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            bit_for_each(one.out_row(v), W, [&](int l) {
                s += digraph_binomial(two.outDegree[v] - digraph_has_arc(two, v, l), 2);
            });
        return s;
    };
    if (in(DEff::InStar3AAB)) put(DEff::InStar3AAB, three_in(A, B));
    if (in(DEff::OutStar3AAB)) put(DEff::OutStar3AAB, three_out(A, B));
    if (in(DEff::InStar3ABB)) put(DEff::InStar3ABB, three_in(B, A));
    if (in(DEff::OutStar3ABB)) put(DEff::OutStar3ABB, three_out(B, A));
    // 2-paths u->v in `first`, v->w in `second`, w != u.
    auto mixed = [&](const Digraph& first, const Digraph& second) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            s += static_cast<double>(first.inDegree[v]) * second.outDegree[v] -
                 popcount_and(first.in_row(v), second.out_row(v), W);
        return s;
    };
    if (in(DEff::MixedStar2AB)) put(DEff::MixedStar2AB, mixed(A, B));
    if (in(DEff::MixedStar2BA)) put(DEff::MixedStar2BA, mixed(B, A));
    auto over_arcs = [&](const Digraph& base, auto&& count) {
        double s = 0.0;
        for_each_arc(base, [&](int a, int b) { s += count(a, b); });
        return s;
    };
    if (in(DEff::TABA)) put(DEff::TABA, over_arcs(B, [&](int a, int b) { return A.twoPaths[a][b]; }));
    if (in(DEff::TABB)) put(DEff::TABB, over_arcs(A, [&](int a, int b) { return B.sharedReceivers[a][b]; }));
    if (in(DEff::TBBA)) put(DEff::TBBA, over_arcs(A, [&](int a, int b) { return B.sharedSenders[a][b]; }));
    if (in(DEff::TBAB)) put(DEff::TBAB, over_arcs(A, [&](int a, int b) { return B.twoPaths[a][b]; }));
    if (in(DEff::TAAB)) put(DEff::TAAB, over_arcs(B, [&](int a, int b) { return A.sharedSenders[a][b]; }));
    if (in(DEff::TBAA)) put(DEff::TBAA, over_arcs(B, [&](int a, int b) { return A.sharedReceivers[a][b]; }));
    if (in(DEff::CAAB)) put(DEff::CAAB, over_arcs(B, [&](int c, int a) { return A.twoPaths[a][c]; }));
    if (in(DEff::CBBA)) put(DEff::CBBA, over_arcs(A, [&](int c, int a) { return B.twoPaths[a][c]; }));
    if (in(DEff::IsoAB)) {
        double s = 0.0;
        for (int v = 0; v < n; ++v)
            if (A.inDegree[v] == 0 && A.outDegree[v] == 0 && B.inDegree[v] == 0 && B.outDegree[v] == 0) s += 1.0;
        put(DEff::IsoAB, s);
    }
    // Base arcs in B, 2-path counts from A.
    if (in(DEff::ATTABA))
        put(DEff::ATTABA, cross_alternating(model, model[DEff::ATTABA], B, [&](int a, int b) { return A.twoPaths[a][b]; }));
    if (in(DEff::ATCABA))
        put(DEff::ATCABA, cross_alternating(model, model[DEff::ATCABA], B, [&](int a, int b) { return A.twoPaths[b][a]; }));
    if (in(DEff::ATDABA))
        put(DEff::ATDABA, cross_alternating(model, model[DEff::ATDABA], B, [&](int a, int b) { return A.sharedSenders[a][b]; }));
    if (in(DEff::ATUABA))
        put(DEff::ATUABA, cross_alternating(model, model[DEff::ATUABA], B, [&](int a, int b) { return A.sharedReceivers[a][b]; }));
    // Base arcs in A, 2-path counts from B.
    if (in(DEff::ATTBAB))
        put(DEff::ATTBAB, cross_alternating(model, model[DEff::ATTBAB], A, [&](int a, int b) { return B.twoPaths[a][b]; }));
    if (in(DEff::ATCBAB))
        put(DEff::ATCBAB, cross_alternating(model, model[DEff::ATCBAB], A, [&](int a, int b) { return B.twoPaths[b][a]; }));
    if (in(DEff::ATDBAB))
        put(DEff::ATDBAB, cross_alternating(model, model[DEff::ATDBAB], A, [&](int a, int b) { return B.sharedSenders[a][b]; }));
    if (in(DEff::ATUBAB))
        put(DEff::ATUBAB, cross_alternating(model, model[DEff::ATUBAB], A, [&](int a, int b) { return B.sharedReceivers[a][b]; }));
}

void digraph_binary_attribute_stats(const StatContext& ctx, Digraph& A, Digraph& B, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.binaryAttributes;
    const std::vector<ActorAttributes>& actors = ctx.data.table.actors;
    const int n = A.n;
    auto z = [&](int v, int a) { return actors[v].binary[a]; };

    auto one = [&](Digraph& g, int firstFamily, int start) {
        int pos = start;
        for_each_included(model, firstFamily, firstFamily + 7, count, pos, [&](int family, int a, int p) {
            double s = 0.0;
            switch (family) {
                case 0:  // Interaction
                    for_each_arc(g, [&](int u, int v) {
                        if (z(u, a) == 1 && z(v, a) == 1) s += 1.0;
                    });
                    break;
                case 1:  // Sender
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1) s += g.outDegree[v];
                    break;
                case 2:  // Receiver
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1) s += g.inDegree[v];
                    break;
                case 3:  // T2u11: mutual dyads with both ends 1
                case 4:  // T1u11: mutual dyads with at least one end 1
                    for_each_arc(g, [&](int u, int v) {
                        if (u < v && g.has(v, u)) {
                            const bool zu = z(u, a) == 1, zv = z(v, a) == 1;
                            if (family == 3 ? (zu && zv) : (zu || zv)) s += 1.0;
                        }
                    });
                    break;
                case 5:  // T1au14: in-2-stars centred on the attribute
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1) s += digraph_binomial(g.inDegree[v], 2);
                    break;
                case 6:  // T1au13: 2-paths through the attribute
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1)
                            s += static_cast<double>(g.inDegree[v]) * g.outDegree[v] - mutual_degree(g, v);
                    break;
                case 7:  // T1au12: out-2-stars centred on the attribute
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1) s += digraph_binomial(g.outDegree[v], 2);
                    break;
            }
            g.stats[p] = s;
        });
    };
    one(A, idx(DFam::InteractionA), counts.A.s);
    one(B, idx(DFam::InteractionB), counts.B.s);

    int pos = counts.AB.s;
    for_each_included(model, idx(DFam::SenderAB), idx(DFam::MrbmAB), count, pos, [&](int family, int a, int p) {
        double s = 0.0;
        for (int u = 0; u < n; ++u) {
            for (int v = 0; v < n; ++v) {
                if (u == v) continue;
                const bool both = A.has(u, v) && B.has(u, v);
                const bool exchangeAB = A.has(u, v) && B.has(v, u);
                const bool exchangeBA = B.has(u, v) && A.has(v, u);
                switch (family) {
                    case 0: if (both && z(u, a) == 1) s += 1.0; break;                      // Sender-AB
                    case 1: if (both && z(v, a) == 1) s += 1.0; break;                      // Receiver-AB
                    case 2: if (exchangeAB) s += z(u, a); break;                            // Exchange-AB
                    case 3: if (exchangeBA) s += z(u, a); break;                            // Exchange-BA
                    case 4: if (both && z(u, a) == 1 && z(v, a) == 1) s += 1.0; break;       // mrb
                    case 5: if (exchangeAB && z(u, a) == 1 && z(v, a) == 1) s += 1.0; break; // mrbm
                }
            }
        }
        cross[p] = s;
    });
}

void digraph_continuous_attribute_stats(const StatContext& ctx, Digraph& A, Digraph& B, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.continuousAttributes;
    const AttributeData& data = ctx.data;
    const std::vector<ActorAttributes>& actors = data.table.actors;
    const int n = A.n;
    auto x = [&](int v, int a) { return actors[v].continuous[a]; };
    auto present = [&](int v, int a) { return missing(x(v, a)) ? 0.0f : x(v, a); };

    auto one = [&](Digraph& g, int firstFamily, int start) {
        int pos = start;
        for_each_included(model, firstFamily, firstFamily + 7, count, pos, [&](int family, int a, int p) {
            double& s = g.stats[p];
            s = 0.0;
            const Matrix<float>& S = data.sum[a];
            const Matrix<float>& D = data.difference[a];
            const Matrix<float>& P = data.product[a];
            if (family < 5) {
                for_each_arc(g, [&](int u, int v) {
                    switch (family) {
                        case 0: add_single(s, present(u, a)); break;  // Sender
                        case 1: add_single(s, present(v, a)); break;  // Receiver
                        case 2: add_single(s, S[u][v]); break;        // Single Sum
                        case 3: add_single(s, D[u][v]); break;        // Single Difference
                        case 4: add_single(s, P[u][v]); break;        // Single Product
                    }
                });
            } else {
                for_each_arc(g, [&](int u, int v) {
                    if (u > v || !g.has(v, u)) return;
                    const Matrix<float>& M = family == 5 ? S : family == 6 ? D : P;
                    add_single(s, M[u][v]);
                });
            }
        });
    };
    one(A, idx(DFam::SenderContA), counts.A.s + counts.A.b);
    one(B, idx(DFam::SenderContB), counts.B.s + counts.B.b);

    int pos = counts.AB.s + counts.AB.b;
    for_each_included(model, idx(DFam::MsenderAB), idx(DFam::MdiffmAB), count, pos, [&](int family, int a, int p) {
        double& s = cross[p];
        s = 0.0;
        const Matrix<float>& S = data.sum[a];
        const Matrix<float>& D = data.difference[a];
        for (int u = 0; u < n; ++u) {
            for (int v = 0; v < n; ++v) {
                if (u == v) continue;
                const bool both = A.has(u, v) && B.has(u, v);
                const bool exchangeAB = A.has(u, v) && B.has(v, u);
                const bool exchangeBA = B.has(u, v) && A.has(v, u);
                switch (family) {
                    // The sender, receiver and exchange terms skip the missing value as the
                    // single-network sender and receiver terms do.
                    case 0: if (both) add_single(s, present(u, a)); break;        // msender
                    case 1: if (both) add_single(s, present(v, a)); break;        // mreceiver
                    case 2: if (both) add_single(s, S[u][v]); break;              // msum
                    case 3: if (both) add_single(s, D[u][v]); break;              // mdiff
                    case 4: if (exchangeAB) add_single(s, present(u, a)); break;  // mExchangeAB
                    case 5: if (exchangeBA) add_single(s, present(u, a)); break;  // mExchangeBA
                    case 6: if (exchangeAB) add_single(s, S[u][v]); break;        // msumm
                    case 7: if (exchangeAB) add_single(s, D[u][v]); break;        // mdiffm
                }
            }
        }
    });
}

void digraph_categorical_attribute_stats(const StatContext& ctx, Digraph& A, Digraph& B, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.categoricalAttributes;
    const std::vector<ActorAttributes>& actors = ctx.data.table.actors;
    const int n = A.n;
    auto same = [&](int u, int v, int a) { return actors[u].categorical[a] == actors[v].categorical[a]; };

    auto one = [&](Digraph& g, int firstFamily, int start) {
        int pos = start;
        for_each_included(model, firstFamily, firstFamily + 3, count, pos, [&](int family, int a, int p) {
            double s = 0.0;
            for_each_arc(g, [&](int u, int v) {
                const bool match = same(u, v, a);
                switch (family) {
                    case 0: if (match) s += 1.0; break;   // Matching Arc
                    case 1: if (!match) s += 1.0; break;  // Mismatching Arc
                    case 2: if (u < v && g.has(v, u) && match) s += 1.0; break;   // Matching Reciprocity
                    case 3: if (u < v && g.has(v, u) && !match) s += 1.0; break;  // Mismatching Reciprocity
                }
            });
            g.stats[p] = s;
        });
    };
    one(A, idx(DFam::MatchingArcA), counts.A.s + counts.A.b + counts.A.c);
    one(B, idx(DFam::MatchingArcB), counts.B.s + counts.B.b + counts.B.c);

    int pos = counts.AB.s + counts.AB.b + counts.AB.c;
    for_each_included(model, idx(DFam::MatchingArcAB), idx(DFam::MismatchingReciprocityAB), count, pos,
                      [&](int family, int a, int p) {
                          double s = 0.0;
                          for (int u = 0; u < n; ++u) {
                              for (int v = 0; v < n; ++v) {
                                  if (u == v) continue;
                                  const bool match = same(u, v, a);
                                  const bool both = A.has(u, v) && B.has(u, v);
                                  const bool exchange = A.has(u, v) && B.has(v, u);
                                  switch (family) {
                                      case 0: if (both && match) s += 1.0; break;
                                      case 1: if (both && !match) s += 1.0; break;
                                      case 2: if (exchange && match) s += 1.0; break;
                                      case 3: if (exchange && !match) s += 1.0; break;
                                  }
                              }
                          }
                          cross[p] = s;
                      });
}

void digraph_covariate_stats(const StatContext& ctx, Digraph& A, Digraph& B, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.covariateNetworks;
    const std::vector<CovariateNetwork>& covariates = ctx.data.covariates;
    const int n = A.n;

    auto one = [&](Digraph& g, int family, int start) {
        int pos = start;
        for_each_included(model, family, family, count, pos, [&](int, int c, int p) {
            double& s = g.stats[p];
            s = 0.0;
            const Matrix<float>& X = covariates[c].values;
            for_each_arc(g, [&](int u, int v) { add_single(s, X[u][v]); });
        });
    };
    one(A, idx(DFam::CovariateArcA), counts.A.s + counts.A.b + counts.A.c + counts.A.k);
    one(B, idx(DFam::CovariateArcB), counts.B.s + counts.B.b + counts.B.c + counts.B.k);

    int pos = counts.AB.s + counts.AB.b + counts.AB.c + counts.AB.k;
    for_each_included(model, idx(DFam::CovariateArcAB), idx(DFam::CovariateArcAB), count, pos, [&](int, int c, int p) {
        double& s = cross[p];
        s = 0.0;
        const Matrix<float>& X = covariates[c].values;
        for (int u = 0; u < n; ++u)
            for (int v = 0; v < n; ++v)
                if (u != v && A.has(u, v) && B.has(u, v)) add_single(s, X[u][v]);
    });
}

void digraph_stats_all(const StatContext& ctx, Digraph& A, Digraph& B, std::vector<double>& cross) {
    const ModelCounts& counts = ctx.counts();
    if (static_cast<int>(A.stats.size()) < counts.nA()) A.stats.resize(counts.nA(), 0.0);
    if (static_cast<int>(B.stats.size()) < counts.nB()) B.stats.resize(counts.nB(), 0.0);
    if (static_cast<int>(cross.size()) < counts.nAB()) cross.resize(counts.nAB(), 0.0);
    digraph_structural_stats(ctx, A, B);
    digraph_cross_structural_stats(ctx, A, B, cross);
    if (counts.binaryAttributes > 0) digraph_binary_attribute_stats(ctx, A, B, cross);
    if (counts.continuousAttributes > 0) digraph_continuous_attribute_stats(ctx, A, B, cross);
    if (counts.categoricalAttributes > 0) digraph_categorical_attribute_stats(ctx, A, B, cross);
    if (counts.covariateNetworks > 0) digraph_covariate_stats(ctx, A, B, cross);
}
