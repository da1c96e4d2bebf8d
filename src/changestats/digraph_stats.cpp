#include "changestats/digraph_stats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "network/network_access.h"
#include "core/parallel_rows.h"

namespace {

constexpr int kBlockEffects = idx(DEff::ArcB);  // 24 structural effects per network

// Both forms are read through the accessors of network_access.h. Every sum of terms that
// are not whole numbers runs in the same order on either form (arcs row by row in
// increasing receiver, pairs in row order, actors in increasing order), so both give the
// same statistics bit for bit; sums of whole numbers are exact in either order.

// m(v): actors tied to v both ways, counted on the adjacency rows.
template <typename G>
int row_mutual_degree(const G& g, int v) {
    return row_count_common(out_row(g, v), in_row(g, v));
}

// |a & b & c| and |a & b & c & d| of rows of one form.
int count_common3(BitRow a, BitRow b, BitRow c) {
    int total = 0;
    for (int w = 0; w < a.count; ++w) total += std::popcount(a.words[w] & b.words[w] & c.words[w]);
    return total;
}
int count_common4(BitRow a, BitRow b, BitRow c, BitRow d) {
    int total = 0;
    for (int w = 0; w < a.count; ++w)
        total += std::popcount(a.words[w] & b.words[w] & c.words[w] & d.words[w]);
    return total;
}
int count_common3(std::span<const int> a, std::span<const int> b, std::span<const int> c) {
    int total = 0;
    sorted_for_each_common(a, b, [&](int k) { total += sorted_contains(c, k); });
    return total;
}
int count_common4(std::span<const int> a, std::span<const int> b, std::span<const int> c, std::span<const int> d) {
    int total = 0;
    sorted_for_each_common(a, b, [&](int k) { total += sorted_contains(c, k) && sorted_contains(d, k); });
    return total;
}

// The three 2-path counts of a network.
enum class PairCount { TwoPaths, SharedSenders, SharedReceivers };

// f(count) for every ordered pair (a, b), a != b, whose count is not 0, in row order.
template <typename F>
void for_each_pair_count(const Digraph& g, PairCount which, F&& f) {
    const Matrix<std::uint16_t>& m = which == PairCount::TwoPaths        ? g.twoPaths
                                     : which == PairCount::SharedSenders ? g.sharedSenders
                                                                         : g.sharedReceivers;
    for (int a = 0; a < g.n; ++a) {
        const std::uint16_t* row = m[a];
        for (int b = 0; b < g.n; ++b) {
            if (b == a || row[b] == 0) continue;
            f(static_cast<int>(row[b]));
        }
    }
}

// The sparse form visits only the pairs two steps apart: b with a->w->b (2-paths), w->a
// and w->b (shared senders), a->w and b->w (shared receivers); O(n + arcs x degree).
// The rows are shared out among the threads; f sees the counts in row order.
template <typename F>
void for_each_pair_count(const SparseDigraph& g, PairCount which, F&& f) {
    struct Scratch {
        std::vector<int> count, touched;
    };
    parallel_rows_in_order<int>(
        g.n, [&] { return Scratch{std::vector<int>(static_cast<std::size_t>(g.n), 0), {}}; },
        [&](int a, std::vector<int>& out, Scratch& s) {
            const std::span<const int> first = which == PairCount::SharedSenders ? in_row(g, a) : out_row(g, a);
            for (int w : first) {
                const std::span<const int> second =
                    which == PairCount::SharedReceivers ? in_row(g, w) : out_row(g, w);
                for (int b : second) {
                    if (b == a) continue;
                    if (s.count[b]++ == 0) s.touched.push_back(b);
                }
            }
            std::sort(s.touched.begin(), s.touched.end());
            for (int b : s.touched) {
                out.push_back(s.count[b]);
                s.count[b] = 0;
            }
            s.touched.clear();
        },
        f);
}

double weight(const StructuralEffect& e, int k, int maxAltOrder) {
    return static_cast<double>(alt_weight(k, e.weights, maxAltOrder));
}

// Sum over the arcs a->b of g of f(a, b), row by row.
template <typename G, typename F>
void for_each_arc(const G& g, F&& f) {
    for (int a = 0; a < g.n; ++a) row_for_each(out_row(g, a), [&](int b) { f(a, b); });
}

// sink(count(a, b)) for the arcs a->b of g, row by row: on the dense form as for_each_arc,
// on the sparse form with the counts (intersections of lists) taken on several threads and
// handed to sink in the same order.
template <typename L, typename Sink>
void for_each_arc_count(const Digraph& g, L&& count, Sink&& sink) {
    for_each_arc(g, [&](int a, int b) { sink(count(a, b)); });
}
template <typename L, typename Sink>
void for_each_arc_count(const SparseDigraph& g, L&& count, Sink&& sink) {
    parallel_rows_in_order<int>(
        g.n, [] { return 0; },
        [&](int a, std::vector<int>& out, int&) {
            for (int b : out_row(g, a)) out.push_back(count(a, b));
        },
        sink);
}

// u^c by std::pow, each power computed once: the same values as calling std::pow for
// every term, at the price of a table lookup (the sums over pairs take tens of millions).
class Powers {
public:
    explicit Powers(double u) : u_(u) {}
    double operator()(int c) {
        if (c < 0) return std::pow(u_, c);
        while (static_cast<int>(table_.size()) <= c) table_.push_back(std::pow(u_, static_cast<int>(table_.size())));
        return table_[static_cast<std::size_t>(c)];
    }

private:
    double u_;
    std::vector<double> table_;
};

// Alternating k-triangle statistic over the arcs of g with count L(a, b), powers direct.
template <typename G, typename L>
double alternating_over_arcs(const G& g, float lambda, L&& count) {
    double total = 0.0;
    if (lambda > 1.0f) {
        const double lam = lambda;
        Powers power(1.0 - 1.0 / lam);
        for_each_arc_count(g, count, [&](int c) { total += 1.0 - power(c); });
        return lam * total;
    }
    if (lambda == 1.0f) {
        for_each_arc_count(g, count, [&](int c) {
            if (c > 0) total += 1.0;
        });
    }
    return total;
}

// Alternating 2-path statistic over all ordered pairs of distinct actors, powers direct;
// the pairs with count 0 add nothing (1 - u^0) and are skipped.
template <typename G>
double alternating_over_pairs(const G& g, float lambda, PairCount which) {
    double total = 0.0;
    if (lambda > 1.0f) {
        const double lam = lambda;
        Powers power(1.0 - 1.0 / lam);
        for_each_pair_count(g, which, [&](int c) { total += 1.0 - power(c); });
        return lam * total;
    }
    if (lambda == 1.0f) for_each_pair_count(g, which, [&](int) { total += 1.0; });
    return total;
}

// ---------------------------------------------------------------------------------------
// Structural statistics of one network
//
// One function per effect, listed in catalogue order by the table below.

// What every statistic of one network reads.
template <typename G>
struct Whole {
    const G& g;
    const Model& model;
    const std::vector<int>& mutual;  // m(v) of every actor
};

// The statistics below are O(n) unless stated.
template <typename G>
double arc_stat(const Whole<G>& w, const StructuralEffect&) { return arc_count(w.g); }

template <typename G>
double reciprocity_stat(const Whole<G>& w, const StructuralEffect&) { return w.g.mutualCount; }

// Σ_v C(degree(v), k) of the in- or out-degrees.
template <typename G>
double star_sum(const G& g, bool in, int k) {
    double s = 0.0;
    for (int v = 0; v < g.n; ++v) s += digraph_binomial(in ? in_degree(g, v) : out_degree(g, v), k);
    return s;
}

template <typename G>
double in_star2_stat(const Whole<G>& w, const StructuralEffect&) { return star_sum(w.g, true, 2); }

template <typename G>
double out_star2_stat(const Whole<G>& w, const StructuralEffect&) { return star_sum(w.g, false, 2); }

template <typename G>
double in_star3_stat(const Whole<G>& w, const StructuralEffect&) { return star_sum(w.g, true, 3); }

template <typename G>
double out_star3_stat(const Whole<G>& w, const StructuralEffect&) { return star_sum(w.g, false, 3); }

// Each 2-path u->v->k with k != u: in(v) out(v) pairs less the m(v) returns.
template <typename G>
double mixed_star2_stat(const Whole<G>& w, const StructuralEffect&) {
    double s = 0.0;
    for (int v = 0; v < w.g.n; ++v)
        s += static_cast<double>(in_degree(w.g, v)) * out_degree(w.g, v) - w.mutual[static_cast<std::size_t>(v)];
    return s;
}

// O(arcs) reads of the 2-path counts (list intersections on the sparse form).
template <typename G>
double t030_stat(const Whole<G>& w, const StructuralEffect&) {
    double s = 0.0;
    for_each_arc_count(w.g, [&](int a, int b) { return two_paths(w.g, a, b); }, [&](int c) { s += c; });
    return s;
}

template <typename G>
double c030_stat(const Whole<G>& w, const StructuralEffect&) {
    double s = 0.0;
    for_each_arc_count(w.g, [&](int a, int b) { return two_paths(w.g, b, a); }, [&](int c) { s += c; });
    return s / 3.0;
}

template <typename G>
double sink_stat(const Whole<G>& w, const StructuralEffect&) {
    double s = 0.0;
    for (int v = 0; v < w.g.n; ++v)
        if (out_degree(w.g, v) == 0 && in_degree(w.g, v) > 0) s += 1.0;
    return s;
}

template <typename G>
double source_stat(const Whole<G>& w, const StructuralEffect&) {
    double s = 0.0;
    for (int v = 0; v < w.g.n; ++v)
        if (in_degree(w.g, v) == 0 && out_degree(w.g, v) > 0) s += 1.0;
    return s;
}

template <typename G>
double isolate_stat(const Whole<G>& w, const StructuralEffect&) {
    double s = 0.0;
    for (int v = 0; v < w.g.n; ++v)
        if (in_degree(w.g, v) == 0 && out_degree(w.g, v) == 0) s += 1.0;
    return s;
}

// The alternating star over the in- or out-degrees.
template <typename G>
double alternating_star_sum(const Whole<G>& w, const StructuralEffect& e, bool in) {
    const G& g = w.g;
    const int n = g.n;
    auto degree = [&](int v) { return in ? in_degree(g, v) : out_degree(g, v); };
    double s = 0.0;
    if (e.lambda > 1.0f) {
        const double lam = e.lambda;
        for (int v = 0; v < n; ++v) s += weight(e, degree(v), w.model.maxAltOrder) - 1.0 + degree(v) / lam;
        s *= lam * lam;
    } else if (e.lambda == 1.0f) {
        int zero = 0;
        for (int v = 0; v < n; ++v)
            if (degree(v) == 0) ++zero;
        s = static_cast<double>(arc_count(g)) - n + zero;
    }
    return s;
}

template <typename G>
double ain_star_stat(const Whole<G>& w, const StructuralEffect& e) { return alternating_star_sum(w, e, true); }

template <typename G>
double aout_star_stat(const Whole<G>& w, const StructuralEffect& e) { return alternating_star_sum(w, e, false); }

// Per actor: 1 - u^out - u^in + u^(in+out-2m) (1-2/λ)^m. The same product is often written
// u^(in+out-m) q^m with q = 1 - 1/(λ-1); that form multiplies a vanishing power by a huge
// one for λ just above 1 and ends in inf x 0, so it is not used.
template <typename G>
double ain_aout_star_stat(const Whole<G>& w, const StructuralEffect& e) {
    double s = 0.0;
    if (e.lambda > 1.0f) {
        const double lam = e.lambda;
        const double u = 1.0 - 1.0 / lam;
        const double r = 1.0 - 2.0 / lam;
        for (int v = 0; v < w.g.n; ++v) {
            const int i = in_degree(w.g, v), o = out_degree(w.g, v), m = w.mutual[static_cast<std::size_t>(v)];
            s += 1.0 - std::pow(u, o) - std::pow(u, i) + std::pow(u, i + o - 2 * m) * std::pow(r, m);
        }
        s *= lam * lam;
    }
    return s;
}

// Ain1outS weighs each arc v->k by the in-degree of v without an arc from k (senders);
// 1inAoutS each arc k->v by the out-degree of v without an arc to k.
template <typename G>
double one_sided_star_sum(const Whole<G>& w, const StructuralEffect& e, bool senders) {
    double s = 0.0;
    if (e.lambda > 1.0f) {
        const int maxAlt = w.model.maxAltOrder;
        for (int v = 0; v < w.g.n; ++v) {
            const int arcs = senders ? out_degree(w.g, v) : in_degree(w.g, v);
            const int d = senders ? in_degree(w.g, v) : out_degree(w.g, v);
            const int m = w.mutual[static_cast<std::size_t>(v)];
            s += (arcs - m) * (1.0 - weight(e, d, maxAlt));
            if (m != 0) s += m * (1.0 - weight(e, d - 1, maxAlt));
        }
        s *= static_cast<double>(e.lambda);
    }
    return s;
}

template <typename G>
double ain_1out_star_stat(const Whole<G>& w, const StructuralEffect& e) { return one_sided_star_sum(w, e, true); }

template <typename G>
double one_in_aout_star_stat(const Whole<G>& w, const StructuralEffect& e) { return one_sided_star_sum(w, e, false); }

// The alternating k-triangles over the arcs and the alternating 2-paths over the pairs:
// O(arcs) or O(pairs two steps apart) reads of the 2-path counts.
template <typename G>
double att_stat(const Whole<G>& w, const StructuralEffect& e) {
    return alternating_over_arcs(w.g, e.lambda, [&](int a, int b) { return two_paths(w.g, a, b); });
}

template <typename G>
double atc_stat(const Whole<G>& w, const StructuralEffect& e) {
    return alternating_over_arcs(w.g, e.lambda, [&](int a, int b) { return two_paths(w.g, b, a); });
}

template <typename G>
double atd_stat(const Whole<G>& w, const StructuralEffect& e) {
    return alternating_over_arcs(w.g, e.lambda, [&](int a, int b) { return shared_senders(w.g, a, b); });
}

template <typename G>
double atu_stat(const Whole<G>& w, const StructuralEffect& e) {
    return alternating_over_arcs(w.g, e.lambda, [&](int a, int b) { return shared_receivers(w.g, a, b); });
}

template <typename G>
double a2pt_stat(const Whole<G>& w, const StructuralEffect& e) {
    return alternating_over_pairs(w.g, e.lambda, PairCount::TwoPaths);
}

template <typename G>
double a2pd_stat(const Whole<G>& w, const StructuralEffect& e) {
    return 0.5 * alternating_over_pairs(w.g, e.lambda, PairCount::SharedSenders);
}

template <typename G>
double a2pu_stat(const Whole<G>& w, const StructuralEffect& e) {
    return 0.5 * alternating_over_pairs(w.g, e.lambda, PairCount::SharedReceivers);
}

template <typename G>
struct StatRow {
    DEff effect;  // the effect of A; B's twin lies kBlockEffects further on
    double (*stat)(const Whole<G>&, const StructuralEffect&);
};

// The statistic of every structural effect of one network, in catalogue order.
template <typename G>
inline constexpr StatRow<G> kStats[] = {
    {DEff::ArcA, arc_stat<G>},
    {DEff::ReciprocityA, reciprocity_stat<G>},
    {DEff::InStar2A, in_star2_stat<G>},
    {DEff::OutStar2A, out_star2_stat<G>},
    {DEff::InStar3A, in_star3_stat<G>},
    {DEff::OutStar3A, out_star3_stat<G>},
    {DEff::MixedStar2A, mixed_star2_stat<G>},
    {DEff::T030A, t030_stat<G>},
    {DEff::C030A, c030_stat<G>},
    {DEff::SinkA, sink_stat<G>},
    {DEff::SourceA, source_stat<G>},
    {DEff::IsoA, isolate_stat<G>},
    {DEff::AinSA, ain_star_stat<G>},
    {DEff::AoutSA, aout_star_stat<G>},
    {DEff::AinAoutSA, ain_aout_star_stat<G>},
    {DEff::Ain1outSA, ain_1out_star_stat<G>},
    {DEff::OneinAoutSA, one_in_aout_star_stat<G>},
    {DEff::ATTA, att_stat<G>},
    {DEff::ATCA, atc_stat<G>},
    {DEff::ATDA, atd_stat<G>},
    {DEff::ATUA, atu_stat<G>},
    {DEff::A2PTA, a2pt_stat<G>},
    {DEff::A2PDA, a2pd_stat<G>},
    {DEff::A2PUA, a2pu_stat<G>},
};

// Every row names the effect at its own place.
template <typename Rows>
constexpr bool rows_follow_the_catalogue(const Rows& rows, DEff first, int count) {
    if (static_cast<int>(std::size(rows)) != count) return false;
    for (int k = 0; k < count; ++k)
        if (idx(rows[k].effect) != idx(first) + k) return false;
    return true;
}
static_assert(rows_follow_the_catalogue(kStats<Digraph>, DEff::ArcA, kBlockEffects));

template <typename G>
void structural_one(const Model& model, const G& g, std::vector<double>& stats, int base) {
    std::vector<int> mutual(static_cast<std::size_t>(g.n));
    for (int v = 0; v < g.n; ++v) mutual[static_cast<std::size_t>(v)] = row_mutual_degree(g, v);
    const Whole<G> w{g, model, mutual};
    for (const StatRow<G>& row : kStats<G>) {
        const StructuralEffect& e = model.structural[static_cast<std::size_t>(base + idx(row.effect))];
        if (e.slot != -1) stats[static_cast<std::size_t>(e.slot)] = row.stat(w, e);
    }
}

// Cross-network alternating k-triangle: over the arcs of `base`, λ (1 - w(count)) with the
// weights table and its cap.
template <typename G, typename L>
double cross_alternating(const Model& model, const StructuralEffect& e, const G& base, L&& count) {
    double total = 0.0;
    if (e.lambda > 1.0f) {
        for_each_arc_count(base, count, [&](int c) { total += 1.0 - weight(e, c, model.maxAltOrder); });
        return static_cast<double>(e.lambda) * total;
    }
    if (e.lambda == 1.0f) {
        for_each_arc_count(base, count, [&](int c) {
            if (c != 0) total += 1.0;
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


// f(u, v) for the dyads of one kind, in increasing u and then v: kind 0 the arcs u->v of
// both networks, 1 the arcs u->v of A with v->u in B, 2 the arcs u->v of B with v->u in A.
template <typename G, typename F>
void for_each_dyad_of(const G& A, const G& B, int kind, F&& f) {
    for (int u = 0; u < A.n; ++u) {
        auto visit = [&](int v) { f(u, v); };
        switch (kind) {
            case 0: row_for_each_common(out_row(A, u), out_row(B, u), visit); break;
            case 1: row_for_each_common(out_row(A, u), in_row(B, u), visit); break;
            default: row_for_each_common(out_row(B, u), in_row(A, u), visit); break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Structural cross-network statistics
//
// One function per effect, listed in catalogue order by the table below.

template <typename G>
struct WholeCross {
    const G& A;
    const G& B;
    const Model& model;
};

// O(n) row intersections unless stated.
template <typename G>
double arc_ab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    double s = 0.0;
    for (int u = 0; u < q.A.n; ++u) s += row_count_common(out_row(q.A, u), out_row(q.B, u));
    return s;
}

template <typename G>
double reciprocity_ab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    double s = 0.0;
    for (int u = 0; u < q.A.n; ++u) s += row_count_common(out_row(q.A, u), in_row(q.B, u));
    return s;
}

// Over the pairs tied both ways in g, the arcs of h between them.
template <typename G>
double mutual_in_other(const G& g, const G& h) {
    double s = 0.0;
    for (int u = 0; u < g.n; ++u) s += count_common3(out_row(g, u), in_row(g, u), out_row(h, u));
    return s;
}

template <typename G>
double reciprocity_aab_stat(const WholeCross<G>& q, const StructuralEffect&) { return mutual_in_other(q.A, q.B); }

template <typename G>
double reciprocity_abb_stat(const WholeCross<G>& q, const StructuralEffect&) { return mutual_in_other(q.B, q.A); }

template <typename G>
double reciprocity_aabb_stat(const WholeCross<G>& q, const StructuralEffect&) {
    int s = 0;
    for (int u = 0; u < q.A.n; ++u)
        s += count_common4(out_row(q.A, u), in_row(q.A, u), out_row(q.B, u), in_row(q.B, u));
    return s / 2;
}

template <typename G>
double in_star2_ab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    double s = 0.0;
    for (int v = 0; v < q.A.n; ++v)
        s += static_cast<double>(in_degree(q.A, v)) * in_degree(q.B, v) - row_count_common(in_row(q.A, v), in_row(q.B, v));
    return s;
}

template <typename G>
double out_star2_ab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    double s = 0.0;
    for (int v = 0; v < q.A.n; ++v)
        s += static_cast<double>(out_degree(q.A, v)) * out_degree(q.B, v) -
             row_count_common(out_row(q.A, v), out_row(q.B, v));
    return s;
}

// 3-stars with two arcs of `two` and one of `one`: for every arc of `one` at the centre v,
// the pairs of other `two` arcs at v. O(arcs of one).
template <typename G>
double three_in(const G& two, const G& one) {
    double s = 0.0;
    for (int v = 0; v < two.n; ++v)
        row_for_each(in_row(one, v), [&](int l) { s += digraph_binomial(in_degree(two, v) - (has_arc(two, l, v) ? 1 : 0), 2); });
    return s;
}

template <typename G>
double three_out(const G& two, const G& one) {
    double s = 0.0;
    for (int v = 0; v < two.n; ++v)
        row_for_each(out_row(one, v), [&](int l) { s += digraph_binomial(out_degree(two, v) - (has_arc(two, v, l) ? 1 : 0), 2); });
    return s;
}

template <typename G>
double in_star3_aab_stat(const WholeCross<G>& q, const StructuralEffect&) { return three_in(q.A, q.B); }

template <typename G>
double out_star3_aab_stat(const WholeCross<G>& q, const StructuralEffect&) { return three_out(q.A, q.B); }

template <typename G>
double in_star3_abb_stat(const WholeCross<G>& q, const StructuralEffect&) { return three_in(q.B, q.A); }

template <typename G>
double out_star3_abb_stat(const WholeCross<G>& q, const StructuralEffect&) { return three_out(q.B, q.A); }

// 2-paths u->v in `first`, v->w in `second`, w != u.
template <typename G>
double mixed(const G& first, const G& second) {
    double s = 0.0;
    for (int v = 0; v < first.n; ++v)
        s += static_cast<double>(in_degree(first, v)) * out_degree(second, v) -
             row_count_common(in_row(first, v), out_row(second, v));
    return s;
}

template <typename G>
double mixed_star2_ab_stat(const WholeCross<G>& q, const StructuralEffect&) { return mixed(q.A, q.B); }

template <typename G>
double mixed_star2_ba_stat(const WholeCross<G>& q, const StructuralEffect&) { return mixed(q.B, q.A); }

// Σ count(a, b) over the arcs a->b of base. O(arcs) reads of the 2-path counts.
template <typename G, typename L>
double over_arcs(const G& base, L&& count) {
    double s = 0.0;
    for_each_arc_count(base, count, [&](int c) { s += c; });
    return s;
}

template <typename G>
double taba_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.B, [&](int a, int b) { return two_paths(q.A, a, b); });
}

template <typename G>
double tabb_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.A, [&](int a, int b) { return shared_receivers(q.B, a, b); });
}

