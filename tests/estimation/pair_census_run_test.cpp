// The automatic mode on pair-local models, whose steps are exact draws of the census of
// the pairs' states: the fit against the exact maximum likelihood estimate (Newton's
// method on the census model), what the console, report and results file say, the models
// that keep the proposals, and runs that repeat over seeds, chains and threads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "estimation/auto_settings.h"
#include "estimation/pair_census.h"
#include "estimation_test_support.h"
#include "network/matrix.h"

namespace {

using namespace esttest;

// The model of the given structural effects, slots in reading order.
Model model_with(NetworkKind kind, const std::vector<int>& effects) {
    Model model = model_reset(kind);
    const Catalogue& cat = catalogue(kind);
    for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
        if (std::find(effects.begin(), effects.end(), e) == effects.end()) continue;
        model.structural[static_cast<std::size_t>(e)].slot =
            model.counts.block(cat.structural[static_cast<std::size_t>(e)].block).s++;
    }
    return model;
}

// The maximum likelihood estimate of the census model for the observed statistics:
// Newton's method on N sum_s pi_s z_s = obs, whose Hessian is -N times the covariance of a
// pair's statistics. Also that covariance times N, whose inverse gives the standard errors.
struct Mle {
    std::vector<double> theta, se;
};

Mle exact_mle(const PairCensus& c, const std::vector<double>& obs, std::vector<double> theta) {
    const int p = c.p;
    const double N = static_cast<double>(c.pairs);
    Matrix<double> H(p, p, 0.0);
    for (int iteration = 0; iteration < 100; ++iteration) {
        const std::vector<double> pi = pair_census_probabilities(c, theta);
        std::vector<double> mean(p, 0.0);
        for (int s = 0; s < c.states; ++s)
            for (int k = 0; k < p; ++k) mean[k] += pi[s] * c.z[s * p + k];
        H = Matrix<double>(p, p, 0.0);
        for (int s = 0; s < c.states; ++s)
            for (int i = 0; i < p; ++i)
                for (int k = 0; k < p; ++k) H[i][k] += N * pi[s] * (c.z[s * p + i] - mean[i]) * (c.z[s * p + k] - mean[k]);
        Matrix<double> inverse = H;
        EXPECT_TRUE(matrix_invert_gauss_jordan(inverse, p));
        double move = 0.0;
        std::vector<double> step(p, 0.0);
        for (int i = 0; i < p; ++i)
            for (int k = 0; k < p; ++k) step[i] += inverse[i][k] * (obs[k] - N * mean[k]);
        for (int i = 0; i < p; ++i) {
            theta[i] += step[i];
            move = std::max(move, std::fabs(step[i]));
        }
        if (move < 1e-12) break;
    }
    Matrix<double> inverse = H;
    EXPECT_TRUE(matrix_invert_gauss_jordan(inverse, p));
    Mle m{theta, std::vector<double>(p)};
    for (int i = 0; i < p; ++i) m.se[i] = std::sqrt(inverse[i][i]);
    return m;
}

class PairCensusRunTest : public EstimationDirTest {
protected:
    // A configuration of the effects in the automatic mode on random observed networks.
    fs::path automatic_config(NetworkKind kind, const std::vector<int>& effects, int n, int tiesA, int tiesB,
                              int runs = 3) const {
        const bool directed = kind == NetworkKind::Directed;
        const fs::path a = dir() / "A.txt", b = dir() / "B.txt";
        write_network(a, n, tiesA, directed, 21);
        write_network(b, n, tiesB, directed, 22);
        ModelSpec spec = model_of(kind);
        for (int e : effects) spec.effect(e, 0.0);
        EstimationTail tail;
        tail.subphases = 4;
        tail.phase3 = 200;
        tail.runs = runs;
        return write_config("c.txt", estimation_config(spec, n, a, b, tail) + "Automatic 1\n");
    }

