#include "changestats/graph_stats.h"

#include <algorithm>
#include <span>
#include <string>

#include "changestats/graph_terms.h"
#include "core/console.h"
#include "network/network_access.h"
#include "core/parallel_rows.h"

namespace {

using Term = GraphBinaryTerm;

// Both forms are read through the accessors of network_access.h; every sum of terms that
// are not whole numbers runs in the same order on either form (edges u < v in increasing
// u and then v, actors in increasing order), so both give the same statistics bit for bit.

// Calls f(v) for every neighbour v of u with v > u, in increasing order.
template <typename F>
void for_each_later_neighbour(const Graph& g, int u, F&& f) {
    bit_for_each(g.row(u), g.rowWords, [&](int v) {
        if (v > u) f(v);
    });
}
template <typename F>
void for_each_later_neighbour(const SparseGraph& g, int u, F&& f) {
    const std::span<const int> list = neighbour_row(g, u);
    for (auto it = std::upper_bound(list.begin(), list.end(), u); it != list.end(); ++it) f(*it);
}

// Calls f(u, v) for every edge {u, v}, u < v, in increasing order of u and then v.
template <typename G, typename F>
void for_each_edge(const G& g, F&& f) {
    for (int u = 0; u < g.n; ++u) for_each_later_neighbour(g, u, [&](int v) { f(u, v); });
}

// Calls f(u, v) for every multiplex dyad {u, v} (an edge of both networks), u < v.
template <typename F>
void for_each_multiplex(const Graph& A, const Graph& B, F&& f) {
    for (int u = 0; u < A.n; ++u) {
        const std::uint64_t* a = A.row(u);
        const std::uint64_t* b = B.row(u);
        for (int w = 0; w < A.rowWords; ++w) {
            std::uint64_t bits = a[w] & b[w];
            while (bits != 0) {
                const int v = (w << 6) + std::countr_zero(bits);
                bits &= bits - 1;
                if (v > u) f(u, v);
            }
        }
    }
}

template <typename F>
void for_each_multiplex(const SparseGraph& A, const SparseGraph& B, F&& f) {
    for (int u = 0; u < A.n; ++u)
        sorted_for_each_common(neighbour_row(A, u), neighbour_row(B, u), [&](int v) {
            if (v > u) f(u, v);
        });
}

// Calls f(u, v, w) for every triangle u < v < w.
template <typename F>
void for_each_triangle(const SparseGraph& g, F&& f) {
    for_each_edge(g, [&](int u, int v) {
        sorted_for_each_common(neighbour_row(g, u), neighbour_row(g, v), [&](int w) {
            if (w > v) f(u, v, w);
        });
    });
}

// f(L2(u, v)) for the pairs u < v in increasing u and then v: every pair on the dense
// form, the pairs with a shared partner on the sparse one (the others add nothing to the
// alternating 2-path sums: 1 - w(0) = 0), counted there on several threads and handed to
// f in the same order.
template <typename F>
void for_each_partner_pair(const Graph& g, F&& f) {
    for (int u = 0; u < g.n; ++u)
        for (int v = u + 1; v < g.n; ++v) f(static_cast<int>(g.sharedPartners[u][v]));
}
template <typename F>
void for_each_partner_pair(const SparseGraph& g, F&& f) {
    struct Scratch {
        std::vector<int> count, touched;
    };
    parallel_rows_in_order<int>(
        g.n, [&] { return Scratch{std::vector<int>(static_cast<std::size_t>(g.n), 0), {}}; },
        [&](int u, std::vector<int>& out, Scratch& s) {
            for (int w : neighbour_row(g, u))
                for (int v : neighbour_row(g, w)) {
                    if (v <= u) continue;
                    if (s.count[v]++ == 0) s.touched.push_back(v);
                }
            std::sort(s.touched.begin(), s.touched.end());
            for (int v : s.touched) {
                out.push_back(s.count[v]);
                s.count[v] = 0;
            }
            s.touched.clear();
        },
        f);
}

// f(L2(u, v)) for the edges {u, v} of `base`, u < v, in increasing u and then v, the
// counts read from `partners` (on several threads for the sparse form).
template <typename F>
void for_each_edge_partners(const Graph& base, const Graph& partners, F&& f) {
    for_each_edge(base, [&](int u, int v) { f(static_cast<int>(partners.sharedPartners[u][v])); });
}
template <typename F>
void for_each_edge_partners(const SparseGraph& base, const SparseGraph& partners, F&& f) {
    parallel_rows_in_order<int>(
        base.n, [] { return 0; },
        [&](int u, std::vector<int>& out, int&) {
            for_each_later_neighbour(base, u, [&](int v) { out.push_back(shared_partners(partners, u, v)); });
        },
        f);
}

// Calls f(u, v, w) for every triangle u < v < w.
template <typename F>
void for_each_triangle(const Graph& g, F&& f) {
    for_each_edge(g, [&](int u, int v) {
        const std::uint64_t* ru = g.row(u);
        const std::uint64_t* rv = g.row(v);
        for (int word = v >> 6; word < g.rowWords; ++word) {
            std::uint64_t bits = ru[word] & rv[word];
            while (bits != 0) {
                const int w = (word << 6) + std::countr_zero(bits);
                bits &= bits - 1;
                if (w > v) f(u, v, w);
            }
        }
    });
}

// ---------------------------------------------------------------------------------------
// Structural effects of one network

template <typename G>
int isolates(const G& g) {
    int count = 0;
    for (int v = 0; v < g.n; ++v) count += degree(g, v) == 0;
    return count;
}

template <typename G>
double alternating_stars(const StructuralEffect& e, const G& g, int maxAlt) {
    if (e.lambda > 1.0f) {
        const double lambda = e.lambda;
        double t = 0.0;
        for (int v = 0; v < g.n; ++v) {
            const int d = degree(g, v);
            t = (t - 1.0) + graph_weight(d, e, maxAlt) + d / lambda;
        }
        return lambda * lambda * t;
    }
    if (e.lambda == 1.0f) {
        return 2.0 * edge_count(g) - g.n + isolates(g);
    }
    return 0.0;
}

// lambda x the sum of (1 - w(L2(u,v))) over the pairs u < v that `pair` admits, or with
// lambda 1 the number of those pairs with L2 not 0. `pairs` visits the pairs.
// lambda x the sum of (1 - w(L2(u,v))) over the edges u < v of `base`, L2 counted in
// `partners`, or with lambda 1 the number of those edges with L2 not 0.
template <typename G>
double alternating_pairs(const StructuralEffect& e, const G& partners, int maxAlt, const G& base) {
    if (e.lambda > 1.0f) {
        double sum = 0.0;
        for_each_edge_partners(base, partners, [&](int c) { sum += 1.0 - graph_weight(c, e, maxAlt); });
        return static_cast<double>(e.lambda) * sum;
    }
    if (e.lambda == 1.0f) {
        long long count = 0;
        for_each_edge_partners(base, partners, [&](int c) { count += c != 0; });
        return static_cast<double>(count);
    }
    return 0.0;
}

// The same over the pairs of for_each_partner_pair, with the counts it gives.
template <typename G>
double alternating_all_pairs(const StructuralEffect& e, const G& g, int maxAlt) {
    if (e.lambda > 1.0f) {
        double sum = 0.0;
        for_each_partner_pair(g, [&](int c) { sum += 1.0 - graph_weight(c, e, maxAlt); });
        return static_cast<double>(e.lambda) * sum;
    }
    if (e.lambda == 1.0f) {
        long long count = 0;
        for_each_partner_pair(g, [&](int c) { count += c != 0; });
        return static_cast<double>(count);
    }
    return 0.0;
}

template <typename G>
void structural_block(const Model& m, const G& g, std::vector<double>& s, UEff first) {
    const StructuralEffect* e = &m.structural[idx(first)];
    const int maxAlt = m.maxAltOrder;
    if (e[0].slot >= 0) s[e[0].slot] = edge_count(g);
    if (e[1].slot >= 0) {
        double sum = 0.0;
        for (int v = 0; v < g.n; ++v) sum += graph_binomial(degree(g, v), 2);
        s[e[1].slot] = sum;
    }
    if (e[2].slot >= 0) {
        double sum = 0.0;
        for (int v = 0; v < g.n; ++v) sum += graph_binomial(degree(g, v), 3);
        s[e[2].slot] = sum;
    }
    if (e[3].slot >= 0) {
        long long triangles = 0;
        for_each_triangle(g, [&](int, int, int) { ++triangles; });
        s[e[3].slot] = static_cast<double>(triangles);
    }
    if (e[4].slot >= 0) s[e[4].slot] = static_cast<double>(isolates(g));
    if (e[5].slot >= 0) s[e[5].slot] = alternating_stars(e[5], g, maxAlt);
    if (e[6].slot >= 0) {
        s[e[6].slot] = alternating_pairs(e[6], g, maxAlt, g);
    }
    if (e[7].slot >= 0) s[e[7].slot] = alternating_all_pairs(e[7], g, maxAlt);
}

// ---------------------------------------------------------------------------------------
// Binary-attribute families of one network

int binary_value(const AttributeTable& t, int v, int a) { return t.actors[v].binary[a]; }

// Sum over actors c of C(h(c), 2), h(c) being the number of neighbours of c with a = 1;
// only actors with a(c) = 1 when `centreMustHold`.
template <typename G>
double two_stars_between_holders(const G& g, const AttributeTable& t, int a, bool centreMustHold) {
    double sum = 0.0;
    for (int c = 0; c < g.n; ++c) {
        if (centreMustHold && binary_value(t, c, a) != 1) continue;
        int h = 0;
        row_for_each(neighbour_row(g, c), [&](int u) { h += binary_value(t, u, a) == 1; });
        sum += graph_binomial(h, 2);
    }
    return sum;
}

// Sum over 2-stars (c; u, w) of weight(c) x (a(u) + a(w)): every neighbour u of c ends
// d(c) - 1 of the 2-stars centred on c.
template <typename G, typename Weight>
double two_star_ends(const G& g, const AttributeTable& t, int a, Weight&& weight) {
    double sum = 0.0;
    for (int c = 0; c < g.n; ++c) {
        const double wc = weight(c);
        if (wc == 0.0 || degree(g, c) < 2) continue;
        double ends = 0.0;
        row_for_each(neighbour_row(g, c), [&](int u) { ends += binary_value(t, u, a); });
        sum += wc * (degree(g, c) - 1) * ends;
    }
    return sum;
}

template <typename G>
double binary_family(Term term, const G& g, const AttributeTable& t, int a) {
    auto av = [&](int v) { return static_cast<double>(binary_value(t, v, a)); };
    double sum = 0.0;
    switch (term) {
        case Term::T3u:
            for_each_triangle(g, [&](int u, int v, int w) {
                sum += binary_value(t, u, a) == 1 && binary_value(t, v, a) == 1 && binary_value(t, w, a) == 1;
            });
            return sum;
        case Term::T2u:
            for_each_triangle(g, [&](int u, int v, int w) {
                sum += av(u) * av(v) + av(u) * av(w) + av(v) * av(w);
            });
            return sum;
        case Term::T1u:
            for_each_triangle(g, [&](int u, int v, int w) { sum += av(u) + av(v) + av(w); });
            return sum;
        case Term::O3u: return two_stars_between_holders(g, t, a, true);
        case Term::O2au: return two_star_ends(g, t, a, av);
        case Term::O2b: return two_stars_between_holders(g, t, a, false);
        case Term::O1au:
            for (int c = 0; c < g.n; ++c) {
                if (binary_value(t, c, a) == 1) sum += graph_binomial(degree(g, c), 2);
            }
            return sum;
        case Term::O1bu: return two_star_ends(g, t, a, [](int) { return 1.0; });
        case Term::Interaction:
            for_each_edge(g, [&](int u, int v) { sum += binary_value(t, u, a) != 0 && binary_value(t, v, a) != 0; });
            return sum;
        case Term::Activity:
            for_each_edge(g, [&](int u, int v) { sum += av(u) + av(v); });
            return sum;
    }
    return sum;
}

// Family by family, attribute by attribute: out[p++] = value(family, attribute).
template <typename Value>
void fill_families(const Model& m, std::span<const UFam> families, int count, std::vector<double>& out,
                   int start, Value&& value) {
    int p = start;
    for (std::size_t f = 0; f < families.size(); ++f) {
        const FamilyEffect& family = m[families[f]];
        for (int a = 0; a < count; ++a) {
            if (family.in(a)) out[p++] = value(static_cast<int>(f), a);
        }
    }
}

// Row by row: "%2d:" with the row number, " %2d" for each entry, a line feed. An entry is
// 0 or 1, so " %2d" always reads "  0" or "  1". Above matrixActors actors, one line in
// place of the matrix.
template <typename G>
void print_adjacency(const G& g, Console& console, int matrixActors = kAdjacencyPrintActors) {
    if (g.n > matrixActors) {
        console.print("more than %d actors: the adjacency matrix of the %d actors is left out\n", matrixActors, g.n);
        return;
    }
    std::string line;
    for (int r = 0; r < g.n; ++r) {
        line = strprintf("%2d:", r);
        for (int c = 0; c < g.n; ++c) line += has_edge(g, r, c) ? "  1" : "  0";
        line += '\n';
        console.write(line);
    }
}

// Single-precision dyad values value(u, v) summed into a double, pair by pair in
// increasing order.
template <typename Value, typename Pairs>
double dyad_sum(Value&& value, Pairs&& pairs) {
    double sum = 0.0;
    pairs([&](int u, int v) { sum += static_cast<float>(value(u, v)); });
    return sum;
}


template <typename G>
void cross_structural(const StatContext& ctx, const G& A, const G& B, std::vector<double>& cross) {
    const Model& m = ctx.model;
    const int n = A.n;
    auto slot = [&](UEff e) { return m[e].slot; };

    if (slot(UEff::EdgeAB) >= 0) {
        long long count = 0;
        for_each_multiplex(A, B, [&](int, int) { ++count; });
        cross[slot(UEff::EdgeAB)] = static_cast<double>(count);
    }
    if (slot(UEff::Star2AB) >= 0) {
        long long sum = 0;
        for (int v = 0; v < n; ++v) {
            sum += static_cast<long long>(degree(A, v)) * degree(B, v) -
                   row_count_common(neighbour_row(A, v), neighbour_row(B, v));
        }
        cross[slot(UEff::Star2AB)] = static_cast<double>(sum);
    }
    // Centre v, one tie of `one` to k, two ties of `two` to actors other than k.
    auto mixed_three_stars = [&](const G& two, const G& one) {
        long long sum = 0;
        for (int v = 0; v < n; ++v) {
            row_for_each(neighbour_row(one, v), [&](int k) {
                sum += graph_pairs(degree(two, v) - (has_edge(two, v, k) ? 1 : 0));
            });
        }
        return static_cast<double>(sum);
    };
    if (slot(UEff::Star3AAB) >= 0) cross[slot(UEff::Star3AAB)] = mixed_three_stars(A, B);
    if (slot(UEff::Star3ABB) >= 0) cross[slot(UEff::Star3ABB)] = mixed_three_stars(B, A);
    // Over the edges of `base`, the shared partners in `paths`.
    auto partners_over = [&](const G& base, const G& paths) {
        long long sum = 0;
        for_each_edge_partners(base, paths, [&](int c) { sum += c; });
        return static_cast<double>(sum);
    };
    if (slot(UEff::TriangleAAB) >= 0) cross[slot(UEff::TriangleAAB)] = partners_over(B, A);
    if (slot(UEff::TriangleABB) >= 0) cross[slot(UEff::TriangleABB)] = partners_over(A, B);
    if (slot(UEff::IsolatesAB) >= 0) {
        int count = 0;
        for (int v = 0; v < n; ++v) count += degree(A, v) == 0 && degree(B, v) == 0;
        cross[slot(UEff::IsolatesAB)] = count;
    }
    if (slot(UEff::ATABA) >= 0) {
        cross[slot(UEff::ATABA)] =
            alternating_pairs(m[UEff::ATABA], A, m.maxAltOrder, B);
    }
    if (slot(UEff::ATBAB) >= 0) {
        cross[slot(UEff::ATBAB)] =
            alternating_pairs(m[UEff::ATBAB], B, m.maxAltOrder, A);
    }
}

template <typename G>
void binary_attribute(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
                      std::vector<double>& statsB, std::vector<double>& cross, Console& console) {
    const Model& m = ctx.model;
    const AttributeTable& t = ctx.data.table;
    const int count = ctx.counts().binaryAttributes;
    const ModelCounts& c = ctx.counts();

    print_adjacency(B, console);
    fill_families(m, kGraphBinaryA, count, statsA, graph_group_starts(c.A).binary,
                  [&](int f, int a) { return binary_family(static_cast<Term>(f), A, t, a); });
    print_adjacency(B, console);
    fill_families(m, kGraphBinaryB, count, statsB, graph_group_starts(c.B).binary,
                  [&](int f, int a) { return binary_family(static_cast<Term>(f), B, t, a); });
    print_adjacency(B, console);
    constexpr std::array<UFam, 2> cross_families = {UFam::InteractionAB, UFam::ActivityAB};
    fill_families(m, cross_families, count, cross, graph_group_starts(c.AB).binary, [&](int f, int a) {
        double sum = 0.0;
        for_each_multiplex(A, B, [&](int u, int v) {
            const int au = binary_value(t, u, a);
            const int av = binary_value(t, v, a);
            sum += f == 0 ? static_cast<double>(au == 1 && av == 1) : static_cast<double>(au) + av;
        });
        return sum;
    });
    console.print("here B is again!!\n");
    print_adjacency(B, console);
}

template <typename G>
void continuous_attribute(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
                          std::vector<double>& statsB, std::vector<double>& cross) {
    const Model& m = ctx.model;
    const AttributeData& d = ctx.data;
    const ModelCounts& c = ctx.counts();
    const int count = c.continuousAttributes;
    // Family f of a block sums x_u + x_v (0), |x_u - x_v| (1) or x_u x_v (2).
    auto dyad = [&](int f, int a) {
        return [&d, f, a](int u, int v) {
            return f == 0   ? continuous_sum(d, a, u, v)
                   : f == 1 ? continuous_difference(d, a, u, v)
                            : continuous_product(d, a, u, v);
        };
    };
    fill_families(m, kGraphContinuousA, count, statsA, graph_group_starts(c.A).continuous, [&](int f, int a) {
        return dyad_sum(dyad(f, a), [&](auto&& g) { for_each_edge(A, g); });
    });
    fill_families(m, kGraphContinuousB, count, statsB, graph_group_starts(c.B).continuous, [&](int f, int a) {
        return dyad_sum(dyad(f, a), [&](auto&& g) { for_each_edge(B, g); });
    });
    constexpr std::array<UFam, 2> cross_families = {UFam::MsumnAB, UFam::MdiffnAB};
    fill_families(m, cross_families, count, cross, graph_group_starts(c.AB).continuous, [&](int f, int a) {
        return dyad_sum(dyad(f, a), [&](auto&& g) { for_each_multiplex(A, B, g); });
    });
}

template <typename G>
void categorical_attribute(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
                           std::vector<double>& statsB, std::vector<double>& cross) {
    const Model& m = ctx.model;
    const AttributeTable& t = ctx.data.table;
    const ModelCounts& c = ctx.counts();
    const int count = c.categoricalAttributes;
    // Family 0 counts the pairs of equal categories, family 1 those of different ones.
    auto count_pairs = [&](int f, int a, auto&& pairs) {
        long long sum = 0;
        pairs([&](int u, int v) {
            const bool same = t.actors[u].categorical[a] == t.actors[v].categorical[a];
            sum += f == 0 ? same : !same;
        });
        return static_cast<double>(sum);
    };
    fill_families(m, kGraphCategoricalA, count, statsA, graph_group_starts(c.A).categorical,
                  [&](int f, int a) { return count_pairs(f, a, [&](auto&& g) { for_each_edge(A, g); }); });
    fill_families(m, kGraphCategoricalB, count, statsB, graph_group_starts(c.B).categorical,
                  [&](int f, int a) { return count_pairs(f, a, [&](auto&& g) { for_each_edge(B, g); }); });
    constexpr std::array<UFam, 2> cross_families = {UFam::MsamecnAB, UFam::MdiffcnAB};
    fill_families(m, cross_families, count, cross, graph_group_starts(c.AB).categorical, [&](int f, int a) {
        return count_pairs(f, a, [&](auto&& g) { for_each_multiplex(A, B, g); });
    });
}

// Reads X(u, v) with u < v, the entry the covariate changes read as well.
template <typename G>
void covariate(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
               std::vector<double>& statsB, std::vector<double>& cross) {
    const Model& m = ctx.model;
    const std::vector<CovariateNetwork>& x = ctx.data.covariates;
    const ModelCounts& c = ctx.counts();
    const int count = c.covariateNetworks;
    constexpr std::array<UFam, 1> familyA = {UFam::CovariateEdgeA};
    constexpr std::array<UFam, 1> familyB = {UFam::CovariateEdgeB};
    constexpr std::array<UFam, 1> familyAB = {UFam::CovariateEdgeAB};
    auto entry = [&](int a) {
        return [&values = x[a].values](int u, int v) { return values[u][v]; };
    };
    fill_families(m, familyA, count, statsA, graph_group_starts(c.A).covariate, [&](int, int a) {
        return dyad_sum(entry(a), [&](auto&& g) { for_each_edge(A, g); });
    });
    fill_families(m, familyB, count, statsB, graph_group_starts(c.B).covariate, [&](int, int a) {
        return dyad_sum(entry(a), [&](auto&& g) { for_each_edge(B, g); });
    });
    fill_families(m, familyAB, count, cross, graph_group_starts(c.AB).covariate, [&](int, int a) {
        return dyad_sum(entry(a), [&](auto&& g) { for_each_multiplex(A, B, g); });
    });
}

template <typename G>
void stats_all(const StatContext& ctx, const G& A, std::vector<double>& statsA, const G& B,
               std::vector<double>& statsB, std::vector<double>& cross, Console& console) {
    const ModelCounts& c = ctx.counts();
    structural_block(ctx.model, A, statsA, UEff::EdgeA);
    structural_block(ctx.model, B, statsB, UEff::EdgeB);
    cross_structural(ctx, A, B, cross);
    if (c.binaryAttributes > 0) binary_attribute(ctx, A, statsA, B, statsB, cross, console);
    if (c.continuousAttributes > 0) continuous_attribute(ctx, A, statsA, B, statsB, cross);
    if (c.categoricalAttributes > 0) categorical_attribute(ctx, A, statsA, B, statsB, cross);
    if (c.covariateNetworks > 0) covariate(ctx, A, statsA, B, statsB, cross);
}

}  // namespace

