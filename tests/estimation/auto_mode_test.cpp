// The automatic mode of an estimation and the pieces it is built from: the Monte Carlo
// diagnostics on fixed traces against a direct computation, the pseudo-likelihood
// estimate against the closed-form MLE of a dyad-independent model, the optional
// "Automatic" line of the configuration, and whole automatic runs on a small fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <nlohmann/json.hpp>

#include "estimation/auto_settings.h"
#include "estimation/mcmc_diagnostics.h"
#include "estimation/mple.h"
#include "estimation_test_support.h"
#include "run/config.h"
#include "run/config_writer.h"
#include "run/driver.h"
#include "run/tasks.h"
#include "network/network_access.h"

namespace {

using namespace esttest;

// ---- Monte Carlo diagnostics ------------------------------------------------------------

// The definition written out plainly: autocovariances with divisor N, sums of pairs while
// positive, made non-increasing.
double direct_tau(const std::vector<double>& x) {
    const std::size_t n = x.size();
    double mean = 0;
    for (double v : x) mean += v;
    mean /= n;
    std::vector<double> c(n, 0.0);
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t i = 0; i + k < n; ++i) c[k] += (x[i] - mean) * (x[i + k] - mean);
        c[k] /= n;
    }
    double sum = 0, last = 1e300;
    for (std::size_t m = 0; 2 * m + 1 < n; ++m) {
        double g = c[2 * m] + c[2 * m + 1];
        if (g <= 0) break;
        g = std::min(g, last);
        last = g;
        sum += g;
    }
    return (2 * sum - c[0]) / c[0];
}

std::vector<double> ar1(double rho, std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> e(0.0, 1.0);
    std::vector<double> x(n);
    double v = 0;
    for (std::size_t i = 0; i < n; ++i) x[i] = v = rho * v + e(gen);
    return x;
}

