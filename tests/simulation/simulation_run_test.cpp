// Burn-in and recorded runs called directly on loaded runs: the statistics the sampler keeps
// against recounts, the sampler variants and dyad modes, the density of a one-effect model,
// the number of burn-in steps, runs without samples, and the lines of the per-sample files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "report/report.h"
#include "sampler/digraph_sampler.h"
#include "sampler/graph_sampler.h"
#include "simulation_test_support.h"

namespace {

using namespace simtest;

// A structural block with only the effect at reading position `effect` in the model.
// Directed blocks hold 78 entries (alternating at 12-23, 36-47, 70-77), undirected 25
// (alternating at 5-7, 13-15, 23-24).
std::string one_effect_model(bool directed, int effect, double value) {
    const int count = directed ? 78 : 25;
    std::string text = "Structural 1\n";
    for (int e = 0; e < count; ++e) {
        const bool alternating = directed ? (e >= 12 && e <= 23) || (e >= 36 && e <= 47) || e >= 70
                                          : (e >= 5 && e <= 7) || (e >= 13 && e <= 15) || e >= 23;
        text += strprintf("E%d %d %g%s\n", e, e == effect ? 1 : 0, e == effect ? value : 0.0,
                          alternating ? " 2" : "");
    }
    return text + "Attributes 0\nCovariates 0\n";
}

// The rich test configuration of a kind with another sampler variant and dyad mode.
std::string rich_config(const std::string& kind, int variant, int dyadMode) {
    std::string text = read_file(data_dir(kind) / "config.txt");
    text = replace_all(text, "SamplerVariant 0", "SamplerVariant " + std::to_string(variant));
    return replace_all(text, "DyadMode 0", "DyadMode " + std::to_string(dyadMode));
}

template <typename Net>
void write_line(const std::string& path, SimRun<Net>& run, const Net& a, const Net& b,
                const std::vector<double>& cross, std::int64_t point) {
    const ReportModel rm{run.state().model, run.state().data};
    if constexpr (std::is_same_v<Net, Graph>) {
        write_statistic_line_graph(path, rm, a, b, cross, point);
    } else {
        write_statistic_line_digraph(path, rm, a, b, cross, static_cast<double>(point));
    }
}

template <typename Net>
void run_simulation(SimRun<Net>& run, const SimulationSettings& settings) {
    if constexpr (std::is_same_v<Net, Graph>) {
        simulation_run({run.sampler(), settings, run.files(), run.console()});
    } else {
        simulation_run({run.sampler(), settings, run.files(), run.console()});
    }
}

template <typename Net>
void burn_in(SimRun<Net>& run, int variant, double steps) {
    if constexpr (std::is_same_v<Net, Graph>) {
        burn_in(run.sampler(), variant, steps);
    } else {
        burn_in(run.sampler(), variant, steps);
    }
}

int tie_count(const Graph& g) { return g.edgeCount; }
int tie_count(const Digraph& g) { return g.arcCount; }

// ---- Maintained statistics against recounts -----------------------------------------------

struct ConsistencyCase {
    const char* name;
    int variant;
    int dyadMode;
};

template <typename Net>
void check_consistency(const fs::path& config, const ConsistencyCase& c, const fs::path& scratch) {
    SimRun<Net> run(config, 4321u);
    const NetworkPair<Net> start = run.nets();
    burn_in(run, c.variant, 500);
    run_simulation(run, run.settings(3000, 300, c.variant));

    Net& A = run.nets().A;
    Net& B = run.nets().B;
    // The recount of the final networks equals what the sampler kept.
    Net a = A;
    Net b = B;
    std::vector<double> cross;
    run.recount(a, b, cross);
    ASSERT_EQ(a.stats.size(), A.stats.size());
    // Covariate statistics are summed in single precision from scratch, so they agree with
    // the maintained sums to float accuracy; everything else to rounding.
    auto near = [](double x, double y) { return std::fabs(x - y) <= 1e-5 * std::max(1.0, std::fabs(y)); };
    for (std::size_t k = 0; k < a.stats.size(); ++k) EXPECT_PRED2(near, A.stats[k], a.stats[k]) << "A " << k;
    for (std::size_t k = 0; k < b.stats.size(); ++k) EXPECT_PRED2(near, B.stats[k], b.stats[k]) << "B " << k;
    for (std::size_t k = 0; k < cross.size(); ++k) EXPECT_PRED2(near, run.state().cross[k], cross[k]) << "AB " << k;

    // The last sample line (at the last proposal) shows the recounted statistics.
    const std::string recounted = (scratch / "recount.txt").string();
    write_line(recounted, run, a, b, cross, 3000);
    // Field by field to the printed resolution: a covariate sum that is 0 in the recount may
    // be kept as -1e-8 and printed "-0.000".
    {
        std::istringstream kept(split_lines(read_file(run.files().simulation)).back());
        std::istringstream counted(split_lines(read_file(recounted)).back());
        std::vector<double> x, y;
        for (double v; kept >> v;) x.push_back(v);
        for (double v; counted >> v;) y.push_back(v);
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t k = 0; k < x.size(); ++k) EXPECT_NEAR(x[k], y[k], 1.5e-3) << "field " << k;
    }
    EXPECT_EQ(split_lines(read_file(run.files().simulation)).size(), 11u);

