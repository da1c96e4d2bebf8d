// The automatic mode of the estimation on the target fits, from networks simulated by the
// engine itself: wall time per fit, convergence over seeds and how far the seeds' estimates
// lie apart in standard errors. Not a Google Benchmark: each case is a set of whole runs.
//
//   auto_fit_bench CASE [SEEDS] [DIR]
//
// CASE is one of
//   u200     undirected, 200 actors, a 6-valued categorical attribute: EdgeA, AT-A(1.284),
//            Matching EdgeA, EdgeB, Matching EdgeB, EdgeAB
//   u1500    the same model on 1,500 actors
//   d500     directed, 500 actors: ArcA, ReciprocityA, AT-T-A, ArcB, ReciprocityB, ArcAB
//   d150, d250  the same model on 150 and 250 actors (where the two forms meet)
//   u500     the model of u200 on 500 actors
//   d2000    directed, 2,000 actors, the effects of d500 at a lower density
//   i1000    directed and dyad-independent, 1,000 actors, as i2000
//   i2000    directed and dyad-independent, 2,000 actors, mean degree 10: ArcA,
//            ReciprocityA, ArcB, ArcAB; the estimates against the exact MLE
//   i20000   the same on 20,000 actors
// The networks are drawn once (seed 1) into DIR/CASE (default ./auto-fit), then fitted
// with SEEDS seeds (default 10) by `quelt`'s own run of a configuration that asks for the
// automatic mode. The structural networks are drawn by the toggle sampler from Bernoulli
// starts; the dyad-independent ones exactly, pair by pair.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "network/network_access.h"
#include "run/config_writer.h"
#include "run/driver.h"
#include "run/init_command.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"

namespace fs = std::filesystem;