    RunResult run_with(const fs::path& config, std::uint32_t seed, std::optional<int> chains,
                       std::optional<int> threads) const {
        std::FILE* console = std::fopen((dir() / "console.txt").c_str(), "w");
        EXPECT_NE(console, nullptr);
        RunOptions options{seed, console, true};
        options.chains = chains;
        options.threads = threads;
        options.chainsFromEnvironment = false;
        RunResult r;
        r.err = captured_stderr([&] { r.status = run_driver(config.string(), options); });
        std::fclose(console);
        r.console = read_file(dir() / "console.txt");
        return r;
    }

    std::vector<double> estimates() const {
        const nlohmann::json j = nlohmann::json::parse(output("results-t.json"));
        std::vector<double> v;
        for (const nlohmann::json& p : j["estimation"]["parameters"]) v.push_back(p["estimate"].get<double>());
        return v;
    }
};

// Directed and undirected pair-local models: the run takes exact draws (one a step, no
// pilot), converges, and its estimates lie within 0.1 standard errors of the exact MLE.
TEST_F(PairCensusRunTest, AutomaticFitIsTheExactMle) {
    struct Case {
        NetworkKind kind;
        std::vector<int> effects;
        int n, tiesA, tiesB;
    };
    const std::vector<Case> cases = {
        {NetworkKind::Directed,
         {idx(DEff::ArcA), idx(DEff::ReciprocityA), idx(DEff::ArcB), idx(DEff::ArcAB), idx(DEff::ReciprocityAAB)},
         40, 300, 260},
        {NetworkKind::Undirected, {idx(UEff::EdgeA), idx(UEff::EdgeB), idx(UEff::EdgeAB)}, 30, 90, 70},
    };
    for (const Case& c : cases) {
        clear_outputs();
        const fs::path config = automatic_config(c.kind, c.effects, c.n, c.tiesA, c.tiesB);
        const RunResult r = run(config, 7);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.console.find("every step is one exact draw of the states of the"), std::string::npos) << r.console;
        const nlohmann::json j = nlohmann::json::parse(output("results-t.json"));
        const nlohmann::json& e = j["estimation"];
        EXPECT_EQ(e["automatic"]["steps"], "exact draws of the pairs' states");
        EXPECT_EQ(e["automatic"]["pairStates"], c.kind == NetworkKind::Directed ? 16 : 4);
        EXPECT_EQ(e["automatic"]["pairs"].get<double>(), c.n * (c.n - 1) / 2.0);
        EXPECT_EQ(e["automatic"]["proposalsPerStep"].get<double>(), 1.0);
        EXPECT_EQ(e["automatic"]["pilotProposals"].get<double>(), 0.0);
        EXPECT_FALSE(e["automatic"]["tieNoTie"].get<bool>());
        ASSERT_TRUE(e["converged"].get<bool>()) << e["runs"];
        const nlohmann::json& last = e["runs"].back();
        // Independent draws: phase 3 reaches the error target in about 1 / 0.03^2 steps.
        EXPECT_LT(last["phase3Steps"].get<int>(), 3000);
        EXPECT_NE(estimation_file().find("* num of iterations in each step = 1.000000"), std::string::npos);

        std::vector<double> obs;
        for (const nlohmann::json& p : e["parameters"]) obs.push_back(p["observed"].get<double>());
        const Model model = model_with(c.kind, c.effects);
        const AttributeData data;
        const ParamVector zero(obs.size(), 0.0);
        const PairCensus census = pair_census_make(StatContext{model, data, zero}, c.n);
        const Mle mle = exact_mle(census, obs, zero);
        const std::vector<double> got = estimates();
        ASSERT_EQ(got.size(), obs.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_LT(std::fabs(got[k] - mle.theta[k]), 0.1 * mle.se[k])
                << k << ": " << got[k] << " against " << mle.theta[k] << " (SE " << mle.se[k] << ")";
            // The run's standard errors are those of the exact model.
            EXPECT_NEAR(e["parameters"][k]["se"].get<double>(), mle.se[k], 0.15 * mle.se[k]) << k;
        }
    }
}