TEST(McmcDiagnostics, AutocorrelationTimeMatchesTheDefinitionOnFixedTraces) {
    const std::vector<std::vector<double>> traces = {
        {1, 2, 3, 4, 5, 4, 3, 2, 1, 2, 3, 4, 5, 4, 3, 2},
        {0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
        {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4},
        ar1(0.8, 500, 3),
    };
    for (const std::vector<double>& t : traces) {
        const double direct = std::max(direct_tau(t), 1.0 / t.size());
        EXPECT_NEAR(mcmc_autocorrelation_time(t), direct, 1e-12 * std::max(1.0, direct));
    }
    // A strided column reads the same values.
    const std::vector<double> t = traces[2];
    std::vector<double> two(2 * t.size());
    for (std::size_t i = 0; i < t.size(); ++i) two[2 * i + 1] = t[i];
    EXPECT_DOUBLE_EQ(mcmc_autocorrelation_time(two.data() + 1, t.size(), 2), mcmc_autocorrelation_time(t));
}

TEST(McmcDiagnostics, AutocorrelationTimeOfKnownChains) {
    // AR(1): tau = (1 + rho) / (1 - rho).
    EXPECT_NEAR(mcmc_autocorrelation_time(ar1(0.0, 20000, 1)), 1.0, 0.1);
    EXPECT_NEAR(mcmc_autocorrelation_time(ar1(0.5, 20000, 2)), 3.0, 0.3);
    EXPECT_NEAR(mcmc_autocorrelation_time(ar1(0.9, 50000, 4)), 19.0, 2.5);
    // Too short, or never varying: no time.
    EXPECT_TRUE(std::isnan(mcmc_autocorrelation_time(std::vector<double>{1, 2, 3})));
    EXPECT_TRUE(std::isnan(mcmc_autocorrelation_time(std::vector<double>(50, 7.0))));
}

TEST(McmcDiagnostics, PooledAutocorrelationTime) {
    // One chain is the single-chain estimate, bit for bit.
    const std::vector<double> one = ar1(0.7, 300, 5);
    EXPECT_EQ(mcmc_autocorrelation_time_pooled({one.data()}, one.size()), mcmc_autocorrelation_time(one));
    // The definition written out for two short chains: both centred on their common mean,
    // the autocovariances averaged, then the monotone sequence.
    const std::vector<double> a = {1, 2, 3, 4, 5, 4, 3, 2, 1, 2};
    const std::vector<double> b = {4, 2, 3, 4, 5, 4, 3, 2, 3, 4};
    {
        const std::size_t n = a.size();
        double m = 0;
        for (std::size_t i = 0; i < n; ++i) m += a[i] + b[i];
        m /= 2.0 * n;
        std::vector<double> c(n, 0.0);
        for (std::size_t k = 0; k < n; ++k) {
            for (std::size_t i = 0; i + k < n; ++i) c[k] += (a[i] - m) * (a[i + k] - m) + (b[i] - m) * (b[i + k] - m);
            c[k] /= 2.0 * n;
        }
        double sum = 0, last = 1e300;
        for (std::size_t m = 0; 2 * m + 1 < n; ++m) {
            double g = c[2 * m] + c[2 * m + 1];
            if (g <= 0) break;
            g = std::min(g, last);
            last = g;
            sum += g;
        }
        EXPECT_NEAR(mcmc_autocorrelation_time_pooled({a.data(), b.data()}, n), (2 * sum - c[0]) / c[0], 1e-12);
    }
    // Chains of unequal lengths (a phase 3 shared over K chains): each chain's lag sums over
    // its own values, all divided by the values of all chains.
    {
        const std::vector<double> c = {2, 3, 4, 3, 2, 3, 4, 3, 2};
        const std::vector<double> d = {5, 4, 3, 4, 5, 4, 3, 4};
        double m = 0;
        for (double v : c) m += v;
        for (double v : d) m += v;
        m /= 17.0;
        std::vector<double> g(9, 0.0);
        for (std::size_t k = 0; k < 9; ++k) {
            for (std::size_t i = 0; i + k < c.size(); ++i) g[k] += (c[i] - m) * (c[i + k] - m);
            for (std::size_t i = 0; i + k < d.size(); ++i) g[k] += (d[i] - m) * (d[i + k] - m);
            g[k] /= 17.0;
        }
        double sum = 0, last = 1e300;
        for (std::size_t k = 0; 2 * k + 1 < 9; ++k) {
            double pair = g[2 * k] + g[2 * k + 1];
            if (pair <= 0) break;
            pair = std::min(pair, last);
            last = pair;
            sum += pair;
        }
        EXPECT_NEAR(mcmc_autocorrelation_time_pooled({c.data(), d.data()}, std::vector<std::size_t>{9, 8}),
                    std::max((2 * sum - g[0]) / g[0], 1.0 / 17.0), 1e-12);
        EXPECT_EQ(mcmc_autocorrelation_time_pooled({c.data()}, std::vector<std::size_t>{9}),
                  mcmc_autocorrelation_time(c));
        // A chain with no values takes no part.
        EXPECT_EQ(mcmc_autocorrelation_time_pooled({c.data(), nullptr}, std::vector<std::size_t>{9, 0}),
                  mcmc_autocorrelation_time(c));
    }
    // Short chains of a known process: about the common mean they give its tau where each
    // about its own mean would fall short by about 6 tau / N.
    std::vector<const double*> firsts;
    std::vector<std::vector<double>> chains;
    for (unsigned k = 0; k < 40; ++k) chains.push_back(ar1(0.9, 190, 10 + k));
    for (const std::vector<double>& c : chains) firsts.push_back(c.data());
    double ownMeans = 0.0;
    for (const double* f : firsts) ownMeans += mcmc_autocorrelation_time(f, 190) / 40.0;
    EXPECT_NEAR(mcmc_autocorrelation_time_pooled(firsts, 190), 19.0, 3.0);
    EXPECT_LT(ownMeans, 15.0);
    // Chains about different means read as strongly correlated.
    for (std::size_t k = 0; k < chains.size(); ++k) {
        for (double& v : chains[k]) v += 100.0 * static_cast<double>(k % 2);
    }
    EXPECT_GT(mcmc_autocorrelation_time_pooled(firsts, 190), 100.0);
    // A strided column and chains that never vary.
    std::vector<double> two(2 * a.size());
    for (std::size_t i = 0; i < a.size(); ++i) two[2 * i + 1] = a[i];
    EXPECT_DOUBLE_EQ(mcmc_autocorrelation_time_pooled({two.data() + 1, two.data() + 1}, a.size(), 2),
                     mcmc_autocorrelation_time_pooled({a.data(), a.data()}, a.size()));
    const std::vector<double> flat(20, 3.0);
    EXPECT_TRUE(std::isnan(mcmc_autocorrelation_time_pooled({flat.data(), flat.data()}, flat.size())));
    EXPECT_TRUE(std::isnan(mcmc_autocorrelation_time_pooled({}, 20)));
}

TEST(McmcDiagnostics, ErrorsSizesAndRhat) {
    EXPECT_DOUBLE_EQ(mcmc_t_ratio_error(4.0, 400), 0.1);
    EXPECT_DOUBLE_EQ(mcmc_effective_size(4.0, 400), 100.0);
    EXPECT_TRUE(std::isnan(mcmc_t_ratio_error(NAN, 400)));
    // Identical chains: B = 0, R-hat = sqrt((N - 1) / N).
    const std::vector<double> c = {1, 3, 2, 5, 4};
    EXPECT_NEAR(mcmc_rhat({c, c, c}), std::sqrt(4.0 / 5.0), 1e-12);
    // Chains about different means: far above 1; one chain: none.
    std::vector<double> shifted = c;
    for (double& v : shifted) v += 10;
    EXPECT_GT(mcmc_rhat({c, shifted}), 3.0);
    EXPECT_TRUE(std::isnan(mcmc_rhat({c})));
    // By hand for two chains of two values: W = 0.5; chain means 1.5 and 3.5 about 2.5, so
    // B = 2 x (1 + 1) / 1 = 4; pooled = 1/2 x 0.5 + 4 / 2 = 2.25, R-hat = sqrt(2.25 / 0.5).
    EXPECT_NEAR(mcmc_rhat({{1, 2}, {3, 4}}), std::sqrt(2.25 / 0.5), 1e-12);
}

TEST(McmcDiagnostics, NoiseOrDistance) {
    struct Case {
        std::vector<double> t, error;
        bool noise;
    };
    const std::vector<Case> cases = {
        {{0.05, 0.15}, {0.03, 0.03}, true},    // 0.15 <= 0.1 + 2 x 0.03
        {{0.05, 0.17}, {0.03, 0.03}, false},   // beyond two errors
        {{-0.3, 0.0}, {0.2, 0.01}, true},      // a noisy statistic
        {{0.12, 0.0}, {NAN, 0.01}, false},     // an error not known
        {{NAN}, {0.01}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(mcmc_failure_is_noise(c.t, c.error, 0.1), c.noise);
}

// ---- Pseudo-likelihood --------------------------------------------------------------------

// A logistic regression whose maximum is known: one row per state of two binary columns.
TEST(Mple, WeightedRowsGiveTheClosedFormEstimate) {
    // x = (1, a) for ties of two kinds: logit P(tie) = t0 + t1 a. Ties/empties 30/70 at
    // a = 0 and 60/40 at a = 1.
    const std::vector<double> x = {1, 0, 1, 1};
    const MpleResult r = mple_fit_rows(x, 2, {30, 60}, {70, 40}, {0.0, 0.0});
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.ridge);
    EXPECT_NEAR(r.theta[0], std::log(30.0 / 70.0), 1e-9);
    EXPECT_NEAR(r.theta[1], std::log(60.0 / 40.0) - std::log(30.0 / 70.0), 1e-9);
    // A column that is 0 throughout is not fitted and keeps its start.
    const MpleResult z = mple_fit_rows({1, 0, 1, 0}, 2, {30, 60}, {70, 40}, {0.0, 2.5});
    ASSERT_TRUE(z.ok);
    EXPECT_FALSE(z.fitted[1]);
    EXPECT_EQ(z.theta[1], 2.5);
    // Separation (a = 1 only on ties): the ridge keeps the estimate finite.
    const MpleResult s = mple_fit_rows(x, 2, {30, 60}, {70, 0}, {0.0, 0.0});
    EXPECT_TRUE(s.ridge);
    EXPECT_TRUE(std::isfinite(s.theta[1]));
}

class AutoModeTest : public EstimationDirTest {};

// ArcA + ArcB + ArcAB: the ordered pairs are independent, four states each, and the MLE
// is closed form in the counts of the states; the MPLE is that MLE.
TEST_F(AutoModeTest, MpleIsTheExactMleOfADyadIndependentModel) {
    const int n = 30;
    const fs::path a = dir() / "A.txt", b = dir() / "B.txt";
    write_network(a, n, 120, true, 5);
    write_network(b, n, 90, true, 6);
    ModelSpec spec = model_of(NetworkKind::Directed);
    spec.effect(idx(DEff::ArcA), 0.0).effect(idx(DEff::ArcB), 0.0).effect(idx(DEff::ArcAB), 0.0);
    const fs::path config = write_config("c.txt", estimation_config(spec, n, a, b, EstimationTail{}));
    DirectRun<Digraph> run(config, dir() / "console.txt", 3);
    const Digraph& A = run.nets().A;
    const Digraph& B = run.nets().B;
    double n11 = 0, n10 = 0, n01 = 0, n00 = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i == j) continue;
            const bool x = A.has(i, j), y = B.has(i, j);
            (x ? (y ? n11 : n10) : (y ? n01 : n00)) += 1;
        }
    }
    const std::vector<double> exact = {std::log(n10 / n00), std::log(n01 / n00), std::log(n11 * n00 / (n10 * n01))};
    const std::vector<double> before = A.stats;
    for (const MpleSettings settings : {MpleSettings{}, MpleSettings{0.0, 40.0, 20000.0, 100}}) {
        const MpleResult r = mple_estimate(run.sampler(), std::vector<double>(3, 0.0), settings);
        ASSERT_TRUE(r.ok);
        const double tolerance = settings.fullDyads == 0.0 ? 0.15 : 1e-8;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.theta[k], exact[k], tolerance) << k;
        EXPECT_EQ(r.sampled, settings.fullDyads == 0.0);
    }
    // Every tie taken away was put back.
    EXPECT_EQ(run.nets().A.stats, before);
    EXPECT_EQ(arc_count(run.nets().A), 120);
}