namespace {

struct Effect {
    std::string label;
    double value;
};

struct Case {
    std::string name;
    bool directed = false;
    int n = 0;
    double meanDegree = 2.0;  // of the Bernoulli start (exact draw: of nothing)
    std::vector<Effect> effects;
    std::vector<std::pair<std::string, float>> lambdas;
    bool categorical = false;
    bool dyadIndependent = false;
    double burnIn = 0.0;  // proposals, x n(n-1)
};

std::vector<Case> cases() {
    const std::vector<Effect> undirected = {{"EdgeA", -4.6},          {"AT-A", 0.6},
                                            {"Matching EdgeA-group", 1.2}, {"EdgeB", -4.4},
                                            {"Matching EdgeB-group", 0.9}, {"EdgeAB", 2.5}};
    const std::vector<Effect> big = {{"EdgeA", -6.6},          {"AT-A", 0.6},
                                     {"Matching EdgeA-group", 1.2}, {"EdgeB", -6.4},
                                     {"Matching EdgeB-group", 0.9}, {"EdgeAB", 3.5}};
    const std::vector<Effect> directed = {{"ArcA", -4.8}, {"ReciprocityA", 2.0}, {"AT-T-A", 0.3},
                                          {"ArcB", -4.7}, {"ReciprocityB", 1.5}, {"ArcAB", 2.0}};
    const std::vector<Effect> bigDirected = {{"ArcA", -6.6}, {"ReciprocityA", 2.5}, {"AT-T-A", 0.3},
                                             {"ArcB", -6.5}, {"ReciprocityB", 2.0}, {"ArcAB", 3.0}};
    const std::vector<Effect> independent = {{"ArcA", 0.0}, {"ReciprocityA", 0.0}, {"ArcB", 0.0}, {"ArcAB", 0.0}};
    return {
        {"u200", false, 200, 2.0, undirected, {{"AT-A", 1.284f}}, true, false, 40.0},
        {"u1500", false, 1500, 2.0, big, {{"AT-A", 1.284f}}, true, false, 20.0},
        {"d500", true, 500, 5.0, directed, {{"AT-T-A", 2.0f}}, false, false, 40.0},
        {"d150", true, 150, 5.0, directed, {{"AT-T-A", 2.0f}}, false, false, 40.0},
        {"d250", true, 250, 5.0, directed, {{"AT-T-A", 2.0f}}, false, false, 40.0},
        {"u500", false, 500, 2.0, undirected, {{"AT-A", 1.284f}}, true, false, 40.0},
        {"d2000", true, 2000, 5.0, bigDirected, {{"AT-T-A", 2.0f}}, false, false, 20.0},
        {"i1000", true, 1000, 10.0, independent, {}, false, true, 0.0},
        {"i2000", true, 2000, 10.0, independent, {}, false, true, 0.0},
        {"i20000", true, 20000, 10.0, independent, {}, false, true, 0.0},
    };
}

// ---- The dyad-independent model: 16 states per pair ---------------------------------------

// Per unordered pair the four ties a1 = A_ij, a2 = A_ji, b1 = B_ij, b2 = B_ji; statistics
// ArcA a1 + a2, ReciprocityA a1 a2, ArcB b1 + b2, ArcAB a1 b1 + a2 b2.
std::array<double, 4> state_stats(int s) {
    const int a1 = s & 1, a2 = (s >> 1) & 1, b1 = (s >> 2) & 1, b2 = (s >> 3) & 1;
    return {double(a1 + a2), double(a1 * a2), double(b1 + b2), double(a1 * b1 + a2 * b2)};
}

// The exact MLE from the four observed statistics over `pairs` pairs: Newton on the mean
// per pair.
std::array<double, 4> dyad_mle(const std::array<double, 4>& obs, double pairs) {
    std::array<double, 4> theta{-3, 0, -3, 0};
    for (int it = 0; it < 200; ++it) {
        double z = 0;
        std::array<double, 4> m{};
        std::array<std::array<double, 4>, 4> c{};
        for (int s = 0; s < 16; ++s) {
            const auto x = state_stats(s);
            double eta = 0;
            for (int k = 0; k < 4; ++k) eta += theta[k] * x[k];
            const double w = std::exp(eta);
            z += w;
            for (int k = 0; k < 4; ++k) {
                m[k] += w * x[k];
                for (int l = 0; l < 4; ++l) c[k][l] += w * x[k] * x[l];
            }
        }
        std::array<double, 4> g{};
        std::array<std::array<double, 4>, 4> h{};
        for (int k = 0; k < 4; ++k) {
            m[k] /= z;
            g[k] = obs[k] / pairs - m[k];
        }
        for (int k = 0; k < 4; ++k)
            for (int l = 0; l < 4; ++l) h[k][l] = c[k][l] / z - m[k] * m[l];
        // Solve h d = g (Gauss, 4 x 4).
        std::array<double, 4> d = g;
        for (int k = 0; k < 4; ++k) {
            for (int r = k + 1; r < 4; ++r) {
                const double f = h[r][k] / h[k][k];
                for (int l = k; l < 4; ++l) h[r][l] -= f * h[k][l];
                d[r] -= f * d[k];
            }
        }
        for (int k = 3; k >= 0; --k) {
            for (int l = k + 1; l < 4; ++l) d[k] -= h[k][l] * d[l];
            d[k] /= h[k][k];
        }
        double step = 0;
        for (int k = 0; k < 4; ++k) {
            theta[k] += d[k];
            step = std::max(step, std::fabs(d[k]));
        }
        if (step < 1e-12) break;
    }
    return theta;
}

// Draws the pair states of n actors at theta: the number of pairs that hold a tie from
// its binomial, then as many distinct random pairs, each given a state from the states
// with a tie.
void draw_dyad_independent(int n, const std::array<double, 4>& theta, std::mt19937_64& gen,
                           std::vector<std::pair<int, int>>& arcsA, std::vector<std::pair<int, int>>& arcsB) {
    std::array<double, 16> w{};
    for (int s = 0; s < 16; ++s) {
        const auto x = state_stats(s);
        double eta = 0;
        for (int k = 0; k < 4; ++k) eta += theta[k] * x[k];
        w[s] = std::exp(eta);
    }
    double total = 0;
    for (double v : w) total += v;
    const double pairs = double(n) * (n - 1) / 2;
    std::binomial_distribution<long long> count(static_cast<long long>(pairs), 1.0 - w[0] / total);
    const long long tied = count(gen);
    std::discrete_distribution<int> state(w.begin() + 1, w.end());
    std::uniform_int_distribution<int> actor(0, n - 1);
    std::set<std::pair<int, int>> seen;
    while (static_cast<long long>(seen.size()) < tied) {
        int i = actor(gen), j = actor(gen);
        if (i == j) continue;
        if (i > j) std::swap(i, j);
        if (!seen.insert({i, j}).second) continue;
        const int s = state(gen) + 1;
        if (s & 1) arcsA.emplace_back(i, j);
        if (s & 2) arcsA.emplace_back(j, i);
        if (s & 4) arcsB.emplace_back(i, j);
        if (s & 8) arcsB.emplace_back(j, i);
    }
}

void write_pajek(const std::string& path, int n, const std::vector<std::pair<int, int>>& ties, bool directed) {
    std::ofstream out(path);
    out << "*Vertices " << n << "\n" << (directed ? "*Arcs\n" : "*Edges\n");
    for (const auto& [i, j] : ties) out << i + 1 << ' ' << j + 1 << '\n';
}

template <typename Net>
std::vector<std::pair<int, int>> ties_of(const Net& g) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < g.n; ++i) {
        if constexpr (kDirectedNet<Net>) {
            row_for_each(out_row(g, i), [&](int j) { out.emplace_back(i, j); });
        } else {
            row_for_each(neighbour_row(g, i), [&](int j) {
                if (j > i) out.emplace_back(i, j);
            });
        }
    }
    return out;
}