template <typename G>
double tbba_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.A, [&](int a, int b) { return shared_senders(q.B, a, b); });
}

template <typename G>
double tbab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.A, [&](int a, int b) { return two_paths(q.B, a, b); });
}

template <typename G>
double taab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.B, [&](int a, int b) { return shared_senders(q.A, a, b); });
}

template <typename G>
double tbaa_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.B, [&](int a, int b) { return shared_receivers(q.A, a, b); });
}

template <typename G>
double caab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.B, [&](int c, int a) { return two_paths(q.A, a, c); });
}

template <typename G>
double cbba_stat(const WholeCross<G>& q, const StructuralEffect&) {
    return over_arcs(q.A, [&](int c, int a) { return two_paths(q.B, a, c); });
}

template <typename G>
double isolate_ab_stat(const WholeCross<G>& q, const StructuralEffect&) {
    double s = 0.0;
    for (int v = 0; v < q.A.n; ++v)
        if (in_degree(q.A, v) == 0 && out_degree(q.A, v) == 0 && in_degree(q.B, v) == 0 && out_degree(q.B, v) == 0)
            s += 1.0;
    return s;
}

// The ABA effects: base arcs in B, 2-path counts from A.
template <typename G>
double att_aba_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.B, [&](int a, int b) { return two_paths(q.A, a, b); });
}

