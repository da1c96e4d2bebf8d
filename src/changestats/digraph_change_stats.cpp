#include "changestats/digraph_change_stats.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <iterator>
#include <type_traits>
#include <utility>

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

// Writes changes and adds them up, parameter times change, in the order written. Made
// afresh by each section that writes many changes (its address never passed to a call
// left out of line), its running sum stays in a register: the sum of Call lies in
// memory, and a store into the change vector, which the compiler cannot tell apart from
// it, made every write wait for the sum to be stored and read back.
struct Writer {
    double* change;
    const double* params;
    double sum;

    void put(int p, double value) {
        change[p] = value;
        sum += params[p] * value;
    }
};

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

// ---------------------------------------------------------------------------------------
// Structural effects of the toggled network
//
// One function per effect, its whole change in a few lines; the table below lists them in
// catalogue order and the section runs through it.

// What every change of the toggled network G (which lacks i->j) reads, gathered once per
// proposal: the dyad, the degrees of its actors and their rows.
template <typename Net>
struct Dyad {
    using Row = decltype(out_row(std::declval<const Net&>(), 0));
    const Net& G;
    const Model& model;
    int i, j;
    int c;    // 1 when G's 2-path counts still count the removed arc
    int xji;  // the reverse arc j->i
    int inI, outI, inJ, outJ;
    int mI, mJ;  // mutual degrees
    Row oi, ii, oj, ij;  // out- and in-rows of i and j
};

// The reverse arc and the mutual degrees only when an effect reads them (`reverse`, see
// reads_reverse), 0 otherwise: a look-up and two reads a proposal spares when the block
// holds none of those effects.
template <typename Net>
Dyad<Net> dyad_of(const Net& G, const Model& model, int i, int j, int c, bool reverse) {
    return {G, model, i, j, c, reverse ? has_arc(G, j, i) : 0, in_degree(G, i), out_degree(G, i), in_degree(G, j),
            out_degree(G, j), reverse ? mutual_degree(G, i) : 0, reverse ? mutual_degree(G, j) : 0,
            out_row(G, i), in_row(G, i), out_row(G, j), in_row(G, j)};
}

// λ (1 - w(count)): the term of an alternating effect whose base arc is the new one.
inline double base_term(const Model& model, const StructuralEffect& e, int count) {
    return static_cast<double>(e.lambda) * (1.0 - weights_of(model, e)(count));
}

// O(1) unless stated.
template <typename Net>
double arc_change(const Dyad<Net>&, const StructuralEffect&) { return 1.0; }

template <typename Net>
double reciprocity_change(const Dyad<Net>& d, const StructuralEffect&) { return d.xji; }

template <typename Net>
double in_star2_change(const Dyad<Net>& d, const StructuralEffect&) { return digraph_binomial(d.inJ, 1); }

template <typename Net>
double out_star2_change(const Dyad<Net>& d, const StructuralEffect&) { return digraph_binomial(d.outI, 1); }

template <typename Net>
double in_star3_change(const Dyad<Net>& d, const StructuralEffect&) { return digraph_binomial(d.inJ, 2); }

template <typename Net>
double out_star3_change(const Dyad<Net>& d, const StructuralEffect&) { return digraph_binomial(d.outI, 2); }

// The 2-paths k->i->j and i->j->k, k other than i and j.
template <typename Net>
double mixed_star2_change(const Dyad<Net>& d, const StructuralEffect&) {
    return (d.inI - d.xji) + (d.outJ - d.xji);
}

template <typename Net>
double t030_change(const Dyad<Net>& d, const StructuralEffect&) {
    return static_cast<double>(two_paths(d.G, d.i, d.j)) + shared_senders(d.G, d.i, d.j) +
           shared_receivers(d.G, d.i, d.j);
}

template <typename Net>
double c030_change(const Dyad<Net>& d, const StructuralEffect&) { return two_paths(d.G, d.j, d.i); }