// ---- The configuration line --------------------------------------------------------------

TEST_F(AutoModeTest, TheAutomaticLineIsReadOnlyWhenItIsThere) {
    ModelSpec spec = model_of(NetworkKind::Directed);
    spec.effect(idx(DEff::ArcA), 0.0);
    const std::string base = estimation_config(spec, 10, dir() / "A.txt", dir() / "B.txt", EstimationTail{});
    struct Case {
        std::string tail;
        int automatic;
    };
    const std::vector<Case> cases = {
        {"", 0}, {"Automatic 1\n", 1}, {"automatic 1\n", 1}, {"Automatic 0\n", 0}, {"Something 1\n", 0},
    };
    for (const Case& c : cases) {
        TextReader in(base + c.tail, "config");
        RunState s{RunOptions{}};
        run_start(in, s);
        task_read_section(in, s);
        EXPECT_EQ(s.config.automatic, c.automatic) << c.tail;
        // The writer gives the line back when it is on.
        ConfigDraft d{s.config, s.model, {}};
        const std::string text = config_text(config_fields(d));
        EXPECT_EQ(text.find("Automatic 1\n") != std::string::npos, c.automatic == 1) << c.tail;
    }
    TextReader bad(base + "Automatic 2\n", "config");
    RunState s{RunOptions{}};
    run_start(bad, s);
    EXPECT_THROW(task_read_section(bad, s), RunError);
}

