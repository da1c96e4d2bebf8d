#include "changestats/graph_change_stats.h"

#include <span>
#include <type_traits>

#include "changestats/graph_terms.h"
#include "network/network_access.h"

namespace {

using Term = GraphBinaryTerm;

// Writes the changes and keeps the weighted sum in the order of writing. A section that
// writes many changes works on a copy of its own, whose running sum stays in a register:
// the caller's writer lies in memory, and a store into the change vector, which the
// compiler cannot tell apart from it, made every write wait for the sum to be stored and
// read back.
struct ChangeWriter {
    double* change;
    const double* params;
    double sum = 0.0;
    void put(int p, double value) {
        change[p] = value;
        sum += params[p] * value;
    }
};

// The proposal as every section sees it: x is the toggled network without {i, j}, y the
// other one, c 1 when x's shared partners still count the removed edge.
template <typename Net>
struct Proposal {
    const Net& x;
    const Net& y;
    int i;
    int j;
    int c;
    int maxAlt;
};

// Calls f(k) for every k with a bit set in (a1 & b1) | (a2 & b2), in increasing order.
template <typename F>
inline void for_each_either_pair(const std::uint64_t* a1, const std::uint64_t* b1, const std::uint64_t* a2,
                                 const std::uint64_t* b2, int words, F&& f) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t bits = (a1[w] & b1[w]) | (a2[w] & b2[w]);
        while (bits != 0) {
            const int k = (w << 6) + std::countr_zero(bits);
            bits &= bits - 1;
            f(k);
        }
    }
}

// Calls f(k) for every common neighbour k of rows a and b, in increasing order.
template <typename F>
inline void for_each_common(const std::uint64_t* a, const std::uint64_t* b, int words, F&& f) {
    for (int w = 0; w < words; ++w) {
        std::uint64_t bits = a[w] & b[w];
        while (bits != 0) {
            const int k = (w << 6) + std::countr_zero(bits);
            bits &= bits - 1;
            f(k);
        }
    }
}

// The scans below over the rows of either form, in increasing order of k.

// f(k) for k in a & b.
template <typename F>
inline void common_scan(BitRow a, BitRow b, F&& f) { for_each_common(a.words, b.words, a.count, f); }
template <typename F>
inline void common_scan(std::span<const int> a, std::span<const int> b, F&& f) { sorted_for_each_common(a, b, f); }

// |a & b|.
inline int common_count(BitRow a, BitRow b) { return graph_count_common(a.words, b.words, a.count); }
inline int common_count(std::span<const int> a, std::span<const int> b) { return sorted_count_common(a, b); }

// f(k, inA, inB) for k in a | b.
template <typename F>
inline void union_scan(BitRow a, BitRow b, F&& f) {
    bit_for_each_union(a.words, b.words, a.count,
                       [&](int k) { f(k, bit_test(a.words, k), bit_test(b.words, k)); });
}
template <typename F>
inline void union_scan(std::span<const int> a, std::span<const int> b, F&& f) { sorted_for_each_union(a, b, f); }

// f(k, first, second) for k in (a1 & b1) | (a2 & b2).
template <typename F>
inline void either_scan(BitRow a1, BitRow b1, BitRow a2, BitRow b2, F&& f) {
    for_each_either_pair(a1.words, b1.words, a2.words, b2.words, a1.count, [&](int k) {
        f(k, bit_test(a1.words, k) && bit_test(b1.words, k), bit_test(a2.words, k) && bit_test(b2.words, k));
    });
}
template <typename F>
inline void either_scan(std::span<const int> a1, std::span<const int> b1, std::span<const int> a2,
                        std::span<const int> b2, F&& f) {
    sorted_for_each_either_common(a1, b1, a2, b2, f);
}

// ---------------------------------------------------------------------------------------
// Structural effects of the toggled network
//
// The shared-partner matrix is symmetric; the sums over k read the counts of {i,k} and
// {j,k} from rows i and j, which keeps one proposal's reads within two rows of the matrix.