void graph_print_adjacency(const Graph& g, Console& console, int matrixActors) {
    print_adjacency(g, console, matrixActors);
}

void graph_print_adjacency(const SparseGraph& g, Console& console, int matrixActors) {
    print_adjacency(g, console, matrixActors);
}

template <typename G>
void graph_structural_stats(const StatContext& ctx, G& A, G& B) {
    structural_block(ctx.model, A, A.stats, UEff::EdgeA);
    structural_block(ctx.model, B, B.stats, UEff::EdgeB);
}

template <typename G>
void graph_cross_structural_stats(const StatContext& ctx, const G& A, const G& B, std::vector<double>& cross) {
    cross_structural(ctx, A, B, cross);
}

template <typename G>
void graph_binary_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross,
                                  Console& console) {
    binary_attribute(ctx, A, A.stats, B, B.stats, cross, console);
}

template <typename G>
void graph_continuous_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    continuous_attribute(ctx, A, A.stats, B, B.stats, cross);
}

template <typename G>
void graph_categorical_attribute_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    categorical_attribute(ctx, A, A.stats, B, B.stats, cross);
}

template <typename G>
void graph_covariate_stats(const StatContext& ctx, G& A, G& B, std::vector<double>& cross) {
    covariate(ctx, A, A.stats, B, B.stats, cross);
}