template <typename G>
double atc_aba_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.B, [&](int a, int b) { return two_paths(q.A, b, a); });
}

template <typename G>
double atd_aba_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.B, [&](int a, int b) { return shared_senders(q.A, a, b); });
}

template <typename G>
double atu_aba_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.B, [&](int a, int b) { return shared_receivers(q.A, a, b); });
}

// The BAB effects: base arcs in A, 2-path counts from B.
template <typename G>
double att_bab_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.A, [&](int a, int b) { return two_paths(q.B, a, b); });
}

template <typename G>
double atc_bab_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.A, [&](int a, int b) { return two_paths(q.B, b, a); });
}

template <typename G>
double atd_bab_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.A, [&](int a, int b) { return shared_senders(q.B, a, b); });
}

template <typename G>
double atu_bab_stat(const WholeCross<G>& q, const StructuralEffect& e) {
    return cross_alternating(q.model, e, q.A, [&](int a, int b) { return shared_receivers(q.B, a, b); });
}

template <typename G>
struct CrossStatRow {
    DEff effect;
    double (*stat)(const WholeCross<G>&, const StructuralEffect&);
};

// The statistic of every cross-network structural effect, in catalogue order.
template <typename G>
inline constexpr CrossStatRow<G> kCrossStats[] = {
    {DEff::ArcAB, arc_ab_stat<G>},
    {DEff::ReciprocityAB, reciprocity_ab_stat<G>},
    {DEff::ReciprocityAAB, reciprocity_aab_stat<G>},
    {DEff::ReciprocityABB, reciprocity_abb_stat<G>},
    {DEff::ReciprocityAABB, reciprocity_aabb_stat<G>},
    {DEff::InStar2AB, in_star2_ab_stat<G>},
    {DEff::OutStar2AB, out_star2_ab_stat<G>},
    {DEff::InStar3AAB, in_star3_aab_stat<G>},
    {DEff::OutStar3AAB, out_star3_aab_stat<G>},
    {DEff::InStar3ABB, in_star3_abb_stat<G>},
    {DEff::OutStar3ABB, out_star3_abb_stat<G>},
    {DEff::MixedStar2AB, mixed_star2_ab_stat<G>},
    {DEff::MixedStar2BA, mixed_star2_ba_stat<G>},
    {DEff::TABA, taba_stat<G>},
    {DEff::TABB, tabb_stat<G>},
    {DEff::TBBA, tbba_stat<G>},
    {DEff::TBAB, tbab_stat<G>},
    {DEff::TAAB, taab_stat<G>},
    {DEff::TBAA, tbaa_stat<G>},
    {DEff::CAAB, caab_stat<G>},
    {DEff::CBBA, cbba_stat<G>},
    {DEff::IsoAB, isolate_ab_stat<G>},
    {DEff::ATTABA, att_aba_stat<G>},
    {DEff::ATCABA, atc_aba_stat<G>},
    {DEff::ATDABA, atd_aba_stat<G>},
    {DEff::ATUABA, atu_aba_stat<G>},
    {DEff::ATTBAB, att_bab_stat<G>},
    {DEff::ATCBAB, atc_bab_stat<G>},
    {DEff::ATDBAB, atd_bab_stat<G>},
    {DEff::ATUBAB, atu_bab_stat<G>},
};
static_assert(rows_follow_the_catalogue(kCrossStats<Digraph>, DEff::ArcAB, idx(DEff::Count) - idx(DEff::ArcAB)));