template <typename Net>
double sink_change(const Dyad<Net>& d, const StructuralEffect&) {
    int v = 0;
    if (d.outI == 0 && d.inI > 0) v -= 1;
    if (d.outJ == 0 && d.inJ == 0) v += 1;
    return v;
}

template <typename Net>
double source_change(const Dyad<Net>& d, const StructuralEffect&) {
    int v = 0;
    if (d.outI == 0 && d.inI == 0) v += 1;
    if (d.inJ == 0 && d.outJ > 0) v -= 1;
    return v;
}

template <typename Net>
double isolate_change(const Dyad<Net>& d, const StructuralEffect&) {
    int v = 0;
    if (d.inI == 0 && d.outI == 0) v -= 1;
    if (d.inJ == 0 && d.outJ == 0) v -= 1;
    return v;
}

// The alternating star of degree d: λ (1 - w(d)), the indicator d > 0 for λ = 1.
inline double alternating_star(const Model& model, const StructuralEffect& e, int degree) {
    if (e.lambda > 1.0f) return static_cast<double>(e.lambda) * (1.0 - weights_of(model, e)(degree));
    if (e.lambda == 1.0f) return degree > 0 ? 1.0 : 0.0;
    return 0.0;
}

template <typename Net>
double ain_star_change(const Dyad<Net>& d, const StructuralEffect& e) { return alternating_star(d.model, e, d.inJ); }

template <typename Net>
double aout_star_change(const Dyad<Net>& d, const StructuralEffect& e) { return alternating_star(d.model, e, d.outI); }

template <typename Net>
double ain_aout_star_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda > 1.0f)) return 0.0;
    // The sender's and the receiver's terms of the change. Written with q = (λ-2)/(λ-1) they
    // read u^out(i) (1 - u^(in(i)-m(i)-x(j,i)) q^m(i)) and u^(in(j)-m(j)) (u^m(j) -
    // q^m(j) u^(out(j)-x(j,i))); for λ just above 1 and large mutual degrees q^m overflows
    // while the power of u beside it underflows, giving inf x 0. With u q = 1 - 2/λ the same
    // products are powers of u with exponents that are never negative (in(i) - m(i) >=
    // x(j,i), out(j) - m(j) >= x(j,i)) times (1 - 2/λ)^m.
    const double lam = e.lambda;
    const double u = 1.0 - 1.0 / lam;
    const double r = 1.0 - 2.0 / lam;
    return lam * (std::pow(u, d.outI) - std::pow(u, d.outI + d.inI - 2 * d.mI - d.xji) * std::pow(r, d.mI)) +
           lam * (std::pow(u, d.inJ) - std::pow(u, d.inJ + d.outJ - 2 * d.mJ - d.xji) * std::pow(r, d.mJ));
}

template <typename Net>
double ain_1out_star_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda > 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = static_cast<double>(e.lambda) * (1.0 - w(d.inI - d.xji)) + (d.outJ - d.mJ - d.xji) * w(d.inJ);
    if (d.mJ != 0) v += d.mJ * w(d.inJ - 1);
    return v;
}

template <typename Net>
double one_in_aout_star_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda > 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = static_cast<double>(e.lambda) * (1.0 - w(d.outJ - d.xji)) + (d.inI - d.mI - d.xji) * w(d.outI);
    if (d.mI != 0) v += d.mI * w(d.outI - 1);
    return v;
}

// The triangle and 2-path effects: only actors tied to i or j contribute, visited in
// increasing order through their rows. O(n / 64 + degree) each.

template <typename Net>
double att_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda >= 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = base_term(d.model, e, two_paths(d.G, d.i, d.j));
    row_for_each_either_common(d.oi, d.oj, d.ii, d.ij, [&](int k, bool first, bool second) {
        if (first) v += w(two_paths(d.G, d.i, k) - d.c);
        if (second) v += w(two_paths(d.G, k, d.j) - d.c);
    });
    return v;
}