std::string config_of(const Case& c, const std::string& dir, const std::string& a, const std::string& b,
                      bool withValues, bool automatic, const std::string& runName) {
    InitOptions o;
    o.task = "estimation";
    o.kind = c.directed ? "directed" : "undirected";
    o.networkA = a;
    o.networkB = b;
    o.actors = c.n;
    if (c.categorical) o.categorical = dir + "/group.txt";
    for (const Effect& e : c.effects) o.effects.emplace_back(e.label, withValues ? std::optional<double>(e.value) : std::nullopt);
    o.lambdas = c.lambdas;
    o.outputDir = dir;
    o.runName = runName;
    ConfigDraft d = init_build_draft(o);
    d.config.automatic = automatic ? 1 : 0;
    const std::string path = dir + "/" + runName + ".txt";
    std::ofstream(path) << config_text(config_fields(d));
    return path;
}

// The observed networks of a structural case: a Bernoulli start, then the toggle sampler
// at the case's values.
template <typename Net>
void simulate(const Case& c, const std::string& genConfig, const std::string& a, const std::string& b) {
    RunOptions options;
    options.seed = 1;
    std::FILE* sink = std::fopen("/dev/null", "w");
    options.console = sink;
    LoadedRun run = run_load_observed(genConfig, options);
    RunState& s = run.state;
    NetworkPair<Net>* nets = run.pair<Net>();
    const StatContext ctx{s.model, s.data, s.params};
    const SamplerContext<Net> sampler = run_sampler_context(s, nets->A, nets->B, ctx);
    s.rng.seed(12345);
    const SamplerStep<Net> step = sampler_step_of<Net>(0);
    const double proposals = c.burnIn * c.n * (c.n - 1.0);
    for (double k = 0; k < proposals; k += 1.0) step(sampler);
    write_pajek(a, c.n, ties_of(nets->A), c.directed);
    write_pajek(b, c.n, ties_of(nets->B), c.directed);
    std::fclose(sink);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: auto_fit_bench u200|u500|u1500|d150|d250|d500|d2000|i1000|i2000|i20000 [SEEDS] [DIR]\n");
        return 2;
    }
    const std::string name = argv[1];
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string root = argc > 3 ? argv[3] : "auto-fit";
    const std::vector<Case> all = cases();
    auto it = std::find_if(all.begin(), all.end(), [&](const Case& c) { return c.name == name; });
    if (it == all.end()) {
        std::fprintf(stderr, "unknown case %s\n", name.c_str());
        return 2;
    }
    const Case& c = *it;
    const std::string dir = fs::absolute(root + "/" + c.name).string();
    fs::create_directories(dir);
    const std::string a = dir + "/A.net", b = dir + "/B.net";
    std::array<double, 4> exact{};
    const auto start = std::chrono::steady_clock::now();
    if (c.categorical) {
        std::ofstream g(dir + "/group.txt");
        g << "group\n";
        for (int i = 0; i < c.n; ++i) g << (i * 7919 % 6) + 1 << "\n";
    }
    if (c.dyadIndependent) {
        std::mt19937_64 gen(1);
        std::vector<std::pair<int, int>> arcsA, arcsB;
        // Mean out-degree about 10 in both networks, some reciprocity and multiplexity.
        const double base = std::log(10.0 / c.n);
        draw_dyad_independent(c.n, {base - 0.3, 0.8, base - 0.3, 1.0}, gen, arcsA, arcsB);
        write_pajek(a, c.n, arcsA, true);
        write_pajek(b, c.n, arcsB, true);
        std::set<std::pair<int, int>> setA(arcsA.begin(), arcsA.end()), setB(arcsB.begin(), arcsB.end());
        std::array<double, 4> obs{double(arcsA.size()), 0, double(arcsB.size()), 0};
        for (const auto& [i, j] : arcsA) {
            if (i < j && setA.count({j, i})) obs[1] += 1;
            if (setB.count({i, j})) obs[3] += 1;
        }
        exact = dyad_mle(obs, double(c.n) * (c.n - 1) / 2);
        std::printf("%s: %zu arcs of A, %zu of B; exact MLE %.5f %.5f %.5f %.5f\n", c.name.c_str(), arcsA.size(),
                    arcsB.size(), exact[0], exact[1], exact[2], exact[3]);
    } else {
        // Bernoulli starts, then the sampler.
        std::mt19937_64 gen(1);
        const double d = c.meanDegree / (c.n - 1);
        std::bernoulli_distribution tie(c.directed ? d : d);
        for (const std::string& path : {a, b}) {
            std::vector<std::pair<int, int>> ties;
            for (int i = 0; i < c.n; ++i)
                for (int j = c.directed ? 0 : i + 1; j < c.n; ++j)
                    if (i != j && tie(gen)) ties.emplace_back(i, j);
            write_pajek(path, c.n, ties, c.directed);
        }
        const std::string gen1 = config_of(c, dir, a, b, true, false, "generate");
        if (c.directed) {
            c.n > 2000 ? simulate<SparseDigraph>(c, gen1, a, b) : simulate<Digraph>(c, gen1, a, b);
        } else {
            c.n > 3000 ? simulate<SparseGraph>(c, gen1, a, b) : simulate<Graph>(c, gen1, a, b);
        }
    }
    const double drawn = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string fit = config_of(c, dir, a, b, false, true, "fit");
    std::printf("%s: networks drawn in %.1f s; fitting %s with %d seeds\n", c.name.c_str(), drawn, fit.c_str(), seeds);
    std::vector<std::vector<double>> estimates, ses;
    std::vector<std::string> labels;
    int converged = 0;
    double total = 0.0, slowest = 0.0;
    for (int seed = 1; seed <= seeds; ++seed) {
        RunResults results;
        RunOptions options;
        options.seed = static_cast<std::uint32_t>(seed);
        std::FILE* sink = std::fopen("/dev/null", "w");
        options.console = sink;
        options.quiet = true;
        options.results = &results;
        const auto t0 = std::chrono::steady_clock::now();
        const int status = run_driver(fit, options);
        const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fclose(sink);
        if (status != 0 || !results.estimation) {
            std::printf("seed %d: run failed\n", seed);
            continue;
        }
        const EstimationResults& e = *results.estimation;
        const EstimationRunRecord& last = e.runs.back();
        converged += e.converged ? 1 : 0;
        total += sec;
        slowest = std::max(slowest, sec);
        labels = e.labels;
        estimates.push_back(e.estimate);
        ses.push_back(last.se);
        double mc = 0;
        for (double v : last.mcError) mc = std::max(mc, std::isfinite(v) ? v : 0.0);
        const double distance = e.automatic ? e.automatic->pilotDistance : 0.0;
        std::printf("seed %2d: %s after %d run%s, %.2f s (phases %.2f %.2f %.2f), N1 %.0f, N3 %d, max|t| %.3f, "
                    "max MC error %.3f, pilot distance %.2f, phase 2 from subphase %d\n",
                    seed, e.converged ? "converged" : "NOT converged", e.runsDone, e.runsDone == 1 ? "" : "s", sec,
                    last.seconds[0], last.seconds[1], last.seconds[2], last.proposalsPerStep, last.phase3Steps,
                    last.maxAbsT, mc, distance, last.phase2FirstSubphase);
    }
    if (estimates.empty()) return 1;
    std::printf("\n%-22s %12s %10s %12s", "effect", "mean est", "SE", "spread/SE");
    if (c.dyadIndependent) std::printf(" %12s %12s", "exact MLE", "off/SE");
    std::printf("\n");
    double worstSpread = 0, worstOff = 0;
    for (std::size_t k = 0; k < labels.size(); ++k) {
        double lo = 1e300, hi = -1e300, mean = 0, se = 0;
        for (std::size_t r = 0; r < estimates.size(); ++r) {
            lo = std::min(lo, estimates[r][k]);
            hi = std::max(hi, estimates[r][k]);
            mean += estimates[r][k];
            se += ses[r][k];
        }
        mean /= estimates.size();
        se /= estimates.size();
        worstSpread = std::max(worstSpread, (hi - lo) / se);
        std::printf("%-22s %12.5f %10.5f %12.3f", labels[k].c_str(), mean, se, (hi - lo) / se);
        if (c.dyadIndependent) {
            double off = 0;
            for (std::size_t r = 0; r < estimates.size(); ++r) off = std::max(off, std::fabs(estimates[r][k] - exact[k]) / se);
            worstOff = std::max(worstOff, off);
            std::printf(" %12.5f %12.3f", exact[k], off);
        }
        std::printf("\n");
    }
    std::printf("\n%s: converged %d of %zu; mean wall time %.2f s, slowest %.2f s; estimates of the seeds within "
                "%.3f SE of each other",
                c.name.c_str(), converged, estimates.size(), total / estimates.size(), slowest, worstSpread);
    if (c.dyadIndependent) std::printf("; every estimate within %.3f SE of the exact MLE", worstOff);
    std::printf("\n");
    return 0;
}