template <typename G>
void cross_structural(const StatContext& ctx, const G& A, const G& B, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const WholeCross<G> q{A, B, model};
    for (const CrossStatRow<G>& row : kCrossStats<G>) {
        const StructuralEffect& e = model[row.effect];
        if (e.slot != -1) cross[static_cast<std::size_t>(e.slot)] = row.stat(q, e);
    }
}

template <typename G>
void binary_attribute(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
                      std::vector<double>& statsB, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.binaryAttributes;
    const std::vector<ActorAttributes>& actors = ctx.data.table.actors;
    const int n = A.n;
    auto z = [&](int v, int a) { return actors[v].binary[a]; };

    auto one = [&](const G& g, std::vector<double>& stats, int firstFamily, int start) {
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
                        if (z(v, a) == 1) s += out_degree(g, v);
                    break;
                case 2:  // Receiver
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1) s += in_degree(g, v);
                    break;
                case 3:  // T2u11: mutual dyads with both ends 1
                case 4:  // T1u11: mutual dyads with at least one end 1
                    for_each_arc(g, [&](int u, int v) {
                        if (u < v && has_arc(g, v, u)) {
                            const bool zu = z(u, a) == 1, zv = z(v, a) == 1;
                            if (family == 3 ? (zu && zv) : (zu || zv)) s += 1.0;
                        }
                    });
                    break;
                case 5:  // T1au14: in-2-stars centred on the attribute
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1) s += digraph_binomial(in_degree(g, v), 2);
                    break;
                case 6:  // T1au13: 2-paths through the attribute
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1)
                            s += static_cast<double>(in_degree(g, v)) * out_degree(g, v) - row_mutual_degree(g, v);
                    break;
                case 7:  // T1au12: out-2-stars centred on the attribute
                    for (int v = 0; v < n; ++v)
                        if (z(v, a) == 1) s += digraph_binomial(out_degree(g, v), 2);
                    break;
            }
            stats[p] = s;
        });
    };
    one(A, statsA, idx(DFam::InteractionA), counts.A.s);
    one(B, statsB, idx(DFam::InteractionB), counts.B.s);

    int pos = counts.AB.s;
    for_each_included(model, idx(DFam::SenderAB), idx(DFam::MrbmAB), count, pos, [&](int family, int a, int p) {
        double s = 0.0;
        // Only the dyads of the kind the family counts: both (u->v in A and B), exchangeAB
        // (u->v in A, v->u in B) or exchangeBA (u->v in B, v->u in A).
        const int kind = family == 0 || family == 1 || family == 4 ? 0 : family == 3 ? 2 : 1;
        for_each_dyad_of(A, B, kind, [&](int u, int v) {
            switch (family) {
                case 0: if (z(u, a) == 1) s += 1.0; break;                  // Sender-AB
                case 1: if (z(v, a) == 1) s += 1.0; break;                  // Receiver-AB
                case 2: s += z(u, a); break;                                // Exchange-AB
                case 3: s += z(u, a); break;                                // Exchange-BA
                case 4: if (z(u, a) == 1 && z(v, a) == 1) s += 1.0; break;  // mrb
                case 5: if (z(u, a) == 1 && z(v, a) == 1) s += 1.0; break;  // mrbm
            }
        });
        cross[p] = s;
    });
}