template <typename Net>
double atc_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda >= 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = base_term(d.model, e, two_paths(d.G, d.j, d.i));
    row_for_each_common(d.ii, d.oj, [&](int k) {
        v += w(two_paths(d.G, k, d.j) - d.c);
        v += w(two_paths(d.G, d.i, k) - d.c);
    });
    return v;
}

template <typename Net>
double atd_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda >= 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = base_term(d.model, e, shared_senders(d.G, d.i, d.j));
    // sharedSenders is symmetric: shared_senders(G, k, j) is read as shared_senders(G, j, k), along a row.
    row_for_each_either_common(d.oi, d.oj, d.oi, d.ij, [&](int k, bool first, bool second) {
        if (first) v += w(shared_senders(d.G, d.j, k) - d.c);
        if (second) v += w(shared_senders(d.G, d.j, k) - d.c);
    });
    return v;
}

template <typename Net>
double atu_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda >= 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = base_term(d.model, e, shared_receivers(d.G, d.i, d.j));
    // sharedReceivers is symmetric: shared_receivers(G, k, i) is read as shared_receivers(G, i, k), along a row.
    row_for_each_either_common(d.oi, d.ij, d.ii, d.ij, [&](int k, bool first, bool second) {
        if (first) v += w(shared_receivers(d.G, d.i, k) - d.c);
        if (second) v += w(shared_receivers(d.G, d.i, k) - d.c);
    });
    return v;
}

template <typename Net>
double a2pt_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda >= 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    const int i = d.i, j = d.j;
    double v = 0.0;
    // j->i puts i among j's receivers and j among i's senders: leave both out.
    auto term = [&](int k, bool first, bool second) {
        if (first) v += w(two_paths(d.G, i, k) - d.c);
        if (second) v += w(two_paths(d.G, k, j) - d.c);
    };
    if constexpr (kDense<Net>) {
        auto without_ij = [&](int x) {
            std::uint64_t keep = ~std::uint64_t{0};
            if ((i >> 6) == x) keep &= ~(std::uint64_t{1} << (i & 63));
            if ((j >> 6) == x) keep &= ~(std::uint64_t{1} << (j & 63));
            return keep;
        };
        scan(d.oj.count, [&](int x) { return d.oj.words[x] & without_ij(x); },
             [&](int x) { return d.ii.words[x] & without_ij(x); }, term);
    } else {
        row_for_each_union(d.oj, d.ii, [&](int k, bool first, bool second) {
            if (k != i && k != j) term(k, first, second);
        });
    }
    return v;
}

template <typename Net>
double a2pd_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda >= 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = 0.0;
    row_for_each(d.oi, [&](int k) { v += w(shared_senders(d.G, d.j, k) - d.c); });
    return v;
}

template <typename Net>
double a2pu_change(const Dyad<Net>& d, const StructuralEffect& e) {
    if (!(e.lambda >= 1.0f)) return 0.0;
    const Weights w = weights_of(d.model, e);
    double v = 0.0;
    row_for_each(d.ij, [&](int k) { v += w(shared_receivers(d.G, d.i, k) - d.c); });
    return v;
}

template <typename Net>
using ChangeFn = double (*)(const Dyad<Net>&, const StructuralEffect&);

template <typename Net>
struct ChangeRow {
    DEff effect;  // the effect of A; B's twin lies kBlockEffects further on
    ChangeFn<Net> change;
};