// O(1).
double alternating_stars(const StructuralEffect& e, const auto& q) {
    const int di = degree(q.x, q.i);
    const int dj = degree(q.x, q.j);
    if (e.lambda > 1.0f) {
        return static_cast<double>(e.lambda) *
               (2.0 - graph_weight(di, e, q.maxAlt) - graph_weight(dj, e, q.maxAlt));
    }
    if (e.lambda == 1.0f) return static_cast<double>((di > 0) + (dj > 0));
    return 0.0;
}

// `shared` is L2(i,j). O(1) when it is 0 (there is no k to visit), else O(n/64 + common
// neighbours).
double alternating_triangles(const StructuralEffect& e, const auto& q, int shared) {
    const auto& g = q.x;
    const int i = q.i;
    const int j = q.j;
    const int c = q.c;
    if (e.lambda > 1.0f) {
        double value = static_cast<double>(e.lambda) * (1.0 - graph_weight(shared, e, q.maxAlt));
        if (shared == 0) return value;
        common_scan(neighbour_row(g, i), neighbour_row(g, j), [&](int k) {
            value += graph_weight(shared_partners(g, j, k) - c, e, q.maxAlt) +
                     graph_weight(shared_partners(g, i, k) - c, e, q.maxAlt);
        });
        return value;
    }
    if (e.lambda == 1.0f) {
        if (shared == 0) return 0.0;
        int count = 1;
        common_scan(neighbour_row(g, i), neighbour_row(g, j), [&](int k) {
            count += (shared_partners(g, i, k) == c) + (shared_partners(g, j, k) == c);
        });
        return count;
    }
    return 0.0;
}

// O(n/64 + deg(i) + deg(j)).
double alternating_two_paths(const StructuralEffect& e, const auto& q) {
    const auto& g = q.x;
    const int i = q.i;
    const int j = q.j;
    const int c = q.c;
    const auto ri = neighbour_row(g, i);
    const auto rj = neighbour_row(g, j);
    if (e.lambda > 1.0f) {
        double value = 0.0;
        union_scan(ri, rj, [&](int k, bool inI, bool inJ) {
            const double viaJ = inJ ? graph_weight(shared_partners(g, i, k) - c, e, q.maxAlt) : 0.0;
            const double viaI = inI ? graph_weight(shared_partners(g, j, k) - c, e, q.maxAlt) : 0.0;
            value += viaJ + viaI;
        });
        return value;
    }
    if (e.lambda == 1.0f) {
        int count = 0;
        union_scan(ri, rj, [&](int k, bool inI, bool inJ) {
            count += (inJ && shared_partners(g, i, k) == c) + (inI && shared_partners(g, j, k) == c);
        });
        return count;
    }
    return 0.0;
}

// O(n/64 + deg(i) + deg(j)) when every effect is in the model.
template <typename Net>
void structural_changes(ChangeWriter& into, const Model& m, UEff first, int offset, const Proposal<Net>& q) {
    ChangeWriter out = into;
    const StructuralEffect* e = &m.structural[idx(first)];
    const auto& g = q.x;
    const int di = degree(g, q.i);
    const int dj = degree(g, q.j);
    // L2(i,j), the number of common neighbours (it never counts the edge {i,j} itself),
    // counted from the two rows rather than read from the n x n shared-partner matrix: on a
    // large network that read is a cache miss in nearly every proposal. O(n/64).
    const int shared = e[3].slot >= 0 || e[6].slot >= 0 ? common_count(neighbour_row(g, q.i), neighbour_row(g, q.j)) : 0;
    if (e[0].slot >= 0) out.put(offset + e[0].slot, 1.0);
    if (e[1].slot >= 0) out.put(offset + e[1].slot, static_cast<double>(di + dj));
    if (e[2].slot >= 0) out.put(offset + e[2].slot, graph_binomial(di, 2) + graph_binomial(dj, 2));
    if (e[3].slot >= 0) out.put(offset + e[3].slot, static_cast<double>(shared));
    if (e[4].slot >= 0) out.put(offset + e[4].slot, -static_cast<double>((di == 0) + (dj == 0)));
    if (e[5].slot >= 0) out.put(offset + e[5].slot, alternating_stars(e[5], q));
    if (e[6].slot >= 0) out.put(offset + e[6].slot, alternating_triangles(e[6], q, shared));
    if (e[7].slot >= 0) out.put(offset + e[7].slot, alternating_two_paths(e[7], q));
    into = out;
}