template <typename G>
void continuous_attribute(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
                          std::vector<double>& statsB, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.continuousAttributes;
    const AttributeData& data = ctx.data;
    const std::vector<ActorAttributes>& actors = data.table.actors;
    auto x = [&](int v, int a) { return actors[v].continuous[a]; };
    auto present = [&](int v, int a) { return missing(x(v, a)) ? 0.0f : x(v, a); };

    auto one = [&](const G& g, std::vector<double>& stats, int firstFamily, int start) {
        int pos = start;
        for_each_included(model, firstFamily, firstFamily + 7, count, pos, [&](int family, int a, int p) {
            double& s = stats[p];
            s = 0.0;
            if (family < 5) {
                for_each_arc(g, [&](int u, int v) {
                    switch (family) {
                        case 0: add_single(s, present(u, a)); break;                         // Sender
                        case 1: add_single(s, present(v, a)); break;                         // Receiver
                        case 2: add_single(s, continuous_sum(data, a, u, v)); break;         // Single Sum
                        case 3: add_single(s, continuous_difference(data, a, u, v)); break;  // Single Difference
                        case 4: add_single(s, continuous_product(data, a, u, v)); break;     // Single Product
                    }
                });
            } else {
                for_each_arc(g, [&](int u, int v) {
                    if (u > v || !has_arc(g, v, u)) return;
                    add_single(s, family == 5   ? continuous_sum(data, a, u, v)
                                  : family == 6 ? continuous_difference(data, a, u, v)
                                                : continuous_product(data, a, u, v));
                });
            }
        });
    };
    one(A, statsA, idx(DFam::SenderContA), counts.A.s + counts.A.b);
    one(B, statsB, idx(DFam::SenderContB), counts.B.s + counts.B.b);

    int pos = counts.AB.s + counts.AB.b;
    for_each_included(model, idx(DFam::MsenderAB), idx(DFam::MdiffmAB), count, pos, [&](int family, int a, int p) {
        double& s = cross[p];
        s = 0.0;
        const int kind = family < 4 ? 0 : family == 5 ? 2 : 1;
        for_each_dyad_of(A, B, kind, [&](int u, int v) {
            switch (family) {
                // The sender, receiver and exchange terms skip the missing value as the
                // single-network sender and receiver terms do.
                case 0: add_single(s, present(u, a)); break;                         // msender
                case 1: add_single(s, present(v, a)); break;                         // mreceiver
                case 2: add_single(s, continuous_sum(data, a, u, v)); break;         // msum
                case 3: add_single(s, continuous_difference(data, a, u, v)); break;  // mdiff
                case 4: add_single(s, present(u, a)); break;                         // mExchangeAB
                case 5: add_single(s, present(u, a)); break;                         // mExchangeBA
                case 6: add_single(s, continuous_sum(data, a, u, v)); break;         // msumm
                case 7: add_single(s, continuous_difference(data, a, u, v)); break;  // mdiffm
            }
        });
    });
}