// The change of every structural effect of one network, in catalogue order.
template <typename Net>
inline constexpr ChangeRow<Net> kChanges[] = {
    {DEff::ArcA, arc_change<Net>},
    {DEff::ReciprocityA, reciprocity_change<Net>},
    {DEff::InStar2A, in_star2_change<Net>},
    {DEff::OutStar2A, out_star2_change<Net>},
    {DEff::InStar3A, in_star3_change<Net>},
    {DEff::OutStar3A, out_star3_change<Net>},
    {DEff::MixedStar2A, mixed_star2_change<Net>},
    {DEff::T030A, t030_change<Net>},
    {DEff::C030A, c030_change<Net>},
    {DEff::SinkA, sink_change<Net>},
    {DEff::SourceA, source_change<Net>},
    {DEff::IsoA, isolate_change<Net>},
    {DEff::AinSA, ain_star_change<Net>},
    {DEff::AoutSA, aout_star_change<Net>},
    {DEff::AinAoutSA, ain_aout_star_change<Net>},
    {DEff::Ain1outSA, ain_1out_star_change<Net>},
    {DEff::OneinAoutSA, one_in_aout_star_change<Net>},
    {DEff::ATTA, att_change<Net>},
    {DEff::ATCA, atc_change<Net>},
    {DEff::ATDA, atd_change<Net>},
    {DEff::ATUA, atu_change<Net>},
    {DEff::A2PTA, a2pt_change<Net>},
    {DEff::A2PDA, a2pd_change<Net>},
    {DEff::A2PUA, a2pu_change<Net>},
};

template <typename Rows>
constexpr bool rows_follow_the_catalogue(const Rows& rows, DEff first, int count) {
    if (static_cast<int>(std::size(rows)) != count) return false;
    for (int k = 0; k < count; ++k)
        if (idx(rows[k].effect) != idx(first) + k) return false;
    return true;
}
static_assert(rows_follow_the_catalogue(kChanges<Digraph>, DEff::ArcA, kBlockEffects));

template <typename Rows>
constexpr bool rows_cover_each_effect_once(const Rows& rows, DEff first, int count) {
    if (static_cast<int>(std::size(rows)) != count) return false;
    bool seen[idx(DEff::Count)] = {};
    for (const auto& row : rows) {
        const int k = idx(row.effect) - idx(first);
        if (k < 0 || k >= count || seen[k]) return false;
        seen[k] = true;
    }
    return true;
}

// For an effect in the model: its change at its position. The function is
// a constant of the call, so the compiler calls (and inlines) it directly.
template <auto Change, typename Q>
inline void put_change(Writer& out, const Q& q, const StructuralEffect& e, int offset) {
    if (e.slot != -1) out.put(offset + e.slot, Change(q, e));
}

// Whether an effect of the block from `base` on reads the reverse arc j->i or the mutual
// degrees (the Dyad's xji, mI and mJ). O(1).
inline bool reads_reverse(const StructuralEffect* effects) {
    for (DEff e : {DEff::ReciprocityA, DEff::MixedStar2A, DEff::AinAoutSA, DEff::Ain1outSA, DEff::OneinAoutSA})
        if (effects[idx(e) - idx(DEff::ArcA)].slot != -1) return true;
    return false;
}

// Structural effects of the toggled network G, in catalogue order.
// O(1) for the degree-based effects; O(n / 64 + degree) for each triangle and 2-path effect.
template <typename Net, std::size_t... E>
void structural_section(Call& call, const Dyad<Net>& d, const StructuralEffect* effects, int offset,
                        std::index_sequence<E...>) {
    Writer out{call.change.data(), call.params.data(), call.sum};
    (put_change<kChanges<Net>[E].change>(out, d, effects[E], offset), ...);
    call.sum = out.sum;
}