// ---- Whole runs ---------------------------------------------------------------------------

// The automatic mode on a small fixture: it starts from the pseudo-likelihood estimate,
// chooses its proposals per step, lengthens phase 3 until every t-ratio's Monte Carlo error
// is at most the target, and says so in the results file, whose per-parameter noise keys
// match the record's trace.
TEST_F(AutoModeTest, AutomaticRunOnASmallFixture) {
    const int n = 16;
    const fs::path a = dir() / "A.txt", b = dir() / "B.txt";
    write_network(a, n, 40, true, 8);
    write_network(b, n, 30, true, 9);
    ModelSpec spec = model_of(NetworkKind::Directed);
    spec.effect(idx(DEff::ArcA), 0.0).effect(idx(DEff::ReciprocityA), 0.0).effect(idx(DEff::ArcB), 0.0)
        .effect(idx(DEff::ArcAB), 0.0);
    EstimationTail tail;
    tail.subphases = 4;
    tail.phase3 = 200;
    tail.runs = 3;
    const fs::path config = write_config("c.txt", estimation_config(spec, n, a, b, tail) + "Automatic 1\n");
    const RunResult r = run(config, 7, true);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(output("results-t.json"));
    const nlohmann::json& e = j["estimation"];
    EXPECT_EQ(j["settings"]["automatic"], 1);
    EXPECT_EQ(e["automatic"]["start"], "pseudo-likelihood");
    EXPECT_GT(e["automatic"]["proposalsPerStep"].get<double>(), 0.0);
    const nlohmann::json& last = e["runs"].back();
    EXPECT_GE(last["phase3Steps"].get<int>(), 200);
    for (const nlohmann::json& p : e["parameters"]) {
        ASSERT_TRUE(p["mcError"].is_number()) << p;
        // The error is sqrt(tau / N3) and the sample size N3 / tau.
        const double tau = p["autocorrelationTime"].get<double>();
        const double steps = last["phase3Steps"].get<double>();
        EXPECT_NEAR(p["mcError"].get<double>(), std::sqrt(tau / steps), 1e-9);
        EXPECT_NEAR(p["ess"].get<double>(), steps / tau, 1e-6);
        EXPECT_LE(p["mcError"].get<double>(), kAutoMcError + 0.01);
    }
    // The automatic mode's chains, whose agreement every parameter gives.
    EXPECT_EQ(j["chains"], kAutoChains);
    for (const nlohmann::json& p : e["parameters"]) {
        ASSERT_TRUE(p["rhat"].is_number()) << p;
        EXPECT_LT(p["rhat"].get<double>(), 1.2);
    }
    EXPECT_TRUE(e["converged"].get<bool>()) << e["runs"];
    EXPECT_EQ(e["automatic"]["mple"]["estimate"].size(), 4u);
}