template <typename G>
void categorical_attribute(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
                           std::vector<double>& statsB, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.categoricalAttributes;
    const std::vector<ActorAttributes>& actors = ctx.data.table.actors;
    auto same = [&](int u, int v, int a) { return actors[u].categorical[a] == actors[v].categorical[a]; };

    auto one = [&](const G& g, std::vector<double>& stats, int firstFamily, int start) {
        int pos = start;
        for_each_included(model, firstFamily, firstFamily + 3, count, pos, [&](int family, int a, int p) {
            double s = 0.0;
            for_each_arc(g, [&](int u, int v) {
                const bool match = same(u, v, a);
                switch (family) {
                    case 0: if (match) s += 1.0; break;   // Matching Arc
                    case 1: if (!match) s += 1.0; break;  // Mismatching Arc
                    case 2: if (u < v && has_arc(g, v, u) && match) s += 1.0; break;   // Matching Reciprocity
                    case 3: if (u < v && has_arc(g, v, u) && !match) s += 1.0; break;  // Mismatching Reciprocity
                }
            });
            stats[p] = s;
        });
    };
    one(A, statsA, idx(DFam::MatchingArcA), counts.A.s + counts.A.b + counts.A.c);
    one(B, statsB, idx(DFam::MatchingArcB), counts.B.s + counts.B.b + counts.B.c);

    int pos = counts.AB.s + counts.AB.b + counts.AB.c;
    for_each_included(model, idx(DFam::MatchingArcAB), idx(DFam::MismatchingReciprocityAB), count, pos,
                      [&](int family, int a, int p) {
                          double s = 0.0;
                          // Families 0 and 1 over the dyads of both networks, 2 and 3 over
                          // the exchanges u->v in A, v->u in B.
                          for_each_dyad_of(A, B, family < 2 ? 0 : 1, [&](int u, int v) {
                              if (same(u, v, a) == (family % 2 == 0)) s += 1.0;
                          });
                          cross[p] = s;
                      });
}