template <typename Net>
void structural_section(Call& call, const Net& G, int base, int offset, int i, int j, int c) {
    const StructuralEffect* effects = &call.model.structural[base];
    structural_section(call, dyad_of(G, call.model, i, j, c, reads_reverse(effects)), effects, offset,
                       std::make_index_sequence<std::size(kChanges<Net>)>{});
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

// ---------------------------------------------------------------------------------------
// Structural cross-network effects
//
// One function per effect, as for the single-network effects. A and B are read as they
// stand; the toggled one lacks i->j, and `inA` tells which one that is.

template <typename Net>
struct CrossDyad {
    using Row = decltype(out_row(std::declval<const Net&>(), 0));
    const Net& A;
    const Net& B;
    const Model& model;
    bool inA;  // the toggled arc is A's
    int i, j;
    int c;  // 1 when the toggled network's 2-path counts still count the removed arc
    int Aij, Aji, Bij, Bji;
    Row oAi, iAi, oAj, iAj, oBi, iBi, oBj, iBj;
};

template <typename Net>
CrossDyad<Net> cross_dyad_of(const Net& A, const Net& B, const Model& model, bool inA, int i, int j, int c) {
    return {A, B, model, inA, i, j, c,
            has_arc(A, i, j) ? 1 : 0, has_arc(A, j, i) ? 1 : 0, has_arc(B, i, j) ? 1 : 0, has_arc(B, j, i) ? 1 : 0,
            out_row(A, i), in_row(A, i), out_row(A, j), in_row(A, j),
            out_row(B, i), in_row(B, i), out_row(B, j), in_row(B, j)};
}

template <typename Row>
inline int pc(Row a, Row b) { return count_common(a, b); }

// Alternating path terms: the new arc raises the 2-path count of base arcs of the other
// network; each such base arc adds the weight of its count before the change. Over k in
// (a1 & b1) | (a2 & b2), in increasing order. O(n / 64 + degree).
template <typename Row, typename F1, typename F2>
double alt_paths(const Model& model, const StructuralEffect& e, int c, Row a1, Row b1, Row a2, Row b2,
                 F1&& termFirst, F2&& termSecond) {
    if (e.lambda < 1.0f) return 0.0;
    const Weights w = weights_of(model, e);
    double v = 0.0;
    row_for_each_either_common(a1, b1, a2, b2, [&](int k, bool f1, bool f2) {
        if (f1) v += w(termFirst(k) - c);
        if (f2) v += w(termSecond(k) - c);
    });
    return v;
}

// Alternating base term: the new arc is a base arc, its count read from the other network.
inline double alt_base(const Model& model, const StructuralEffect& e, int count) {
    if (e.lambda < 1.0f) return 0.0;
    return base_term(model, e, count);
}

// O(1) unless stated; O(n / 64 + degree) for each count of common neighbours (pc).
template <typename Net>
double arc_ab_change(const CrossDyad<Net>& q, const StructuralEffect&) { return q.inA ? q.Bij : q.Aij; }

template <typename Net>
double reciprocity_ab_change(const CrossDyad<Net>& q, const StructuralEffect&) { return q.inA ? q.Bji : q.Aji; }

template <typename Net>
double reciprocity_aab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    if (q.inA) return q.Aji ? q.Bij + q.Bji : 0;
    return (q.Aij && q.Aji) ? 1 : 0;
}

template <typename Net>
double reciprocity_abb_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    if (q.inA) return (q.Bij && q.Bji) ? 1 : 0;
    return q.Bji ? q.Aij + q.Aji : 0;
}

template <typename Net>
double reciprocity_aabb_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    if (q.inA) return (q.Aji && q.Bij && q.Bji) ? 1 : 0;
    return (q.Bji && q.Aij && q.Aji) ? 1 : 0;
}

template <typename Net>
double in_star2_ab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? in_degree(q.B, q.j) - q.Bij : in_degree(q.A, q.j) - q.Aij;
}

template <typename Net>
double out_star2_ab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? out_degree(q.B, q.i) - q.Bij : out_degree(q.A, q.i) - q.Aij;
}

// Over the B senders k of j other than i: the A senders of j other than k.
template <typename Net>
double in_star3_aab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    if (q.inA) return static_cast<double>(in_degree(q.B, q.j) - q.Bij) * in_degree(q.A, q.j) - pc(q.iBj, q.iAj);
    return digraph_binomial(in_degree(q.A, q.j) - q.Aij, 2);
}

template <typename Net>
double out_star3_aab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    if (q.inA) return static_cast<double>(out_degree(q.B, q.i) - q.Bij) * out_degree(q.A, q.i) - pc(q.oBi, q.oAi);
    return digraph_binomial(out_degree(q.A, q.i) - q.Aij, 2);
}