// Statistics the sampler cannot change (A's, with only B's dyads free in dyad mode 1) do
// not hold the pilot chain up: it measures the others, and phase 1 names the fixed ones.
// Before, the pilot took them for unmeasured and grew its interval to its whole budget.
TEST_F(AutoModeTest, StatisticsTheSamplerCannotChangeDoNotHoldThePilotUp) {
    const int n = 14;
    const fs::path a = dir() / "A.txt", b = dir() / "B.txt";
    write_network(a, n, 40, true, 8);
    write_network(b, n, 30, true, 9);
    ModelSpec spec = model_of(NetworkKind::Directed);
    spec.effect(idx(DEff::ArcA), 0.0).effect(idx(DEff::ReciprocityA), 0.0).effect(idx(DEff::ArcB), 0.0)
        .effect(idx(DEff::AinSA), 0.0).effect(idx(DEff::ArcAB), 0.0);
    EstimationTail tail;
    tail.subphases = 2;
    tail.phase3 = 50;
    tail.runs = 1;
    const fs::path config = write_config("c.txt", estimation_config(spec, n, a, b, tail, 1) + "Automatic 1\n");
    const RunResult r = run(config, 7, true);
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(output("results-t.json"));
    const nlohmann::json& e = j["estimation"];
    EXPECT_LT(e["automatic"]["pilotProposals"].get<double>(), 1e6);
    EXPECT_TRUE(e["runs"].back()["degenerate"].get<bool>()) << e["runs"];
    EXPECT_NE(e.dump().find("did not vary"), std::string::npos) << e.dump();
}

