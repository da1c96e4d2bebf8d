#include "changestats/digraph_change_stats.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>

#include "changestats/digraph_stats.h"
#include "network/network_access.h"

namespace {

constexpr int kBlockEffects = idx(DEff::ArcB);  // 24 structural effects per network

// The lookup w(k) of one alternating effect: 1 for k <= 0, (1 - 1/λ)^k from the table up to
// the cap. For λ = 1 every power above 0 is 0, so the lookup is 1 for a count of 0 and 0
// otherwise, which is what the λ = 1 forms of the triangle and 2-path changes ask for.
struct Weights {
    const float* table;
    int maxAltOrder;
    bool indicator;  // λ = 1

    double operator()(int k) const {
        if (k <= 0) return 1.0;
        if (indicator) return 0.0;
        return static_cast<double>(table[k > maxAltOrder ? maxAltOrder : k]);
    }
};

Weights weights_of(const Model& model, const StructuralEffect& e) {
    return {e.weights.data(), model.maxAltOrder, e.lambda == 1.0f};
}

// Visits, in increasing order, every k set in first(w) or second(w) (word masks), telling
// f which of the two holds. O(words + set bits).
template <typename M1, typename M2, typename F>
inline void scan(int words, M1&& first, M2&& second, F&& f) {
    for (int w = 0; w < words; ++w) {
        const std::uint64_t a = first(w);
        const std::uint64_t b = second(w);
        std::uint64_t bits = a | b;
        while (bits != 0) {
            const std::uint64_t bit = bits & (~bits + 1);
            bits ^= bit;
            f((w << 6) + std::countr_zero(bit), (a & bit) != 0, (b & bit) != 0);
        }
    }
}

// Bit count without a library call (the portable build has no popcount instruction).
inline int popcount64(std::uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

inline int popcount_and(const std::uint64_t* a, const std::uint64_t* b, int words) {
    int total = 0;
    for (int w = 0; w < words; ++w) total += popcount64(a[w] & b[w]);
    return total;
}

// |a & b| of two rows of either form.
inline int count_common(BitRow a, BitRow b) { return popcount_and(a.words, b.words, a.count); }
inline int count_common(std::span<const int> a, std::span<const int> b) { return sorted_count_common(a, b); }

template <typename Net>
inline constexpr bool kDense = std::is_same_v<Net, Digraph>;

// Everything one call reads, gathered once.
struct Call {
    const StatContext& ctx;
    const Model& model;
    const ParamVector& params;
    StatVector& change;
    double sum = 0.0;

    void put(int p, double value) {
        change[p] = value;
        sum += params[p] * value;
    }
};

// Structural effects of the toggled network G, in the order of the catalogue.
// O(1) for the degree-based effects; O(n / 64 + degree) for each triangle and 2-path effect.
template <typename Net>
void structural_section(Call& call, const Net& G, int base, int offset, int i, int j, int c) {
    const Model& model = call.model;
    auto eff = [&](int local) -> const StructuralEffect& { return model.structural[base + local]; };
    auto slot = [&](int local) { return eff(local).slot; };
    auto put = [&](int local, double value) { call.put(offset + slot(local), value); };

    const int xji = has_arc(G, j, i);
    const int inI = in_degree(G, i), outI = out_degree(G, i);
    const int inJ = in_degree(G, j), outJ = out_degree(G, j);
    const int mI = mutual_degree(G, i), mJ = mutual_degree(G, j);
    const auto oi = out_row(G, i);
    const auto ii = in_row(G, i);
    const auto oj = out_row(G, j);
    const auto ij = in_row(G, j);

    enum : int {
        Arc, Reciprocity, InStar2, OutStar2, InStar3, OutStar3, MixedStar2, T030, C030,
        Sink, Source, Iso, AinS, AoutS, AinAoutS, Ain1outS, OneinAoutS,
        ATT, ATC, ATD, ATU, A2PT, A2PD, A2PU,
    };

    if (slot(Arc) != -1) put(Arc, 1.0);
    if (slot(Reciprocity) != -1) put(Reciprocity, xji);
    if (slot(InStar2) != -1) put(InStar2, digraph_binomial(inJ, 1));
    if (slot(OutStar2) != -1) put(OutStar2, digraph_binomial(outI, 1));
    if (slot(InStar3) != -1) put(InStar3, digraph_binomial(inJ, 2));
    if (slot(OutStar3) != -1) put(OutStar3, digraph_binomial(outI, 2));
    // The 2-paths k->i->j and i->j->k, k other than i and j.
    if (slot(MixedStar2) != -1) put(MixedStar2, (inI - xji) + (outJ - xji));
    if (slot(T030) != -1) put(T030, static_cast<double>(two_paths(G, i, j)) + shared_senders(G, i, j) + shared_receivers(G, i, j));
    if (slot(C030) != -1) put(C030, two_paths(G, j, i));
    if (slot(Sink) != -1) {
        int v = 0;
        if (outI == 0 && inI > 0) v -= 1;
        if (outJ == 0 && inJ == 0) v += 1;
        put(Sink, v);
    }
    if (slot(Source) != -1) {
        int v = 0;
        if (outI == 0 && inI == 0) v += 1;
        if (inJ == 0 && outJ > 0) v -= 1;
        put(Source, v);
    }
    if (slot(Iso) != -1) {
        int v = 0;
        if (inI == 0 && outI == 0) v -= 1;
        if (inJ == 0 && outJ == 0) v -= 1;
        put(Iso, v);
    }
    for (int local : {AinS, AoutS}) {
        if (slot(local) == -1) continue;
        const StructuralEffect& e = eff(local);
        const int d = local == AinS ? inJ : outI;
        double v = 0.0;
        if (e.lambda > 1.0f) {
            v = static_cast<double>(e.lambda) * (1.0 - weights_of(model, e)(d));
        } else if (e.lambda == 1.0f) {
            v = d > 0 ? 1.0 : 0.0;
        }
        put(local, v);
    }
    if (slot(AinAoutS) != -1) {
        const StructuralEffect& e = eff(AinAoutS);
        double v = 0.0;
        if (e.lambda > 1.0f) {
            // The sender's and the receiver's terms of the change. Written with q = (λ-2)/(λ-1)
            // they read u^out(i) (1 - u^(in(i)-m(i)-x(j,i)) q^m(i)) and u^(in(j)-m(j)) (u^m(j) -
            // q^m(j) u^(out(j)-x(j,i))); for λ just above 1 and large mutual degrees q^m
            // overflows while the power of u beside it underflows, giving inf x 0. With
            // u q = 1 - 2/λ the same products are powers of u with exponents that are never
            // negative (in(i) - m(i) >= x(j,i), out(j) - m(j) >= x(j,i)) times (1 - 2/λ)^m.
            const double lam = e.lambda;
            const double u = 1.0 - 1.0 / lam;
            const double r = 1.0 - 2.0 / lam;
            v = lam * (std::pow(u, outI) - std::pow(u, outI + inI - 2 * mI - xji) * std::pow(r, mI)) +
                lam * (std::pow(u, inJ) - std::pow(u, inJ + outJ - 2 * mJ - xji) * std::pow(r, mJ));
        }
        put(AinAoutS, v);
    }
    if (slot(Ain1outS) != -1) {
        const StructuralEffect& e = eff(Ain1outS);
        double v = 0.0;
        if (e.lambda > 1.0f) {
            const Weights w = weights_of(model, e);
            v = static_cast<double>(e.lambda) * (1.0 - w(inI - xji)) + (outJ - mJ - xji) * w(inJ);
            if (mJ != 0) v += mJ * w(inJ - 1);
        }
        put(Ain1outS, v);
    }
    if (slot(OneinAoutS) != -1) {
        const StructuralEffect& e = eff(OneinAoutS);
        double v = 0.0;
        if (e.lambda > 1.0f) {
            const Weights w = weights_of(model, e);
            v = static_cast<double>(e.lambda) * (1.0 - w(outJ - xji)) + (inI - mI - xji) * w(outI);
            if (mI != 0) v += mI * w(outI - 1);
        }
        put(OneinAoutS, v);
    }

    // Triangle and 2-path effects: only actors tied to i or j contribute, visited in
    // increasing order through the word masks of their rows.
    auto base_term = [&](const StructuralEffect& e, int count) {
        return static_cast<double>(e.lambda) * (1.0 - weights_of(model, e)(count));
    };
    if (slot(ATT) != -1) {
        const StructuralEffect& e = eff(ATT);
        double v = 0.0;
        if (e.lambda >= 1.0f) {
            const Weights w = weights_of(model, e);
            v = base_term(e, two_paths(G, i, j));
            row_for_each_either_common(oi, oj, ii, ij, [&](int k, bool first, bool second) {
                if (first) v += w(two_paths(G, i, k) - c);
                if (second) v += w(two_paths(G, k, j) - c);
            });
        }
        put(ATT, v);
    }
    if (slot(ATC) != -1) {
        const StructuralEffect& e = eff(ATC);
        double v = 0.0;
        if (e.lambda >= 1.0f) {
            const Weights w = weights_of(model, e);
            v = base_term(e, two_paths(G, j, i));
            row_for_each_common(ii, oj, [&](int k) {
                v += w(two_paths(G, k, j) - c);
                v += w(two_paths(G, i, k) - c);
            });
        }
        put(ATC, v);
    }
    if (slot(ATD) != -1) {
        const StructuralEffect& e = eff(ATD);
        double v = 0.0;
        if (e.lambda >= 1.0f) {
            const Weights w = weights_of(model, e);
            v = base_term(e, shared_senders(G, i, j));
            // sharedSenders is symmetric: shared_senders(G, k, j) is read as shared_senders(G, j, k), along a row.
            row_for_each_either_common(oi, oj, oi, ij, [&](int k, bool first, bool second) {
                if (first) v += w(shared_senders(G, j, k) - c);
                if (second) v += w(shared_senders(G, j, k) - c);
            });
        }
        put(ATD, v);
    }
    if (slot(ATU) != -1) {
        const StructuralEffect& e = eff(ATU);
        double v = 0.0;
        if (e.lambda >= 1.0f) {
            const Weights w = weights_of(model, e);
            v = base_term(e, shared_receivers(G, i, j));
            // sharedReceivers is symmetric: shared_receivers(G, k, i) is read as shared_receivers(G, i, k), along a row.
            row_for_each_either_common(oi, ij, ii, ij, [&](int k, bool first, bool second) {
                if (first) v += w(shared_receivers(G, i, k) - c);
                if (second) v += w(shared_receivers(G, i, k) - c);
            });
        }
        put(ATU, v);
    }
    if (slot(A2PT) != -1) {
        const StructuralEffect& e = eff(A2PT);
        double v = 0.0;
        if (e.lambda >= 1.0f) {
            const Weights w = weights_of(model, e);
            // j->i puts i among j's receivers and j among i's senders: leave both out.
            auto term = [&](int k, bool first, bool second) {
                if (first) v += w(two_paths(G, i, k) - c);
                if (second) v += w(two_paths(G, k, j) - c);
            };
            if constexpr (kDense<Net>) {
                auto without_ij = [&](int x) {
                    std::uint64_t keep = ~std::uint64_t{0};
                    if ((i >> 6) == x) keep &= ~(std::uint64_t{1} << (i & 63));
                    if ((j >> 6) == x) keep &= ~(std::uint64_t{1} << (j & 63));
                    return keep;
                };
                scan(oj.count, [&](int x) { return oj.words[x] & without_ij(x); },
                     [&](int x) { return ii.words[x] & without_ij(x); }, term);
            } else {
                row_for_each_union(oj, ii, [&](int k, bool first, bool second) {
                    if (k != i && k != j) term(k, first, second);
                });
            }
        }
        put(A2PT, v);
    }
    if (slot(A2PD) != -1) {
        const StructuralEffect& e = eff(A2PD);
        double v = 0.0;
        if (e.lambda >= 1.0f) {
            const Weights w = weights_of(model, e);
            row_for_each(oi, [&](int k) { v += w(shared_senders(G, j, k) - c); });
        }
        put(A2PD, v);
    }
    if (slot(A2PU) != -1) {
        const StructuralEffect& e = eff(A2PU);
        double v = 0.0;
        if (e.lambda >= 1.0f) {
            const Weights w = weights_of(model, e);
            row_for_each(ij, [&](int k) { v += w(shared_receivers(G, i, k) - c); });
        }
        put(A2PU, v);
    }
}

// Attribute and covariate effects of the toggled network G, from position `pos` on. O(attributes).
template <typename Net>
inline void attribute_section(Call& call, const Net& G, bool inA, int pos, int i, int j) {
    const Model& model = call.model;
    const ModelCounts& counts = model.counts;
    const BlockCounts& block = counts.block(inA ? Block::A : Block::B);
    const AttributeData& data = call.ctx.data;
    const ActorAttributes& ai = data.table.actors[i];
    const ActorAttributes& aj = data.table.actors[j];
    const int xji = has_arc(G, j, i);

    if (block.b > 0) {
        const int first = idx(inA ? DFam::InteractionA : DFam::InteractionB);
        const int inI = in_degree(G, i), outI = out_degree(G, i);
        const int inJ = in_degree(G, j), outJ = out_degree(G, j);
        for (int f = 0; f < 8; ++f) {
            const FamilyEffect& family = model.families[first + f];
            for (int a = 0; a < counts.binaryAttributes; ++a) {
                if (!family.in(a)) continue;
                const int zi = ai.binary[a], zj = aj.binary[a];
                double v = 0.0;
                switch (f) {
                    case 0: v = (zi == 1 && zj == 1) ? 1.0 : 0.0; break;            // Interaction
                    case 1: v = zi == 1 ? 1.0 : 0.0; break;                         // Sender
                    case 2: v = zj == 1 ? 1.0 : 0.0; break;                         // Receiver
                    case 3: v = (zi == 1 && zj == 1 && xji == 1) ? 1.0 : 0.0; break; // T2u11
                    case 4: v = (xji == 1 && (zi == 1 || zj == 1)) ? 1.0 : 0.0; break; // T1u11
                    // T1au14 and T1au12 compare with 1 like their statistics: a value
                    // other than 0 and 1 (the file format allows any integer) taken as
                    // present here but not there would drift the kept statistic away
                    // from its recount.
                    case 5: v = zj == 1 ? inJ : 0; break;                            // T1au14
                    case 6:                                                          // T1au13
                        if (zj == 1) v += outJ - xji;
                        if (zi == 1) v += inI - xji;
                        break;
                    case 7: v = zi == 1 ? outI : 0; break;                           // T1au12
                }
                call.put(pos++, v);
            }
        }
    }
    if (block.c > 0) {
        const int first = idx(inA ? DFam::SenderContA : DFam::SenderContB);
        for (int f = 0; f < 8; ++f) {
            const FamilyEffect& family = model.families[first + f];
            for (int a = 0; a < counts.continuousAttributes; ++a) {
                if (!family.in(a)) continue;
                const float xi = ai.continuous[a], xj = aj.continuous[a];
                double v = 0.0;
                switch (f) {
                    case 0: v = xi == kMissingValue ? 0.0 : xi; break;              // Sender
                    case 1: v = xj == kMissingValue ? 0.0 : xj; break;              // Receiver
                    case 2: v = continuous_sum(xi, xj); break;                      // Single Sum
                    case 3: v = continuous_difference(xi, xj); break;               // Single Difference
                    case 4: v = continuous_product(xi, xj); break;                  // Single Product
                    case 5: v = xji ? continuous_sum(xi, xj) : 0.0f; break;         // Mutual Sum
                    case 6: v = xji ? continuous_difference(xi, xj) : 0.0f; break;  // Mutual Difference
                    case 7: v = xji ? continuous_product(xi, xj) : 0.0f; break;     // Mutual Product
                }
                call.put(pos++, v);
            }
        }
    }
    if (block.k > 0) {
        const int first = idx(inA ? DFam::MatchingArcA : DFam::MatchingArcB);
        for (int f = 0; f < 4; ++f) {
            const FamilyEffect& family = model.families[first + f];
            for (int a = 0; a < counts.categoricalAttributes; ++a) {
                if (!family.in(a)) continue;
                const bool match = ai.categorical[a] == aj.categorical[a];
                bool v = false;
                switch (f) {
                    case 0: v = match; break;
                    case 1: v = !match; break;
                    case 2: v = xji == 1 && match; break;
                    case 3: v = xji == 1 && !match; break;
                }
                call.put(pos++, v ? 1.0 : 0.0);
            }
        }
    }
    if (block.v > 0) {
        const FamilyEffect& family = model.families[idx(inA ? DFam::CovariateArcA : DFam::CovariateArcB)];
        for (int cv = 0; cv < counts.covariateNetworks; ++cv)
            if (family.in(cv)) call.put(pos++, data.covariates[cv].values[i][j]);
    }
}

// Structural cross-network effects, in the order of the catalogue. A and B are read as they
// stand; the toggled one lacks i->j. O(n / 64 + degree) for the star, triad and alternating
// effects, O(1) for the rest.
// Kept out of line, as the whole-block sections are: inlined into the entry it made the
// common path of the single-network models slower.
template <typename Net>
[[gnu::noinline]] void cross_structural_section(Call& call, const Net& A, const Net& B, bool inA, int offset, int i, int j,
                              int c) {
    const Model& model = call.model;
    auto slot = [&](DEff e) { return model[e].slot; };
    auto put = [&](DEff e, double value) { call.put(offset + slot(e), value); };
    const int Aij = (has_arc(A, i, j) ? 1 : 0), Aji = (has_arc(A, j, i) ? 1 : 0);
    const int Bij = (has_arc(B, i, j) ? 1 : 0), Bji = (has_arc(B, j, i) ? 1 : 0);
    const auto oAi = out_row(A, i), iAi = in_row(A, i), oAj = out_row(A, j), iAj = in_row(A, j);
    const auto oBi = out_row(B, i), iBi = in_row(B, i), oBj = out_row(B, j), iBj = in_row(B, j);
    using Row = decltype(oAi);
    auto pc = [&](Row a, Row b) { return count_common(a, b); };

    // Alternating base term: the new arc is a base arc, its count read from the other network.
    auto alt_base = [&](DEff e, int count) {
        const StructuralEffect& se = model[e];
        if (se.lambda < 1.0f) return 0.0;
        return static_cast<double>(se.lambda) * (1.0 - weights_of(model, se)(count));
    };
    // Alternating path terms: the new arc raises the 2-path count of base arcs of the other
    // network; each such base arc adds the weight of its count before the change.
    // Over k in (a1 & b1) | (a2 & b2), in increasing order.
    auto alt_paths = [&](DEff e, Row a1, Row b1, Row a2, Row b2, auto&& termFirst, auto&& termSecond) {
        const StructuralEffect& se = model[e];
        if (se.lambda < 1.0f) return 0.0;
        const Weights w = weights_of(model, se);
        double v = 0.0;
        row_for_each_either_common(a1, b1, a2, b2, [&](int k, bool f1, bool f2) {
            if (f1) v += w(termFirst(k) - c);
            if (f2) v += w(termSecond(k) - c);
        });
        return v;
    };

    if (inA) {
        if (slot(DEff::ArcAB) != -1) put(DEff::ArcAB, Bij);
        if (slot(DEff::ReciprocityAB) != -1) put(DEff::ReciprocityAB, Bji);
        if (slot(DEff::ReciprocityAAB) != -1) put(DEff::ReciprocityAAB, Aji ? Bij + Bji : 0);
        if (slot(DEff::ReciprocityABB) != -1) put(DEff::ReciprocityABB, (Bij && Bji) ? 1 : 0);
        if (slot(DEff::ReciprocityAABB) != -1) put(DEff::ReciprocityAABB, (Aji && Bij && Bji) ? 1 : 0);
        if (slot(DEff::InStar2AB) != -1) put(DEff::InStar2AB, in_degree(B, j) - Bij);
        if (slot(DEff::OutStar2AB) != -1) put(DEff::OutStar2AB, out_degree(B, i) - Bij);
        // Over the B senders k of j other than i: the A senders of j other than k.
        if (slot(DEff::InStar3AAB) != -1)
            put(DEff::InStar3AAB, static_cast<double>(in_degree(B, j) - Bij) * in_degree(A, j) - pc(iBj, iAj));
        if (slot(DEff::InStar3ABB) != -1) put(DEff::InStar3ABB, digraph_binomial(in_degree(B, j) - Bij, 2));
        if (slot(DEff::OutStar3AAB) != -1)
            put(DEff::OutStar3AAB, static_cast<double>(out_degree(B, i) - Bij) * out_degree(A, i) - pc(oBi, oAi));
        if (slot(DEff::OutStar3ABB) != -1) put(DEff::OutStar3ABB, digraph_binomial(out_degree(B, i) - Bij, 2));
        if (slot(DEff::MixedStar2AB) != -1) put(DEff::MixedStar2AB, out_degree(B, j) - Bji);
        if (slot(DEff::MixedStar2BA) != -1) put(DEff::MixedStar2BA, in_degree(B, i) - Bji);
        if (slot(DEff::TABA) != -1) put(DEff::TABA, pc(oBi, oAj) + pc(iAi, iBj));
        if (slot(DEff::TABB) != -1) put(DEff::TABB, shared_receivers(B, i, j));
        if (slot(DEff::TBBA) != -1) put(DEff::TBBA, shared_senders(B, i, j));
        if (slot(DEff::TBAB) != -1) put(DEff::TBAB, two_paths(B, i, j));
        if (slot(DEff::TAAB) != -1) put(DEff::TAAB, pc(oAi, oBj) + pc(oAi, iBj));
        if (slot(DEff::TBAA) != -1) put(DEff::TBAA, pc(iBi, iAj) + pc(oBi, iAj));
        if (slot(DEff::CAAB) != -1) put(DEff::CAAB, pc(oAj, iBi) + pc(oBj, iAi));
        if (slot(DEff::CBBA) != -1) put(DEff::CBBA, two_paths(B, j, i));
    } else {
        if (slot(DEff::ArcAB) != -1) put(DEff::ArcAB, Aij);
        if (slot(DEff::ReciprocityAB) != -1) put(DEff::ReciprocityAB, Aji);
        if (slot(DEff::ReciprocityAAB) != -1) put(DEff::ReciprocityAAB, (Aij && Aji) ? 1 : 0);
        if (slot(DEff::ReciprocityABB) != -1) put(DEff::ReciprocityABB, Bji ? Aij + Aji : 0);
        if (slot(DEff::ReciprocityAABB) != -1) put(DEff::ReciprocityAABB, (Bji && Aij && Aji) ? 1 : 0);
        if (slot(DEff::InStar2AB) != -1) put(DEff::InStar2AB, in_degree(A, j) - Aij);
        if (slot(DEff::OutStar2AB) != -1) put(DEff::OutStar2AB, out_degree(A, i) - Aij);
        if (slot(DEff::InStar3AAB) != -1) put(DEff::InStar3AAB, digraph_binomial(in_degree(A, j) - Aij, 2));
        // Over the A senders k of j other than i: the B senders of j other than k.
        if (slot(DEff::InStar3ABB) != -1)
            put(DEff::InStar3ABB, static_cast<double>(in_degree(A, j) - Aij) * in_degree(B, j) - pc(iAj, iBj));
        if (slot(DEff::OutStar3AAB) != -1) put(DEff::OutStar3AAB, digraph_binomial(out_degree(A, i) - Aij, 2));
        if (slot(DEff::OutStar3ABB) != -1)
            put(DEff::OutStar3ABB, static_cast<double>(out_degree(A, i) - Aij) * out_degree(B, i) - pc(oAi, oBi));
        if (slot(DEff::MixedStar2AB) != -1) put(DEff::MixedStar2AB, in_degree(A, i) - Aji);
        if (slot(DEff::MixedStar2BA) != -1) put(DEff::MixedStar2BA, out_degree(A, j) - Aji);
        if (slot(DEff::TABA) != -1) put(DEff::TABA, two_paths(A, i, j));
        if (slot(DEff::TABB) != -1) put(DEff::TABB, pc(iAi, iBj) + pc(oAi, iBj));
        if (slot(DEff::TBBA) != -1) put(DEff::TBBA, pc(oBi, oAj) + pc(oBi, iAj));
        if (slot(DEff::TBAB) != -1) put(DEff::TBAB, pc(oAi, oBj) + pc(iBi, iAj));
        if (slot(DEff::TAAB) != -1) put(DEff::TAAB, shared_senders(A, i, j));
        if (slot(DEff::TBAA) != -1) put(DEff::TBAA, shared_receivers(A, i, j));
        if (slot(DEff::CAAB) != -1) put(DEff::CAAB, two_paths(A, j, i));
        if (slot(DEff::CBBA) != -1) put(DEff::CBBA, pc(oBj, iAi) + pc(oAj, iBi));
    }
    if (slot(DEff::IsoAB) != -1) {
        int v = 0;
        if (in_degree(A, i) == 0 && out_degree(A, i) == 0 && in_degree(B, i) == 0 && out_degree(B, i) == 0) v -= 1;
        if (in_degree(A, j) == 0 && out_degree(A, j) == 0 && in_degree(B, j) == 0 && out_degree(B, j) == 0) v -= 1;
        put(DEff::IsoAB, v);
    }
    // The shared-sender and shared-receiver matrices are symmetric; their entries [k][x]
    // are read as [x][k], along a row.
    if (inA) {
        // A is the path network of the ABA effects and the base network of the BAB effects.
        if (slot(DEff::ATTABA) != -1)
            put(DEff::ATTABA, alt_paths(DEff::ATTABA, oBi, oAj, iAi, iBj,
                                        [&](int k) { return two_paths(A, i, k); }, [&](int k) { return two_paths(A, k, j); }));
        if (slot(DEff::ATCABA) != -1)
            put(DEff::ATCABA, alt_paths(DEff::ATCABA, oAj, iBi, iAi, oBj,
                                        [&](int k) { return two_paths(A, i, k); }, [&](int k) { return two_paths(A, k, j); }));
        if (slot(DEff::ATDABA) != -1)
            put(DEff::ATDABA, alt_paths(DEff::ATDABA, oAi, oBj, oAi, iBj,
                                        [&](int k) { return shared_senders(A, j, k); }, [&](int k) { return shared_senders(A, j, k); }));
        if (slot(DEff::ATUABA) != -1)
            put(DEff::ATUABA, alt_paths(DEff::ATUABA, iAj, oBi, iAj, iBi,
                                        [&](int k) { return shared_receivers(A, i, k); }, [&](int k) { return shared_receivers(A, i, k); }));
        if (slot(DEff::ATTBAB) != -1) put(DEff::ATTBAB, alt_base(DEff::ATTBAB, two_paths(B, i, j)));
        if (slot(DEff::ATCBAB) != -1) put(DEff::ATCBAB, alt_base(DEff::ATCBAB, two_paths(B, j, i)));
        if (slot(DEff::ATDBAB) != -1) put(DEff::ATDBAB, alt_base(DEff::ATDBAB, shared_senders(B, i, j)));
        if (slot(DEff::ATUBAB) != -1) put(DEff::ATUBAB, alt_base(DEff::ATUBAB, shared_receivers(B, i, j)));
    } else {
        // B is the base network of the ABA effects and the path network of the BAB effects.
        if (slot(DEff::ATTABA) != -1) put(DEff::ATTABA, alt_base(DEff::ATTABA, two_paths(A, i, j)));
        if (slot(DEff::ATCABA) != -1) put(DEff::ATCABA, alt_base(DEff::ATCABA, two_paths(A, j, i)));
        if (slot(DEff::ATDABA) != -1) put(DEff::ATDABA, alt_base(DEff::ATDABA, shared_senders(A, i, j)));
        if (slot(DEff::ATUABA) != -1) put(DEff::ATUABA, alt_base(DEff::ATUABA, shared_receivers(A, i, j)));
        if (slot(DEff::ATTBAB) != -1)
            put(DEff::ATTBAB, alt_paths(DEff::ATTBAB, oAi, oBj, iBi, iAj,
                                        [&](int k) { return two_paths(B, i, k); }, [&](int k) { return two_paths(B, k, j); }));
        if (slot(DEff::ATCBAB) != -1)
            put(DEff::ATCBAB, alt_paths(DEff::ATCBAB, oBj, iAi, iBi, oAj,
                                        [&](int k) { return two_paths(B, i, k); }, [&](int k) { return two_paths(B, k, j); }));
        if (slot(DEff::ATDBAB) != -1)
            put(DEff::ATDBAB, alt_paths(DEff::ATDBAB, oBi, oAj, oBi, iAj,
                                        [&](int k) { return shared_senders(B, j, k); }, [&](int k) { return shared_senders(B, j, k); }));
        if (slot(DEff::ATUBAB) != -1)
            put(DEff::ATUBAB, alt_paths(DEff::ATUBAB, iBj, oAi, iBj, iAi,
                                        [&](int k) { return shared_receivers(B, i, k); }, [&](int k) { return shared_receivers(B, i, k); }));
    }
}

// Cross-network attribute and covariate effects, from position `pos` on. O(attributes).
template <typename Net>
void cross_attribute_section(Call& call, const Net& H, bool inA, int pos, int i, int j) {
    const Model& model = call.model;
    const ModelCounts& counts = model.counts;
    const AttributeData& data = call.ctx.data;
    const ActorAttributes& ai = data.table.actors[i];
    const ActorAttributes& aj = data.table.actors[j];
    const bool hij = has_arc(H, i, j);  // the same arc in the other network
    const bool hji = has_arc(H, j, i);  // the reverse arc in the other network

    if (counts.AB.b > 0) {
        const int first = idx(DFam::SenderAB);
        for (int f = 0; f < 6; ++f) {
            const FamilyEffect& family = model.families[first + f];
            for (int a = 0; a < counts.binaryAttributes; ++a) {
                if (!family.in(a)) continue;
                const int zi = ai.binary[a], zj = aj.binary[a];
                double v = 0.0;
                switch (f) {
                    case 0: v = (hij && zi == 1) ? 1.0 : 0.0; break;                     // Sender-AB
                    case 1: v = (hij && zj == 1) ? 1.0 : 0.0; break;                     // Receiver-AB
                    case 2: v = hji ? (inA ? zi : zj) : 0; break;                     // Exchange-AB
                    case 3: v = hji ? (inA ? zj : zi) : 0; break;                     // Exchange-BA
                    case 4: v = (hij && zi == 1 && zj == 1) ? 1.0 : 0.0; break;          // mrb
                    case 5: v = (hji && zi == 1 && zj == 1) ? 1.0 : 0.0; break;          // mrbm
                }
                call.put(pos++, v);
            }
        }
    }
    if (counts.AB.c > 0) {
        const int first = idx(DFam::MsenderAB);
        for (int f = 0; f < 8; ++f) {
            const FamilyEffect& family = model.families[first + f];
            for (int a = 0; a < counts.continuousAttributes; ++a) {
                if (!family.in(a)) continue;
                // The missing value contributes nothing to the sender, receiver and exchange
                // terms, as in the single-network sender and receiver effects.
                const float ri = ai.continuous[a], rj = aj.continuous[a];
                const float xi = ri == kMissingValue ? 0.0f : ri;
                const float xj = rj == kMissingValue ? 0.0f : rj;
                double v = 0.0;
                switch (f) {
                    case 0: v = hij ? xi : 0.0f; break;                               // msender
                    case 1: v = hij ? xj : 0.0f; break;                               // mreceiver
                    case 2: v = hij ? continuous_sum(ri, rj) : 0.0f; break;           // msum
                    case 3: v = hij ? continuous_difference(ri, rj) : 0.0f; break;    // mdiff
                    case 4: v = hji ? (inA ? xi : xj) : 0.0f; break;                  // mExchangeAB
                    case 5: v = hji ? (inA ? xj : xi) : 0.0f; break;                  // mExchangeBA
                    case 6: v = hji ? continuous_sum(ri, rj) : 0.0f; break;           // msumm
                    case 7: v = hji ? continuous_difference(ri, rj) : 0.0f; break;    // mdiffm
                }
                call.put(pos++, v);
            }
        }
    }
    if (counts.AB.k > 0) {
        const int first = idx(DFam::MatchingArcAB);
        for (int f = 0; f < 4; ++f) {
            const FamilyEffect& family = model.families[first + f];
            for (int a = 0; a < counts.categoricalAttributes; ++a) {
                if (!family.in(a)) continue;
                const bool match = ai.categorical[a] == aj.categorical[a];
                bool v = false;
                switch (f) {
                    case 0: v = hij && match; break;
                    case 1: v = hij && !match; break;
                    case 2: v = hji && match; break;
                    case 3: v = hji && !match; break;
                }
                call.put(pos++, v ? 1.0 : 0.0);
            }
        }
    }
    if (counts.AB.v > 0) {
        const FamilyEffect& family = model.families[idx(DFam::CovariateArcAB)];
        for (int cv = 0; cv < counts.covariateNetworks; ++cv)
            if (family.in(cv)) call.put(pos++, hij ? data.covariates[cv].values[i][j] : 0.0f);
    }
}

// Both forms: the same sums in the same order.
template <typename Net>
double change_stats(const StatContext& ctx, const Net& A, const Net& B, StatVector& change, const DigraphToggle& toggle) {
    const ModelCounts& counts = ctx.model.counts;
    Call call{ctx, ctx.model, ctx.params, change};
    const int i = toggle.i, j = toggle.j;
    // The dense 2-path matrices still count a just removed arc; the sparse counts do not.
    const int c = kDense<Net> && !toggle.adding ? 1 : 0;
    const Net& G = toggle.inA ? A : B;
    const Net& H = toggle.inA ? B : A;
    const int offset = toggle.inA ? 0 : counts.nA();
    const BlockCounts& block = toggle.inA ? counts.A : counts.B;

    if (block.s > 0) structural_section(call, G, toggle.inA ? 0 : kBlockEffects, offset, i, j, c);
    if (block.b + block.c + block.k + block.v > 0) attribute_section(call, G, toggle.inA, offset + block.s, i, j);
    const int offsetAB = counts.nA() + counts.nB();
    if (counts.AB.s > 0) cross_structural_section(call, A, B, toggle.inA, offsetAB, i, j, c);
    if (counts.AB.b + counts.AB.c + counts.AB.k + counts.AB.v > 0)
        cross_attribute_section(call, H, toggle.inA, offsetAB + counts.AB.s, i, j);
    return call.sum;
}

}  // namespace

// O(1) per effect, plus O(n / 64 + degree(i) + degree(j)) for each triangle, 2-path and
// cross-network star, triad and alternating effect in the model.
double digraph_change_stats(const StatContext& ctx, const Digraph& A, const Digraph& B, StatVector& change,
                            const DigraphToggle& toggle) {
    return change_stats(ctx, A, B, change, toggle);
}

// O(1) per effect, plus O(degree(i) + degree(j)) (list intersections) for the same effects.
double digraph_change_stats(const StatContext& ctx, const SparseDigraph& A, const SparseDigraph& B,
                            StatVector& change, const DigraphToggle& toggle) {
    return change_stats(ctx, A, B, change, toggle);
}