template <typename G>
void graph_stats_all(const StatContext& ctx, G& A, G& B, std::vector<double>& cross, Console& console) {
    stats_all(ctx, A, A.stats, B, B.stats, cross, console);
}

template void graph_structural_stats<Graph>(const StatContext&, Graph&, Graph&);
template void graph_cross_structural_stats<Graph>(const StatContext&, const Graph&, const Graph&, std::vector<double>&);
template void graph_binary_attribute_stats<Graph>(const StatContext&, Graph&, Graph&, std::vector<double>&, Console&);
template void graph_continuous_attribute_stats<Graph>(const StatContext&, Graph&, Graph&, std::vector<double>&);
template void graph_categorical_attribute_stats<Graph>(const StatContext&, Graph&, Graph&, std::vector<double>&);
template void graph_covariate_stats<Graph>(const StatContext&, Graph&, Graph&, std::vector<double>&);
template void graph_stats_all<Graph>(const StatContext&, Graph&, Graph&, std::vector<double>&, Console&);
template void graph_structural_stats<SparseGraph>(const StatContext&, SparseGraph&, SparseGraph&);
template void graph_cross_structural_stats<SparseGraph>(const StatContext&, const SparseGraph&, const SparseGraph&, std::vector<double>&);
template void graph_binary_attribute_stats<SparseGraph>(const StatContext&, SparseGraph&, SparseGraph&, std::vector<double>&, Console&);
template void graph_continuous_attribute_stats<SparseGraph>(const StatContext&, SparseGraph&, SparseGraph&, std::vector<double>&);
template void graph_categorical_attribute_stats<SparseGraph>(const StatContext&, SparseGraph&, SparseGraph&, std::vector<double>&);
template void graph_covariate_stats<SparseGraph>(const StatContext&, SparseGraph&, SparseGraph&, std::vector<double>&);
template void graph_stats_all<SparseGraph>(const StatContext&, SparseGraph&, SparseGraph&, std::vector<double>&, Console&);

void graph_stats_all(const StatContext& ctx, const SparseGraph& A, const SparseGraph& B,
                     std::vector<double>& statsA, std::vector<double>& statsB, std::vector<double>& cross,
                     Console& console) {
    stats_all(ctx, A, statsA, B, statsB, cross, console);
}