// ---------------------------------------------------------------------------------------
// Attribute and covariate families of the toggled network
//
// The binary terms are integers; they are added up in double precision, which is exact for
// any sum below 2^53 and cannot overflow whatever integers an attribute file holds.

// O(n/64 + deg(i) + deg(j)).
template <typename Net>
double binary_change(Term term, const Net& g, const AttributeTable& t, int a, int i, int j) {
    auto av = [&](int v) { return static_cast<double>(t.actors[v].binary[a]); };
    const double ai = av(i);
    const double aj = av(j);
    const auto ri = neighbour_row(g, i);
    const auto rj = neighbour_row(g, j);
    double sum = 0.0;
    switch (term) {
        case Term::T3u:
            if (ai == 0 || aj == 0) return 0.0;
            common_scan(ri, rj, [&](int k) { sum += av(k) != 0; });
            return sum;
        case Term::T2u:
            common_scan(ri, rj, [&](int k) { sum += (ai + aj) * av(k) + ai * aj; });
            return sum;
        case Term::T1u:
            common_scan(ri, rj, [&](int k) { sum += ai + aj + av(k); });
            return sum;
        case Term::O3u:
            if (ai == 0 || aj == 0) return 0.0;
            union_scan(ri, rj, [&](int k, bool inI, bool inJ) {
                if (av(k) != 0) sum += static_cast<int>(inI) + static_cast<int>(inJ);
            });
            return sum;
        case Term::O2au:
            union_scan(ri, rj, [&](int k, bool inI, bool inJ) {
                const double yi = inI;
                const double yj = inJ;
                sum += (yj + yi) * ai * aj + yj * av(k) * aj + yi * ai * av(k);
            });
            return sum;
        case Term::O2b:
            union_scan(ri, rj, [&](int k, bool inI, bool inJ) {
                sum += (static_cast<int>(inJ) * ai + static_cast<int>(inI) * aj) * av(k);
            });
            return sum;
        case Term::O1au:
            return degree(g, j) * aj + degree(g, i) * ai;
        case Term::O1bu:
            union_scan(ri, rj, [&](int k, bool inI, bool inJ) {
                sum += static_cast<int>(inI) * (aj + av(k)) + static_cast<int>(inJ) * (ai + av(k));
            });
            return sum;
        case Term::Interaction: return ai * aj;
        case Term::Activity: return ai + aj;
    }
    return sum;
}

// Dyadic matrices are read at (min, max), the entry the whole-network sums read, so that
// an asymmetric covariate matrix gives changes that add up to the recounted statistic.
// O(1).
inline float dyad_value(const Matrix<float>& x, int i, int j) { return i < j ? x[i][j] : x[j][i]; }

// Continuous family f (0 sum, 1 difference, 2 product) of attribute a at {i, j}; the values
// are symmetric, so the order of i and j does not matter. O(1).
inline float continuous_dyad(const AttributeData& d, int f, int a, int i, int j) {
    const float xi = d.table.actors[i].continuous[a];
    const float xj = d.table.actors[j].continuous[a];
    return f == 0 ? continuous_sum(xi, xj) : f == 1 ? continuous_difference(xi, xj) : continuous_product(xi, xj);
}

// Family by family, attribute by attribute, from position `start`. O(families x
// attributes) tests plus the cost of `value` for each pair in the model.
template <std::size_t N, typename Value>
void put_families(ChangeWriter& out, const Model& m, const std::array<UFam, N>& families, int count, int start,
                  Value&& value) {
    int p = start;
    for (std::size_t f = 0; f < N; ++f) {
        const FamilyEffect& family = m[families[f]];
        for (int a = 0; a < count; ++a) {
            if (family.in(a)) out.put(p++, value(static_cast<int>(f), a));
        }
    }
}