    // Something was accepted, and the variant and dyad mode kept what they promise.
    EXPECT_TRUE(A.adj != start.A.adj || B.adj != start.B.adj);
    if (c.dyadMode == 1) {
        EXPECT_EQ(A.adj, start.A.adj);
    }
    if (c.dyadMode == 2) {
        EXPECT_EQ(B.adj, start.B.adj);
    }
    if (c.variant == 1) {
        EXPECT_EQ(tie_count(A), tie_count(start.A));
        EXPECT_EQ(tie_count(B), tie_count(start.B));
    }
    if constexpr (std::is_same_v<Net, Digraph>) {
        if (c.variant == 2) {
            EXPECT_EQ(A.outDegree, start.A.outDegree);
            EXPECT_EQ(B.outDegree, start.B.outDegree);
        }
    }
}

class Consistency : public SimulationDirTest {};

TEST_F(Consistency, DirectedLastSampleEqualsARecountOfTheFinalNetworks) {
    const ConsistencyCase cases[] = {
        {"toggle, both networks", 0, 0}, {"toggle, B only", 0, 1}, {"toggle, A only", 0, 2},
        {"swap", 1, 0},                  {"sender swap", 2, 0},    {"sender swap, A only", 2, 2},
    };
    for (const ConsistencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path config = write_config("d.txt", rich_config("directed", c.variant, c.dyadMode), data_dir("directed"));
        check_consistency<Digraph>(config, c, dir());
    }
}

TEST_F(Consistency, UndirectedLastSampleEqualsARecountOfTheFinalNetworks) {
    const ConsistencyCase cases[] = {
        {"toggle, both networks", 0, 0}, {"toggle, B only", 0, 1}, {"toggle, A only", 0, 2},
        {"swap", 1, 0},                  {"selector 2 toggles", 2, 0},
    };
    for (const ConsistencyCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path config = write_config("u.txt", rich_config("undirected", c.variant, c.dyadMode), data_dir("undirected"));
        check_consistency<Graph>(config, c, dir());
    }
}

// ---- A one-effect model: ties are independent with probability e^t / (1 + e^t) ------------

class DensityOfTheTieModel : public SimulationDirTest {};

template <typename Net>
void check_density(const fs::path& config, double theta, double dyads) {
    SimRun<Net> run(config, 99u);
    burn_in(run, 0, 20000);
    const int samples = 200;
    run_simulation(run, run.settings(2000.0 * samples, 2000));
    std::vector<std::string> lines = split_lines(read_file(run.files().simulation));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(samples) + 1);
    double sum = 0.0;
    double sumSq = 0.0;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        const double d = std::stod(split_words(lines[l]).at(1)) / dyads;
        sum += d;
        sumSq += d * d;
    }
    const double mean = sum / samples;
    const double sd = std::sqrt(std::max(0.0, sumSq / samples - mean * mean));
    const double expected = std::exp(theta) / (1.0 + std::exp(theta));
    EXPECT_GT(sd, 0.0);
    EXPECT_NEAR(mean, expected, 4.0 * sd / std::sqrt(samples)) << "theta " << theta;
}

