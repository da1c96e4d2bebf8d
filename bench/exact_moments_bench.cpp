// Sampled distributions against exact moments at sizes the unit tests cannot reach: mean tie
// counts of dyad-independent models, and the densities of random starting networks.
//
//   exact_moments_bench [toggle|tnt|starts|all]
//
// Models, on the sparse directed form (dyad mode 2, network A only):
//   Bernoulli   ArcA at logit(p): every arc has probability p, mean n (n - 1) p;
//   Sender      ArcA at logit(p) and Sender-A at log 10 on a binary attribute of every third
//               actor: their arcs have the probability expit(logit(p) + log 10).
// Steps:
//   toggle      the toggle step, 1,000 actors (its chain needs about n^2 proposals to forget
//               a state, so larger networks are out of reach), tie probabilities 1e-2 to 1e-6;
//   tnt         the tie/no-tie step of the automatic mode, 1,000 to 100,000 actors, tie
//               probabilities down to 1e-6: it mixes in proposals of the order of the ties.
// Each chain starts from a network drawn from the model (every arc at its own probability),
// burns in, then records
// the arc count K times at a fixed interval; the standard error is that of the mean of the
// records, inflated by their lag-one autocorrelation ((1 + r) / (1 - r)). A line is "ok"
// when the mean lies within 4 standard errors of the exact value.
// starts: random starting networks (sparse_digraph_random) of densities 1e-2 to 1e-9 at
// 1,000 to 100,000 actors, R networks each: the mean arc count against n (n - 1) d, within 4
// of sqrt(n (n - 1) d (1 - d) / R).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/rng.h"
#include "model/model.h"
#include "network/attributes.h"
#include "network/sparse_network.h"
#include "sampler/digraph_sampler.h"
#include "sampler/tie_no_tie.h"