struct BlockFamilies {
    const std::array<UFam, 10>& binary;
    const std::array<UFam, 3>& continuous;
    const std::array<UFam, 2>& categorical;
    UFam covariate;
};

// O((n/64 + deg(i) + deg(j)) per binary pair in the model, O(1) per other pair.
template <typename Net>
[[gnu::always_inline]] inline void attribute_changes(ChangeWriter& out, const StatContext& ctx, const BlockFamilies& fam, int offset,
                       const BlockCounts& bc, const Proposal<Net>& q) {
    const Model& m = ctx.model;
    const AttributeData& d = ctx.data;
    const ModelCounts& counts = ctx.counts();
    const GraphGroupStarts starts = graph_group_starts(bc);
    const int i = q.i;
    const int j = q.j;
    if (bc.b > 0) {
        put_families(out, m, fam.binary, counts.binaryAttributes, offset + starts.binary, [&](int f, int a) {
            return binary_change(static_cast<Term>(f), q.x, d.table, a, i, j);
        });
    }
    if (bc.c > 0) {
        put_families(out, m, fam.continuous, counts.continuousAttributes, offset + starts.continuous,
                     [&](int f, int a) { return static_cast<double>(continuous_dyad(d, f, a, i, j)); });
    }
    if (bc.k > 0) {
        put_families(out, m, fam.categorical, counts.categoricalAttributes, offset + starts.categorical,
                     [&](int f, int a) {
                         const bool same = d.table.actors[i].categorical[a] == d.table.actors[j].categorical[a];
                         return static_cast<double>(f == 0 ? same : !same);
                     });
    }
    if (bc.v > 0) {
        const std::array<UFam, 1> covariate = {fam.covariate};
        put_families(out, m, covariate, counts.covariateNetworks, offset + starts.covariate, [&](int, int a) {
            return static_cast<double>(dyad_value(d.covariates[a].values, i, j));
        });
    }
}

// ---------------------------------------------------------------------------------------
// Cross-network effects

// Sum over k of yOne(i,k) x (dTwo(i) - yTwo(i,k)) + the same for j: the 3-stars centred on
// i or j made of the new edge of `two` (the toggled network), another edge of `two` and an
// edge of `one` to an actor other than i and j. O(n/64).
template <typename Net>
double mixed_three_star_change(const Net& two, const Net& one, int i, int j) {
    const int yOne = has_edge(one, i, j) ? 1 : 0;
    auto centre = [&](int v) {
        // k runs over the neighbours of v in `one` other than the other end; neither network
        // ties v to itself and `two` does not hold {i, j}.
        const long long ties = degree(one, v) - yOne;
        return static_cast<long long>(degree(two, v)) * ties - common_count(neighbour_row(one, v), neighbour_row(two, v));
    };
    return static_cast<double>(centre(i) + centre(j));
}

// Mixed 2-paths from i to j: the sum over k of yA(i,k) yB(j,k) + yB(i,k) yA(j,k). O(n/64).
template <typename Net>
double mixed_two_paths(const Net& A, const Net& B, int i, int j) {
    return common_count(neighbour_row(A, i), neighbour_row(B, j)) + common_count(neighbour_row(B, i), neighbour_row(A, j));
}

// The alternating triangle with base in the untoggled network y, on a new edge of y:
// lambda (1 - w(L2x(i,j))), where x is the 2-path network. O(1).
template <typename Net>
double cross_base_change(const StructuralEffect& e, const Net& paths, const Proposal<Net>& q) {
    const int shared = shared_partners(paths, q.i, q.j);
    if (e.lambda > 1.0f) return static_cast<double>(e.lambda) * (1.0 - graph_weight(shared, e, q.maxAlt));
    if (e.lambda == 1.0f) return shared != 0;
    return 0.0;
}