// Over the A senders k of j other than i: the B senders of j other than k.
template <typename Net>
double in_star3_abb_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    if (q.inA) return digraph_binomial(in_degree(q.B, q.j) - q.Bij, 2);
    return static_cast<double>(in_degree(q.A, q.j) - q.Aij) * in_degree(q.B, q.j) - pc(q.iAj, q.iBj);
}

template <typename Net>
double out_star3_abb_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    if (q.inA) return digraph_binomial(out_degree(q.B, q.i) - q.Bij, 2);
    return static_cast<double>(out_degree(q.A, q.i) - q.Aij) * out_degree(q.B, q.i) - pc(q.oAi, q.oBi);
}

template <typename Net>
double mixed_star2_ab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? out_degree(q.B, q.j) - q.Bji : in_degree(q.A, q.i) - q.Aji;
}

template <typename Net>
double mixed_star2_ba_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? in_degree(q.B, q.i) - q.Bji : out_degree(q.A, q.j) - q.Aji;
}

template <typename Net>
double taba_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? pc(q.oBi, q.oAj) + pc(q.iAi, q.iBj) : two_paths(q.A, q.i, q.j);
}

template <typename Net>
double tabb_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? shared_receivers(q.B, q.i, q.j) : pc(q.iAi, q.iBj) + pc(q.oAi, q.iBj);
}

template <typename Net>
double tbba_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? shared_senders(q.B, q.i, q.j) : pc(q.oBi, q.oAj) + pc(q.oBi, q.iAj);
}

template <typename Net>
double tbab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? two_paths(q.B, q.i, q.j) : pc(q.oAi, q.oBj) + pc(q.iBi, q.iAj);
}

template <typename Net>
double taab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? pc(q.oAi, q.oBj) + pc(q.oAi, q.iBj) : shared_senders(q.A, q.i, q.j);
}

template <typename Net>
double tbaa_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? pc(q.iBi, q.iAj) + pc(q.oBi, q.iAj) : shared_receivers(q.A, q.i, q.j);
}

template <typename Net>
double caab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? pc(q.oAj, q.iBi) + pc(q.oBj, q.iAi) : two_paths(q.A, q.j, q.i);
}

template <typename Net>
double cbba_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    return q.inA ? two_paths(q.B, q.j, q.i) : pc(q.oBj, q.iAi) + pc(q.oAj, q.iBi);
}

template <typename Net>
double isolate_ab_change(const CrossDyad<Net>& q, const StructuralEffect&) {
    const Net& A = q.A;
    const Net& B = q.B;
    int v = 0;
    if (in_degree(A, q.i) == 0 && out_degree(A, q.i) == 0 && in_degree(B, q.i) == 0 && out_degree(B, q.i) == 0) v -= 1;
    if (in_degree(A, q.j) == 0 && out_degree(A, q.j) == 0 && in_degree(B, q.j) == 0 && out_degree(B, q.j) == 0) v -= 1;
    return v;
}

// The alternating cross-network k-triangles. A toggle in A changes the 2-paths of the ABA
// effects (A is their path network) and adds a base arc to the BAB effects; a toggle in B the
// other way round. The shared-sender and shared-receiver matrices are symmetric; their
// entries [k][x] are read as [x][k], along a row.

template <typename Net>
double att_aba_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (!q.inA) return alt_base(q.model, e, two_paths(q.A, q.i, q.j));
    return alt_paths(q.model, e, q.c, q.oBi, q.oAj, q.iAi, q.iBj, [&](int k) { return two_paths(q.A, q.i, k); },
                     [&](int k) { return two_paths(q.A, k, q.j); });
}