namespace {

double logit(double p) { return std::log(p / (1.0 - p)); }
double expit(double t) { return 1.0 / (1.0 + std::exp(-t)); }

struct World {
    Model model = model_reset(NetworkKind::Directed);
    AttributeData data;
    ParamVector params;
    double exactMean = 0.0;
    double exactVariance = 0.0;  // of the arc count: the sum of p (1 - p) over the dyads
    double holderProbability = 0.0;  // the tie probability of a holder's arcs
    double meanDensity = 0.0;
};

World make_world(int n, double p, bool sender) {
    World w;
    StructuralEffect& arc = w.model[DEff::ArcA];
    arc.slot = w.model.counts.block(Block::A).s++;
    arc.value = logit(p);
    const double pSender = sender ? expit(logit(p) + std::log(10.0)) : p;
    long long holders = 0;
    if (sender) {
        w.data.table = attribute_table_create(n, 1, 0, 0);
        w.data.table.binaryNames = {"b"};
        for (int v = 0; v < n; ++v) {
            w.data.table.actors[v].binary[0] = v % 3 == 0 ? 1 : 0;
            holders += v % 3 == 0 ? 1 : 0;
        }
        w.model.counts.binaryAttributes = 1;
        const Catalogue& cat = catalogue(NetworkKind::Directed);
        for (int f = 0; f < idx(DFam::Count); ++f) {
            const int count = cat.families[f].kind == AttrKind::Binary ? 1 : 0;
            w.model.families[f].include.assign(count, 0);
            w.model.families[f].value.assign(count, 0.0);
        }
        w.model[DFam::SenderA].include[0] = 1;
        w.model[DFam::SenderA].value[0] = std::log(10.0);
        ++w.model.counts.A.b;
    }
    w.params.assign(static_cast<std::size_t>(w.model.counts.total()), 0.0);
    param_vector_fill(w.model, w.params);
    const double others = static_cast<double>(n - holders);
    w.exactMean = (static_cast<double>(holders) * pSender + others * p) * (n - 1.0);
    w.holderProbability = pSender;
    w.exactVariance = (static_cast<double>(holders) * pSender * (1.0 - pSender) + others * p * (1.0 - p)) * (n - 1.0);
    w.meanDensity = w.exactMean / (static_cast<double>(n) * (n - 1.0));
    return w;
}

struct Line {
    double mean = 0.0;
    double se = 0.0;
};

Line chain(int n, double p, bool sender, bool tnt, std::uint32_t seed) {
    World w = make_world(n, p, sender);
    const StatContext ctx{w.model, w.data, w.params};
    Rng rng(seed);
    rng.reseed();
    // The start is drawn from the model itself: the rows of the attribute's holders at their
    // own tie probability, the others at p. (From one density for all, the holders' rows,
    // whose ties live longest, were still short of ties after the burn-in at 100,000 actors.)
    std::vector<std::pair<int, int>> arcs = random_sparse_arcs(rng, n, p);
    if (sender) {
        std::erase_if(arcs, [](const std::pair<int, int>& a) { return a.first % 3 == 0; });
        std::vector<std::pair<int, int>> held = random_sparse_arcs(rng, n, w.holderProbability);
        std::erase_if(held, [](const std::pair<int, int>& a) { return a.first % 3 != 0; });
        std::vector<std::pair<int, int>> merged;
        merged.reserve(arcs.size() + held.size());
        std::merge(arcs.begin(), arcs.end(), held.begin(), held.end(), std::back_inserter(merged));
        arcs = std::move(merged);
    }
    SparseDigraph A = sparse_digraph_from_sorted_arcs(n, SparseCounts::OnDemand, arcs);
    SparseDigraph B = sparse_digraph_create(n, SparseCounts::OnDemand);
    A.stats.assign(static_cast<std::size_t>(w.model.counts.nA()), 0.0);
    A.stats[0] = A.arcCount;
    std::vector<double> cross;
    StatVector change(static_cast<std::size_t>(w.model.counts.total()), 0.0), change2 = change;
    SamplerContext<SparseDigraph> s{A, B, nullptr, nullptr, cross, ctx, change, change2, 2, rng};
    TieIndex index;
    if (tnt) {
        index = tie_index_make(s);
        s.ties = &index;
    }
    const SamplerStep<SparseDigraph> step = tnt ? tie_no_tie_step_of<SparseDigraph>() : sampler_step_of<SparseDigraph>(0);
    // Proposals for the chain to forget: the dyads (toggle), or a few times the expected
    // ties, at least 10,000 (tie/no-tie).
    const double dyads = static_cast<double>(n) * (n - 1.0);
    const double interval = tnt ? std::max(1e4, 4.0 * w.exactMean) : dyads;
    constexpr int kRecords = 40;
    for (double k = 0; k < 3.0 * interval; k += 1.0) step(s);
    std::vector<double> records;
    for (int r = 0; r < kRecords; ++r) {
        for (double k = 0; k < interval; k += 1.0) step(s);
        records.push_back(A.arcCount);
    }
    double mean = 0.0;
    for (double v : records) mean += v;
    mean /= kRecords;
    // The stationary variance is known exactly; the records' lag-one autocorrelation (at
    // least 0) inflates it for their dependence.
    double ss = 0.0, lag = 0.0;
    for (int r = 0; r < kRecords; ++r) {
        ss += (records[r] - mean) * (records[r] - mean);
        if (r > 0) lag += (records[r] - mean) * (records[r - 1] - mean);
    }
    const double rho = std::clamp(ss > 0.0 ? lag / ss : 0.0, 0.0, 0.9);
    return {mean, std::sqrt(w.exactVariance * (1.0 + rho) / (1.0 - rho) / kRecords)};
}

void run_chains(bool tnt) {
    const std::vector<int> sizes = tnt ? std::vector<int>{1000, 10000, 100000} : std::vector<int>{1000};
    const std::vector<double> probabilities = {1e-2, 1e-3, 1e-4, 1e-5, 1e-6};
    std::printf("%-7s %-9s %8s %8s %14s %14s %10s %7s\n", "step", "model", "n", "p", "exact mean", "sampled",
                "SE", "z");
    for (int n : sizes) {
        for (double p : probabilities) {
            // Keep the tie/no-tie chains below a few million ties.
            if (static_cast<double>(n) * n * p > 2e6) continue;
            for (bool sender : {false, true}) {
                const World w = make_world(n, p, sender);
                const Line l = chain(n, p, sender, tnt, 20270101u + static_cast<std::uint32_t>(n));
                const double z = (l.mean - w.exactMean) / l.se;
                std::printf("%-7s %-9s %8d %8.0e %14.2f %14.2f %10.2f %7.2f %s\n", tnt ? "tnt" : "toggle",
                            sender ? "Sender" : "Bernoulli", n, p, w.exactMean, l.mean, l.se, z,
                            std::fabs(z) <= 4.0 ? "ok" : "OFF");
                std::fflush(stdout);
            }
        }
    }
}

void run_starts() {
    std::printf("%-7s %8s %8s %14s %14s %10s %7s\n", "starts", "n", "density", "exact mean", "drawn", "SE", "z");
    for (int n : {1000, 10000, 100000}) {
        for (double d : {1e-2, 1e-4, 1e-6, 1e-8, 1e-9}) {
            const double pairs = static_cast<double>(n) * (n - 1.0);
            if (pairs * d > 2e7) continue;
            const int repeats = pairs * d < 1e3 ? 2000 : 200;
            Rng rng(7u + static_cast<std::uint32_t>(n));
            double sum = 0.0;
            for (int r = 0; r < repeats; ++r) sum += static_cast<double>(random_sparse_arcs(rng, n, d).size());
            const double mean = sum / repeats;
            const double exact = pairs * d;
            const double se = std::sqrt(pairs * d * (1.0 - d) / repeats);
            const double z = (mean - exact) / se;
            std::printf("%-7s %8d %8.0e %14.3f %14.3f %10.3f %7.2f %s\n", "starts", n, d, exact, mean, se, z,
                        std::fabs(z) <= 4.0 ? "ok" : "OFF");
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "all";
    if (what == "one" && argc > 3) {
        // exact_moments_bench one N P [tnt|toggle] [sender] [SEED]: one chain.
        const int n = std::atoi(argv[2]);
        const double p = std::atof(argv[3]);
        const bool tnt = argc <= 4 || std::strcmp(argv[4], "toggle") != 0;
        const bool sender = argc > 5 && std::strcmp(argv[5], "sender") == 0;
        const auto seed = static_cast<std::uint32_t>(argc > 6 ? std::atol(argv[6]) : 1);
        const World w = make_world(n, p, sender);
        const Line l = chain(n, p, sender, tnt, seed);
        std::printf("n %d p %g: exact %.2f sampled %.2f SE %.2f z %.2f\n", n, p, w.exactMean, l.mean, l.se,
                    (l.mean - w.exactMean) / l.se);
        return 0;
    }
    if (what == "toggle" || what == "all") run_chains(false);
    if (what == "tnt" || what == "all") run_chains(true);
    if (what == "starts" || what == "all") run_starts();
    return 0;
}