template <typename G>
void covariate(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
               std::vector<double>& statsB, std::vector<double>& cross) {
    const Model& model = ctx.model;
    const ModelCounts& counts = ctx.counts();
    const int count = counts.covariateNetworks;
    const std::vector<CovariateNetwork>& covariates = ctx.data.covariates;

    auto one = [&](const G& g, std::vector<double>& stats, int family, int start) {
        int pos = start;
        for_each_included(model, family, family, count, pos, [&](int, int c, int p) {
            double& s = stats[p];
            s = 0.0;
            const Matrix<float>& X = covariates[c].values;
            for_each_arc(g, [&](int u, int v) { add_single(s, X[u][v]); });
        });
    };
    one(A, statsA, idx(DFam::CovariateArcA), counts.A.s + counts.A.b + counts.A.c + counts.A.k);
    one(B, statsB, idx(DFam::CovariateArcB), counts.B.s + counts.B.b + counts.B.c + counts.B.k);

    int pos = counts.AB.s + counts.AB.b + counts.AB.c + counts.AB.k;
    for_each_included(model, idx(DFam::CovariateArcAB), idx(DFam::CovariateArcAB), count, pos, [&](int, int c, int p) {
        double& s = cross[p];
        s = 0.0;
        const Matrix<float>& X = covariates[c].values;
        for_each_dyad_of(A, B, 0, [&](int u, int v) { add_single(s, X[u][v]); });
    });
}