TEST_F(DensityOfTheTieModel, MeanDensityIsTheLogisticOfTheParameter) {
    for (double theta : {-1.5, 0.0, 0.8}) {
        SCOPED_TRACE(theta);
        const std::string tail = "I 0 D 0 G 0 C 0 BurnIn 0 Proposals 1 Samples 1\n";
        const std::string directed = "RunName d\nOutputDirectory @OUT@\nSampler 0\nTask 1 2\nActors 20\n"
                                     "DyadMode 2\nDensity 0.5\n" + one_effect_model(true, 0, theta) + tail;
        check_density<Digraph>(write_config("d.txt", directed), theta, 20.0 * 19.0);
        const std::string undirected = "RunName u\nOutputDirectory @OUT@\nSampler 0\nTask 1 1\nActors 20\n"
                                       "DyadMode 2\nDensity 0.5\n" + one_effect_model(false, 0, theta) + tail;
        check_density<Graph>(write_config("u.txt", undirected), theta, 20.0 * 19.0 / 2.0);
    }
}

// ---- Burn-in ----------------------------------------------------------------------------

// With no effect in the model every proposal is accepted, so every toggle changes the
// networks: the burn-in's networks equal those of exactly `calls` toggles after a reseed,
// and differ from one toggle fewer or more.
class BurnIn : public SimulationDirTest {};

template <typename Net>
void check_burn_in(const fs::path& config, double steps, int calls) {
    SimRun<Net> run(config, 55u);
    burn_in(run, 0, steps);
    for (int k : {calls - 1, calls, calls + 1}) {
        if (k < 0) continue;
        SimRun<Net> reference(config, 55u);
        reference.state().rng.reseed();
        for (int t = 0; t < k; ++t) {
            if constexpr (std::is_same_v<Net, Graph>) {
                graph_toggle_step(reference.sampler());
            } else {
                digraph_toggle_step(reference.sampler());
            }
        }
        const bool same = run.nets().A.adj == reference.nets().A.adj && run.nets().B.adj == reference.nets().B.adj;
        EXPECT_EQ(same, k == calls) << k << " toggles";
    }
}