template <typename Net>
double atc_aba_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (!q.inA) return alt_base(q.model, e, two_paths(q.A, q.j, q.i));
    return alt_paths(q.model, e, q.c, q.oAj, q.iBi, q.iAi, q.oBj, [&](int k) { return two_paths(q.A, q.i, k); },
                     [&](int k) { return two_paths(q.A, k, q.j); });
}

template <typename Net>
double atd_aba_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (!q.inA) return alt_base(q.model, e, shared_senders(q.A, q.i, q.j));
    return alt_paths(q.model, e, q.c, q.oAi, q.oBj, q.oAi, q.iBj, [&](int k) { return shared_senders(q.A, q.j, k); },
                     [&](int k) { return shared_senders(q.A, q.j, k); });
}

template <typename Net>
double atu_aba_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (!q.inA) return alt_base(q.model, e, shared_receivers(q.A, q.i, q.j));
    return alt_paths(q.model, e, q.c, q.iAj, q.oBi, q.iAj, q.iBi, [&](int k) { return shared_receivers(q.A, q.i, k); },
                     [&](int k) { return shared_receivers(q.A, q.i, k); });
}

template <typename Net>
double att_bab_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (q.inA) return alt_base(q.model, e, two_paths(q.B, q.i, q.j));
    return alt_paths(q.model, e, q.c, q.oAi, q.oBj, q.iBi, q.iAj, [&](int k) { return two_paths(q.B, q.i, k); },
                     [&](int k) { return two_paths(q.B, k, q.j); });
}

template <typename Net>
double atc_bab_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (q.inA) return alt_base(q.model, e, two_paths(q.B, q.j, q.i));
    return alt_paths(q.model, e, q.c, q.oBj, q.iAi, q.iBi, q.oAj, [&](int k) { return two_paths(q.B, q.i, k); },
                     [&](int k) { return two_paths(q.B, k, q.j); });
}

template <typename Net>
double atd_bab_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (q.inA) return alt_base(q.model, e, shared_senders(q.B, q.i, q.j));
    return alt_paths(q.model, e, q.c, q.oBi, q.oAj, q.oBi, q.iAj, [&](int k) { return shared_senders(q.B, q.j, k); },
                     [&](int k) { return shared_senders(q.B, q.j, k); });
}

template <typename Net>
double atu_bab_change(const CrossDyad<Net>& q, const StructuralEffect& e) {
    if (q.inA) return alt_base(q.model, e, shared_receivers(q.B, q.i, q.j));
    return alt_paths(q.model, e, q.c, q.iBj, q.oAi, q.iBj, q.iAi, [&](int k) { return shared_receivers(q.B, q.i, k); },
                     [&](int k) { return shared_receivers(q.B, q.i, k); });
}

template <typename Net>
struct CrossChangeRow {
    DEff effect;
    double (*change)(const CrossDyad<Net>&, const StructuralEffect&);
};