// One effect that reads more than a pair (AT-T-A), an attribute family, another dyad
// mode or a swap selector: the automatic mode keeps its proposals and its pilot chain;
// the pair-local model itself takes the census.
TEST_F(PairCensusRunTest, OnlyFreeToggledPairLocalModelsTakeTheCensus) {
    struct Case {
        std::vector<int> effects;
        bool family;
        int dyadMode, sampler;
        bool census;
    };
    const std::vector<int> local = {idx(DEff::ArcA), idx(DEff::ReciprocityA), idx(DEff::ArcB)};
    const std::vector<Case> cases = {
        {local, false, 0, 0, true},
        {{idx(DEff::ArcA), idx(DEff::ATTA), idx(DEff::ArcB)}, false, 0, 0, false},
        {local, true, 0, 0, false},
        // Effects that the sampler can move there (a statistic that never moves keeps the
        // pilot going until its budget is spent).
        {{idx(DEff::ArcB), idx(DEff::ReciprocityB)}, false, 1, 0, false},
        {{idx(DEff::ReciprocityA), idx(DEff::ReciprocityB), idx(DEff::ArcAB)}, false, 0, 1, false},
    };
    const int n = 14;
    const fs::path a = dir() / "A.txt", b = dir() / "B.txt", attributes = dir() / "binary.txt";
    write_network(a, n, 30, true, 21);
    write_network(b, n, 25, true, 22);
    std::string column = "x\n";
    for (int i = 0; i < n; ++i) column += i % 3 == 0 ? "1\n" : "0\n";
    write_file(attributes, column);
    for (const Case& c : cases) {
        ModelSpec spec = model_of(NetworkKind::Directed);
        for (int e : c.effects) spec.effect(e, 0.0);
        if (c.family) {
            spec.binaryPath = attributes.string();
            spec.binaryCount = 1;
            spec.family(idx(DFam::SenderA), 0, 0.0);
        }
        const fs::path config =
            write_config("c.txt", estimation_config(spec, n, a, b, EstimationTail{}, c.dyadMode, c.sampler) + "Automatic 1\n");
        DirectRun<Digraph> direct(config, dir() / "console.txt", 3);
        EstimationRun<Digraph> run = direct.run(direct.settings());
        const AutoChoice choice = estimation_auto_prepare(run, false);
        ASSERT_TRUE(choice.applied);
        EXPECT_EQ(choice.pairCensus, c.census) << c.dyadMode << " " << c.sampler << " " << c.family;
        EXPECT_EQ(run.settings.pairCensus, c.census);
        EXPECT_EQ(choice.pilotProposals > 0.0, !c.census);
        EXPECT_EQ(run.settings.proposalsPerStep == 1.0, c.census);
        EXPECT_EQ(estimation_auto_text(choice).find("exact draw") != std::string::npos, c.census);
    }
}

// The draws come from the chains' own generators: a seed and K give the same estimates on
// 1 and 4 threads; another K or another seed gives others.
TEST_F(PairCensusRunTest, RunsRepeatForASeedAndKOnAnyThreads) {
    const fs::path config = automatic_config(
        NetworkKind::Directed, {idx(DEff::ArcA), idx(DEff::ReciprocityA), idx(DEff::ArcB), idx(DEff::ArcAB)}, 30, 150,
        120, 1);
    auto fit = [&](std::uint32_t seed, std::optional<int> chains, int threads) {
        clear_outputs();
        const RunResult r = run_with(config, seed, chains, threads);
        EXPECT_EQ(r.status, 0) << r.err;
        return estimates();
    };
    const std::vector<double> base = fit(5, std::nullopt, 1);
    EXPECT_EQ(fit(5, std::nullopt, 4), base);
    EXPECT_EQ(fit(5, kAutoChains, 4), base);
    const std::vector<double> one = fit(5, 1, 1);
    EXPECT_EQ(fit(5, 1, 4), one);
    EXPECT_NE(one, base);
    EXPECT_EQ(fit(5, 4, 1), fit(5, 4, 4));
    EXPECT_NE(fit(6, std::nullopt, 4), base);
}

}  // namespace