TEST(AutoSettings, PhaseTwoLeavesOutItsFirstSubphasesOnlyNearTheSolution) {
    struct Case {
        int subphases;
        double distance;
        int first;
    };
    const Case cases[] = {
        {5, 0.0, 4},  {5, kAutoNearestDistance, 4}, {5, 0.21, 3}, {5, kAutoNearDistance, 3},
        {5, 0.51, 0}, {5, NAN, 0},                  {4, 0.3, 2},  {4, 0.1, 3},
        {2, 0.3, 0},  {2, 0.1, 1},                  {1, 0.3, 0},  {1, 0.1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subphases << " subphases, distance " << c.distance);
        EXPECT_EQ(estimation_auto_first_subphase(c.subphases, c.distance), c.first);
    }
    // After a Newton step that corrected a small overall ratio, no subphase at all.
    EXPECT_EQ(estimation_auto_first_subphase_after_step(5, true, 0.3), 5);
    EXPECT_EQ(estimation_auto_first_subphase_after_step(5, true, 2.0 * kAutoNearDistance), 5);
    EXPECT_EQ(estimation_auto_first_subphase_after_step(5, true, 1.2), 0);
    EXPECT_EQ(estimation_auto_first_subphase_after_step(5, true, NAN), 0);
    EXPECT_EQ(estimation_auto_first_subphase_after_step(5, false, 0.3), 0);
}

// A model the pilot measures (a star: not pair-local) on a small fixture. The pilot runs on
// every chain, so its figures, the choice of phase 2's first subphase and the estimates
// repeat for a seed and K on any number of threads. A near start leaves phase 2's first
// subphases out and keeps the gains of those it runs.
TEST_F(AutoModeTest, PilotOnEveryChainAndPhaseTwoFromANearStart) {
    const int n = 16;
    const fs::path a = dir() / "A.txt", b = dir() / "B.txt";
    write_network(a, n, 40, true, 8);
    write_network(b, n, 30, true, 9);
    ModelSpec spec = model_of(NetworkKind::Directed);
    spec.effect(idx(DEff::ArcA), 0.0).effect(idx(DEff::ReciprocityA), 0.0).effect(idx(DEff::InStar2A), 0.0)
        .effect(idx(DEff::ArcB), 0.0).effect(idx(DEff::ArcAB), 0.0);
    EstimationTail tail;
    tail.subphases = 4;
    tail.phase3 = 100;
    tail.runs = 2;
    const fs::path config = write_config("c.txt", estimation_config(spec, n, a, b, tail) + "Automatic 1\n");
    auto fit = [&](int threads) {
        clear_outputs();
        std::FILE* console = std::fopen((dir() / "console.txt").c_str(), "w");
        EXPECT_NE(console, nullptr);
        RunOptions options{7, console, false};
        options.threads = threads;
        options.chainsFromEnvironment = false;
        int status = -1;
        const std::string err = captured_stderr([&] { status = run_driver(config.string(), options); });
        std::fclose(console);
        EXPECT_EQ(status, 0) << err;
        nlohmann::json j = nlohmann::json::parse(output("results-t.json"));
        j.erase("threads");
        for (nlohmann::json& r : j["estimation"]["runs"]) r.erase("seconds");
        return j;
    };
    const nlohmann::json one = fit(1);
    const std::string report = estimation_file();
    EXPECT_EQ(fit(4), one);
    const nlohmann::json& automatic = one["estimation"]["automatic"];
    EXPECT_EQ(automatic["pilotChains"], kAutoChains);
    // The fixture's ArcAB reads both networks: a share of the proposals are cross-network,
    EXPECT_TRUE(automatic["tieNoTie"].get<bool>()) << automatic;
    EXPECT_TRUE(automatic["crossMoves"].get<bool>()) << automatic;
    // and its ReciprocityA mutual ties: reverse-dyad moves too.
    EXPECT_TRUE(automatic["reverseMoves"].get<bool>()) << automatic;
    ASSERT_TRUE(automatic["pilotDistance"].is_number()) << automatic;
    const int first = automatic["phase2FirstSubphase"].get<int>();
    EXPECT_EQ(first, estimation_auto_first_subphase(4, automatic["pilotDistance"].get<double>()));
    // This fixture's pseudo-likelihood start is near: phase 2 runs subphases 2 and 3, at
    // the gains they take after the first two (0.1, doubled, then halved at every end).
    ASSERT_EQ(first, 2) << automatic;
    EXPECT_EQ(one["estimation"]["runs"][0]["phase2FirstSubphase"], 2);
    const std::string run1 = report.substr(0, report.find("*STOCHASTIC APPROXIMATION RUN 2"));
    EXPECT_EQ(run1.find("Subphase 0 started"), std::string::npos) << run1;
    EXPECT_EQ(run1.find("Subphase 1 started"), std::string::npos) << run1;
    EXPECT_NE(run1.find("Subphase 2 started with a valued 0.050000"), std::string::npos) << run1;
    EXPECT_NE(run1.find("Subphase 3 started with a valued 0.025000"), std::string::npos) << run1;
    EXPECT_NE(read_file(dir() / "console.txt").find("phase 2 from subphase 2"), std::string::npos);
    // Phase 1 takes 8 steps a chain, more than the 3p + 7 = 22 of the file.
    EXPECT_EQ(automatic["phase1Steps"], 8 * kAutoChains);
    EXPECT_NE(run1.find("* num of steps = 120\n"), std::string::npos) << run1;
    // The last subphase takes three times the steps of the one before it.
    const double step = automatic["phase2ProposalsPerStep"].get<double>();
    EXPECT_EQ(automatic["phase2LastProposalsPerStep"].get<double>(),
              std::ceil(3.0 * automatic["proposalsPerStep"].get<double>() / kAutoChains));
    EXPECT_GE(automatic["phase2LastProposalsPerStep"].get<double>(), 3.0 * step - 2.0);
}