// The change of every cross-network structural effect, in catalogue order but for the
// 3-stars, whose changes are summed in the order AAB in, ABB in, AAB out, ABB out.
template <typename Net>
inline constexpr CrossChangeRow<Net> kCrossChanges[] = {
    {DEff::ArcAB, arc_ab_change<Net>},
    {DEff::ReciprocityAB, reciprocity_ab_change<Net>},
    {DEff::ReciprocityAAB, reciprocity_aab_change<Net>},
    {DEff::ReciprocityABB, reciprocity_abb_change<Net>},
    {DEff::ReciprocityAABB, reciprocity_aabb_change<Net>},
    {DEff::InStar2AB, in_star2_ab_change<Net>},
    {DEff::OutStar2AB, out_star2_ab_change<Net>},
    {DEff::InStar3AAB, in_star3_aab_change<Net>},
    {DEff::InStar3ABB, in_star3_abb_change<Net>},
    {DEff::OutStar3AAB, out_star3_aab_change<Net>},
    {DEff::OutStar3ABB, out_star3_abb_change<Net>},
    {DEff::MixedStar2AB, mixed_star2_ab_change<Net>},
    {DEff::MixedStar2BA, mixed_star2_ba_change<Net>},
    {DEff::TABA, taba_change<Net>},
    {DEff::TABB, tabb_change<Net>},
    {DEff::TBBA, tbba_change<Net>},
    {DEff::TBAB, tbab_change<Net>},
    {DEff::TAAB, taab_change<Net>},
    {DEff::TBAA, tbaa_change<Net>},
    {DEff::CAAB, caab_change<Net>},
    {DEff::CBBA, cbba_change<Net>},
    {DEff::IsoAB, isolate_ab_change<Net>},
    {DEff::ATTABA, att_aba_change<Net>},
    {DEff::ATCABA, atc_aba_change<Net>},
    {DEff::ATDABA, atd_aba_change<Net>},
    {DEff::ATUABA, atu_aba_change<Net>},
    {DEff::ATTBAB, att_bab_change<Net>},
    {DEff::ATCBAB, atc_bab_change<Net>},
    {DEff::ATDBAB, atd_bab_change<Net>},
    {DEff::ATUBAB, atu_bab_change<Net>},
};
static_assert(rows_cover_each_effect_once(kCrossChanges<Digraph>, DEff::ArcAB, idx(DEff::Count) - idx(DEff::ArcAB)));
// cross_dyad_section writes the first two rows in this order.
static_assert(kCrossChanges<Digraph>[0].effect == DEff::ArcAB && kCrossChanges<Digraph>[1].effect == DEff::ReciprocityAB);

template <typename Net, std::size_t... E>
void cross_structural_section(Call& call, const CrossDyad<Net>& q, int offset, std::index_sequence<E...>) {
    Writer out{call.change.data(), call.params.data(), call.sum};
    (put_change<kCrossChanges<Net>[E].change>(out, q, call.model[kCrossChanges<Net>[E].effect], offset), ...);
    call.sum = out.sum;
}

// Structural cross-network effects, in the order of their table. O(n / 64 + degree) for the star,
// triad and alternating effects, O(1) for the rest.
// Kept out of line, as the whole-block sections are: inlined into the entry it made the
// common path of the single-network models slower.
template <typename Net>
[[gnu::noinline]] void cross_structural_section(Call& call, const Net& A, const Net& B, bool inA, int offset, int i,
                                                int j, int c) {
    cross_structural_section(call, cross_dyad_of(A, B, call.model, inA, i, j, c), offset,
                             std::make_index_sequence<std::size(kCrossChanges<Net>)>{});
}

// Whether the model's cross-network structural effects are among ArcAB and ReciprocityAB
// alone, whose changes are the other network's arc and its reverse at the dyad: then the
// rows, degrees and tie states of both networks that the other effects read are not
// gathered. O(1).
inline bool cross_reads_dyad_only(const Model& model) {
    return (model[DEff::ArcAB].slot != -1) + (model[DEff::ReciprocityAB].slot != -1) == model.counts.AB.s;
}

// ArcAB and ReciprocityAB, in the order of the table, from the other network H: the same
// values as cross_structural_section gives them. O(1) look-ups.
template <typename Net>
void cross_dyad_section(Call& call, const Net& H, int offset, int i, int j) {
    Writer out{call.change.data(), call.params.data(), call.sum};
    const StructuralEffect& arc = call.model[DEff::ArcAB];
    if (arc.slot != -1) out.put(offset + arc.slot, has_arc(H, i, j) ? 1 : 0);
    const StructuralEffect& reciprocity = call.model[DEff::ReciprocityAB];
    if (reciprocity.slot != -1) out.put(offset + reciprocity.slot, has_arc(H, j, i) ? 1 : 0);
    call.sum = out.sum;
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
    if (counts.AB.s > 0) {
        if (cross_reads_dyad_only(call.model)) {
            cross_dyad_section(call, H, offsetAB, i, j);
        } else {
            cross_structural_section(call, A, B, toggle.inA, offsetAB, i, j, c);
        }
    }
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