template <typename G>
void stats_all(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
               std::vector<double>& statsB, std::vector<double>& cross) {
    const ModelCounts& counts = ctx.counts();
    if (static_cast<int>(statsA.size()) < counts.nA()) statsA.resize(counts.nA(), 0.0);
    if (static_cast<int>(statsB.size()) < counts.nB()) statsB.resize(counts.nB(), 0.0);
    if (static_cast<int>(cross.size()) < counts.nAB()) cross.resize(counts.nAB(), 0.0);
    structural_one(ctx.model, A, statsA, 0);
    structural_one(ctx.model, B, statsB, kBlockEffects);
    cross_structural(ctx, A, B, cross);
    if (counts.binaryAttributes > 0) binary_attribute(ctx, A, statsA, B, statsB, cross);
    if (counts.continuousAttributes > 0) continuous_attribute(ctx, A, statsA, B, statsB, cross);
    if (counts.categoricalAttributes > 0) categorical_attribute(ctx, A, statsA, B, statsB, cross);
    if (counts.covariateNetworks > 0) covariate(ctx, A, statsA, B, statsB, cross);
}

}  // namespace

template <typename G>
void digraph_structural_stats(const StatContext& ctx, G& A, G& B) {
    structural_one(ctx.model, A, A.stats, 0);
    structural_one(ctx.model, B, B.stats, kBlockEffects);
}

template <typename G>
void digraph_cross_structural_stats(const StatContext& ctx, const G& A, const G& B, std::vector<double>& cross) {
    cross_structural(ctx, A, B, cross);
}

template <typename G>
void digraph_binary_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    binary_attribute(ctx, A, A.stats, B, B.stats, cross);
}

template <typename G>
void digraph_continuous_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    continuous_attribute(ctx, A, A.stats, B, B.stats, cross);
}

template <typename G>
void digraph_categorical_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    categorical_attribute(ctx, A, A.stats, B, B.stats, cross);
}

template <typename G>
void digraph_covariate_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    covariate(ctx, A, A.stats, B, B.stats, cross);
}

template <typename G>
void digraph_stats_all(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    stats_all(ctx, A, A.stats, B, B.stats, cross);
}

template void digraph_structural_stats<Digraph>(const StatContext&, Digraph&, Digraph&);
template void digraph_cross_structural_stats<Digraph>(const StatContext&, const Digraph&, const Digraph&, std::vector<double>&);
template void digraph_binary_attribute_stats<Digraph>(const StatContext&, Digraph&, Digraph&, std::vector<double>&);
template void digraph_continuous_attribute_stats<Digraph>(const StatContext&, Digraph&, Digraph&, std::vector<double>&);
template void digraph_categorical_attribute_stats<Digraph>(const StatContext&, Digraph&, Digraph&, std::vector<double>&);
template void digraph_covariate_stats<Digraph>(const StatContext&, Digraph&, Digraph&, std::vector<double>&);
template void digraph_stats_all<Digraph>(const StatContext&, Digraph&, Digraph&, std::vector<double>&);
template void digraph_structural_stats<SparseDigraph>(const StatContext&, SparseDigraph&, SparseDigraph&);
template void digraph_cross_structural_stats<SparseDigraph>(const StatContext&, const SparseDigraph&, const SparseDigraph&, std::vector<double>&);
template void digraph_binary_attribute_stats<SparseDigraph>(const StatContext&, SparseDigraph&, SparseDigraph&, std::vector<double>&);
template void digraph_continuous_attribute_stats<SparseDigraph>(const StatContext&, SparseDigraph&, SparseDigraph&, std::vector<double>&);
template void digraph_categorical_attribute_stats<SparseDigraph>(const StatContext&, SparseDigraph&, SparseDigraph&, std::vector<double>&);
template void digraph_covariate_stats<SparseDigraph>(const StatContext&, SparseDigraph&, SparseDigraph&, std::vector<double>&);
template void digraph_stats_all<SparseDigraph>(const StatContext&, SparseDigraph&, SparseDigraph&, std::vector<double>&);

void digraph_stats_all(const StatContext& ctx, const SparseDigraph& A, const SparseDigraph& B,
                       std::vector<double>& statsA, std::vector<double>& statsB, std::vector<double>& cross) {
    stats_all(ctx, A, statsA, B, statsB, cross);
}