// The noise keys match a direct computation on the trace file's phase-3 rows.
TEST_F(AutoModeTest, NoiseKeysMatchTheTrace) {
    const int n = 12;
    const fs::path a = dir() / "A.txt", b = dir() / "B.txt";
    write_network(a, n, 30, false, 3);
    write_network(b, n, 25, false, 4);
    ModelSpec spec = model_of(NetworkKind::Undirected);
    spec.effect(idx(UEff::EdgeA), 0.0).effect(idx(UEff::EdgeB), 0.0);
    EstimationTail tail;
    tail.phase3 = 150;
    const fs::path config = write_config("c.txt", estimation_config(spec, n, a, b, tail));
    ASSERT_EQ(run(config, 5, true).status, 0);
    const nlohmann::json j = nlohmann::json::parse(output("results-t.json"));
    // Phase-3 rows of the trace: "1\t3\t0\tstep\tz..."
    std::vector<std::vector<double>> columns(2);
    for (const std::string& line : split_lines(output("trace-t.txt"))) {
        if (line.rfind("1\t3\t", 0) != 0) continue;
        const std::vector<double> v = numbers(line);
        ASSERT_EQ(v.size(), 6u);
        columns[0].push_back(v[4]);
        columns[1].push_back(v[5]);
    }
    ASSERT_EQ(columns[0].size(), 150u);
    for (int k = 0; k < 2; ++k) {
        const nlohmann::json& p = j["estimation"]["parameters"][k];
        const double tau = direct_tau(columns[k]);
        EXPECT_NEAR(p["autocorrelationTime"].get<double>(), tau, 1e-6 * tau);
        EXPECT_NEAR(p["mcError"].get<double>(), std::sqrt(tau / 150.0), 1e-6);
    }
    EXPECT_TRUE(j["estimation"]["automatic"].is_null());
}

}  // namespace