// The alternating triangle with its 2-paths in the toggled network x and base in y: the new
// edge lengthens the 2-paths i-j-k (k tied to i in y) and j-i-k (k tied to j in y).
// O(n/64 + terms).
template <typename Net>
double cross_path_change(const StructuralEffect& e, const Proposal<Net>& q) {
    const auto& x = q.x;
    const auto& y = q.y;
    const int i = q.i;
    const int j = q.j;
    const int c = q.c;
    const auto xi = neighbour_row(x, i);
    const auto xj = neighbour_row(x, j);
    const auto yi = neighbour_row(y, i);
    const auto yj = neighbour_row(y, j);
    if (e.lambda > 1.0f) {
        double value = 0.0;
        either_scan(yi, xj, xi, yj, [&](int k, bool viaI, bool viaJ) {
            const double first = viaI ? graph_weight(shared_partners(x, i, k) - c, e, q.maxAlt) : 0.0;
            const double second = viaJ ? graph_weight(shared_partners(x, j, k) - c, e, q.maxAlt) : 0.0;
            value += first + second;
        });
        return value;
    }
    if (e.lambda == 1.0f) {
        int count = 0;
        either_scan(yi, xj, xi, yj, [&](int k, bool viaI, bool viaJ) {
            count += (viaI && shared_partners(x, i, k) == c) + (viaJ && shared_partners(x, j, k) == c);
        });
        return count;
    }
    return 0.0;
}

// O(n/64 + deg(i) + deg(j)) when every cross-network effect is in the model.
template <typename Net>
void cross_changes(ChangeWriter& into, const StatContext& ctx, const Net& A, const Net& B, bool onA,
                   int offset, const Proposal<Net>& q) {
    ChangeWriter out = into;
    const Model& m = ctx.model;
    const BlockCounts& bc = ctx.counts().AB;
    const auto& y = q.y;
    const int i = q.i;
    const int j = q.j;
    const int yY = has_edge(y, i, j) ? 1 : 0;

    if (bc.s > 0) {
        auto slot = [&](UEff e) { return m[e].slot; };
        if (slot(UEff::EdgeAB) >= 0) out.put(offset + slot(UEff::EdgeAB), yY);
        if (slot(UEff::Star2AB) >= 0) {
            out.put(offset + slot(UEff::Star2AB), static_cast<double>(degree(y, i) + degree(y, j) - 2 * yY));
        }
        // New ties of y's neighbours of i and j as third arms, when y is the one-tie network
        // (counted only where an effect reads it: a model of EdgeAB alone reads nothing of y
        // but the tie).
        auto pairsOfY = [&] {
            return static_cast<double>(graph_pairs(degree(y, i) - yY) + graph_pairs(degree(y, j) - yY));
        };
        if (slot(UEff::Star3AAB) >= 0) {
            out.put(offset + slot(UEff::Star3AAB), onA ? mixed_three_star_change(A, B, i, j) : pairsOfY());
        }
        if (slot(UEff::Star3ABB) >= 0) {
            out.put(offset + slot(UEff::Star3ABB), onA ? pairsOfY() : mixed_three_star_change(B, A, i, j));
        }
        if (slot(UEff::TriangleAAB) >= 0) {
            out.put(offset + slot(UEff::TriangleAAB),
                    onA ? mixed_two_paths(A, B, i, j) : static_cast<double>(shared_partners(A, i, j)));
        }
        if (slot(UEff::TriangleABB) >= 0) {
            out.put(offset + slot(UEff::TriangleABB),
                    onA ? static_cast<double>(shared_partners(B, i, j)) : mixed_two_paths(A, B, i, j));
        }
        if (slot(UEff::IsolatesAB) >= 0) {
            const int isolated = (degree(A, i) == 0 && degree(B, i) == 0) + (degree(A, j) == 0 && degree(B, j) == 0);
            out.put(offset + slot(UEff::IsolatesAB), -static_cast<double>(isolated));
        }
        if (slot(UEff::ATABA) >= 0) {
            const StructuralEffect& e = m[UEff::ATABA];
            out.put(offset + slot(UEff::ATABA), onA ? cross_path_change(e, q) : cross_base_change(e, A, q));
        }
        if (slot(UEff::ATBAB) >= 0) {
            const StructuralEffect& e = m[UEff::ATBAB];
            out.put(offset + slot(UEff::ATBAB), onA ? cross_base_change(e, B, q) : cross_path_change(e, q));
        }
    }

    // The cross families count multiplex dyads: 0 unless y already holds {i, j}.
    const AttributeData& d = ctx.data;
    const ModelCounts& counts = ctx.counts();
    const GraphGroupStarts starts = graph_group_starts(bc);
    if (bc.b > 0) {
        constexpr std::array<UFam, 2> families = {UFam::InteractionAB, UFam::ActivityAB};
        put_families(out, m, families, counts.binaryAttributes, offset + starts.binary, [&](int f, int a) {
            if (!yY) return 0.0;
            const int ai = d.table.actors[i].binary[a];
            const int aj = d.table.actors[j].binary[a];
            return f == 0 ? static_cast<double>(ai == 1 && aj == 1) : static_cast<double>(ai) + aj;
        });
    }
    if (bc.c > 0) {
        constexpr std::array<UFam, 2> families = {UFam::MsumnAB, UFam::MdiffnAB};
        put_families(out, m, families, counts.continuousAttributes, offset + starts.continuous, [&](int f, int a) {
            if (!yY) return 0.0;
            return static_cast<double>(continuous_dyad(d, f, a, i, j));
        });
    }
    if (bc.k > 0) {
        constexpr std::array<UFam, 2> families = {UFam::MsamecnAB, UFam::MdiffcnAB};
        put_families(out, m, families, counts.categoricalAttributes, offset + starts.categorical, [&](int f, int a) {
            if (!yY) return 0.0;
            const bool same = d.table.actors[i].categorical[a] == d.table.actors[j].categorical[a];
            return static_cast<double>(f == 0 ? same : !same);
        });
    }
    if (bc.v > 0) {
        constexpr std::array<UFam, 1> families = {UFam::CovariateEdgeAB};
        put_families(out, m, families, counts.covariateNetworks, offset + starts.covariate, [&](int, int a) {
            if (!yY) return 0.0;
            return static_cast<double>(dyad_value(d.covariates[a].values, i, j));
        });
    }
    into = out;
}