TEST_F(BurnIn, CallsTheSamplerOncePerStepNumberBelowTheCount) {
    struct Case {
        double steps;
        int calls;
    } cases[] = {{0, 0}, {-3, 0}, {0.001, 1}, {1, 1}, {2.5, 3}, {3, 3}, {7, 7}};
    const fs::path d = write_config("d.txt", empty_model_config(1, 2, 6, "I 0 D 0 G 0 C 0 BurnIn 0 Proposals 0 Samples 1\n"));
    const fs::path u = write_config("u.txt", empty_model_config(1, 1, 6, "I 0 D 0 G 0 C 0 BurnIn 0 Proposals 0 Samples 1\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        check_burn_in<Digraph>(d, c.steps, c.calls);
        check_burn_in<Graph>(u, c.steps, c.calls);
    }
}

// ---- Runs that record no sample -----------------------------------------------------------

class NoSample : public SimulationDirTest {};

// An interval above the number of proposals records nothing, and the total stays 0 although
// every proposal was accepted.
TEST_F(NoSample, IntervalAboveTheProposals) {
    const std::string tail = "I 0 D 1 G 1 C 1 BurnIn 0 Proposals 0 Samples 1\n";
    {
        SimRun<Digraph> run(write_config("d.txt", empty_model_config(1, 2, 5, tail)), 3u);
        const NetworkPair<Digraph> start = run.nets();
        run_simulation(run, run.settings(5, 10, 0, {true, true, true}));
        EXPECT_TRUE(run.nets().A.adj != start.A.adj || run.nets().B.adj != start.B.adj);
        EXPECT_EQ(read_file(run.files().accept), "Acceptance Rate(Digraph)\n* Accepted 0 proposed digraphs.");
        EXPECT_EQ(read_file(run.files().simulation), "id \n");
        EXPECT_EQ(split_lines(read_file(run.files().degreeDistributionA)).size(), 1u);
        EXPECT_EQ(split_lines(read_file(run.files().clusterGiantB)), std::vector<std::string>{"cto cti ctm ccm"});
    }
    {
        SimRun<Graph> run(write_config("u.txt", empty_model_config(1, 1, 5, tail, 0, 0, "u")), 3u);
        run_simulation(run, run.settings(5, 10, 0, {true, true, true}));
        EXPECT_EQ(read_file(run.files().accept), "Acceptance Rate (non-Digraph)\n* Accepted 0 proposed graphs.");
        EXPECT_EQ(split_lines(read_file(run.files().geodesicDistributionB)).size(), 1u);
        EXPECT_EQ(split_lines(read_file(run.files().clusterGiantA)), std::vector<std::string>{"mlocal global giant"});
    }
}

// ---- Lines of the per-sample files ---------------------------------------------------------

TEST(SimulationLines, HeadersAndAcceptLines) {
    EXPECT_EQ(simulation_degree_header_digraph(3), "ind0 ind1 ind2 outd0 outd1 outd2 \n");
    EXPECT_EQ(simulation_degree_header_graph(3), "d0 d1 d2 \n");
    EXPECT_EQ(simulation_geodesic_header(2), "geo0 geo1 \n");
    EXPECT_EQ(simulation_degree_header_graph(0), "\n");
    EXPECT_EQ(simulation_geodesic_line(std::vector<int>{3, 0, 12}), "3 0 12 \n");
    EXPECT_EQ(simulation_geodesic_line(std::vector<std::int64_t>{3, 0, 3000000000}), "3 0 3000000000 \n");

    struct Case {
        std::int64_t point;
        double accepted;
        int interval;
        const char* graph;
        const char* digraph;
    } cases[] = {
        {3, 3, 3, "3   1.0000\n", "       3   1.0000\n"},
        {1000, 1, 1000, "1000   0.0010\n", "    1000   0.0010\n"},
        {123456789, 5, 123456789, "123456789   0.0000\n", "123456789   0.0000\n"},
        {2147483647, 2147483647.0, 2147483647, "2147483647   1.0000\n", "2147483647   1.0000\n"},
        // Past the int range the undirected count goes on as a whole number.
        {4294967294LL, 1073741823.5, 2147483647, "4294967294   0.5000\n", "4294967294   0.5000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(simulation_accept_line_graph(c.point, c.accepted, c.interval), c.graph);
        EXPECT_EQ(simulation_accept_line_digraph(static_cast<double>(c.point), c.accepted, c.interval), c.digraph);
    }
}

TEST(SimulationLines, SwitchesAreOnOnlyAtOne) {
    SimulationOutputs o = simulation_outputs(1, 2, -1);
    EXPECT_TRUE(o.degreeDistributions);
    EXPECT_FALSE(o.geodesicDistributions);
    EXPECT_FALSE(o.clustering);
    o = simulation_outputs(0, 1, 1);
    EXPECT_FALSE(o.degreeDistributions);
    EXPECT_TRUE(o.geodesicDistributions);
    EXPECT_TRUE(o.clustering);
}

// Hand-made networks: a directed 3-cycle with one chord, an undirected triangle with a
// pendant actor and an isolate.
TEST(SimulationLines, DistributionAndClusteringLinesOfSmallNetworks) {
    Digraph d = digraph_create(4, 0);
    for (auto [i, j] : {std::pair{0, 1}, {1, 2}, {2, 0}, {0, 2}}) {
        digraph_add_arc(d, i, j);
        digraph_update_two_paths(d, i, j, 1);
    }
    digraph_degree_distributions(d);
    // In-degrees 1, 1, 2, 0; out-degrees 2, 1, 1, 0.
    EXPECT_EQ(simulation_degree_line(describe_network(d)), "1 2 1 0 1 2 1 0 \n");
    const DigraphClustering c = digraph_clustering(d);
    EXPECT_EQ(simulation_cluster_line(describe_network(d)),
              strprintf("%3.2f %3.2f %3.2f %3.2f\n", c.cto, c.cti, c.ctm, c.ccm));

    Graph g = graph_create(5, 0);
    for (auto [i, j] : {std::pair{0, 1}, {1, 2}, {2, 0}, {2, 3}}) {
        graph_add_edge(g, i, j);
        graph_update_shared_partners(g, i, j, 1);
    }
    EXPECT_EQ(simulation_degree_line(describe_network(g)), "1 1 2 1 0 \n");
    graph_geodesics(g);
    graph_local_clustering(g);
    graph_giant_size(g);
    // Local clustering 1, 1, 1/3 over the three actors of degree 2 or more; 3 x 1 triangle
    // over 5 two-stars; a component of four.
    EXPECT_EQ(simulation_cluster_line(describe_network(g)), "0.78 0.60 4\n");
}

}  // namespace