constexpr BlockFamilies kFamiliesA = {kGraphBinaryA, kGraphContinuousA, kGraphCategoricalA, UFam::CovariateEdgeA};
constexpr BlockFamilies kFamiliesB = {kGraphBinaryB, kGraphContinuousB, kGraphCategoricalB, UFam::CovariateEdgeB};

// Both forms: the same sums in the same order.
template <typename Net>
double change_stats(const StatContext& ctx, const Net& A, const Net& B, StatVector& change, const GraphToggle& toggle) {
    const ModelCounts& counts = ctx.counts();
    const bool onA = toggle.inA;
    // The dense shared-partner matrix still counts a just removed edge; the sparse counts do not.
    const int c = std::is_same_v<Net, Graph> && !toggle.adding ? 1 : 0;
    const Proposal<Net> q{onA ? A : B, onA ? B : A, toggle.i, toggle.j, c, ctx.model.maxAltOrder};
    ChangeWriter out{change.data(), ctx.params.data()};

    const Block block = onA ? Block::A : Block::B;
    const BlockCounts& bc = counts.block(block);
    const int offset = counts.offset(block);
    if (bc.s > 0) structural_changes(out, ctx.model, onA ? UEff::EdgeA : UEff::EdgeB, offset, q);
    if (bc.b + bc.c + bc.k + bc.v > 0) attribute_changes(out, ctx, onA ? kFamiliesA : kFamiliesB, offset, bc, q);
    if (counts.AB.size() > 0) cross_changes(out, ctx, A, B, onA, counts.offset(Block::AB), q);
    return out.sum;
}

}  // namespace

double graph_change_stats(const StatContext& ctx, const Graph& A, const Graph& B, StatVector& change,
                          const GraphToggle& toggle) {
    return change_stats(ctx, A, B, change, toggle);
}

double graph_change_stats(const StatContext& ctx, const SparseGraph& A, const SparseGraph& B, StatVector& change,
                          const GraphToggle& toggle) {
    return change_stats(ctx, A, B, change, toggle);
}
