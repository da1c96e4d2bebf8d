// The estimation's part of the results file and its trace in the outcomes the golden run
// does not reach: a degenerate model in every run, no run at all, and a converged first
// run followed by the goodness of fit of the whole catalogue.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using namespace esttest;
using Json = nlohmann::json;

// One scenario of the table: the case name selects which block of expectations applies, and the
// other fields shape the networks, the model and the configuration.
struct Case {
    const char* name;
    bool directed;
    // The fifth value caps the runs: 2 lets both degenerate runs happen, 0 gives no run at all,
    // and 3 leaves room to spare, since the converged cases must stop after one.
    EstimationTail tail;
    int dyadMode;
    // Drives the estimation only; the two networks are written with the fixed seeds 1 and 2. The
    // converged cases expect success in the very first run, so a different seed can break them.
    std::uint32_t seed;
};

class EstimationResults : public EstimationDirTest {};

TEST_F(EstimationResults, OutcomesOfTheRunsAsNumbers) {
    const Case cases[] = {
        {"degenerate", true, {2, 0.1, 2, 40, 2, 1}, 1, 11u},
        {"degenerate", false, {2, 0.1, 2, 40, 2, 1}, 1, 11u},
        {"no run", true, {2, 0.1, 2, 40, 0, 1}, 0, 11u},
        {"converged", true, {5, 0.1, 2, 200, 3, 1}, 0, 2u},
        {"converged", false, {5, 0.1, 2, 200, 3, 1}, 0, 4u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.directed ? " directed" : " undirected"));
        // All cases share one fixture directory, so output of the previous case must not be there
        // to be read as this one's.
        clear_outputs();
        const int n = c.dyadMode == 1 ? 8 : 20;
        const int dyads = c.directed ? n * (n - 1) : n * (n - 1) / 2;
        // With 20 actors, a directed network has 380 dyads and A gets 114 ties, density 0.3; with
        // 8 actors it has 56 dyads and A gets 14.
        const int tiesA = c.dyadMode == 1 ? dyads / 4 : static_cast<int>(0.3 * dyads);
        write_network(dir() / "a.txt", n, tiesA, c.directed, 1u);
        write_network(dir() / "b.txt", n, c.dyadMode == 1 ? dyads / 3 : tiesA / 3, c.directed, 2u);
        const NetworkKind kind = c.directed ? NetworkKind::Directed : NetworkKind::Undirected;
        ModelSpec spec = model_of(kind);
        if (c.directed) {
            spec.effect(idx(DEff::ArcA), 0.0);
        } else {
            spec.effect(idx(UEff::EdgeA), 0.0);
        }
        // Gives the degenerate model a second effect, on B, beside the fixed A; in the other cases
        // the model keeps its single tie effect, so p is 1 there.
        if (c.dyadMode == 1) spec.effect(c.directed ? idx(DEff::ArcB) : idx(UEff::EdgeB), -1.0);
        const fs::path config = write_config(
            "config.txt", estimation_config(spec, n, dir() / "a.txt", dir() / "b.txt", c.tail, c.dyadMode));
        RunResult r = run(config, c.seed);
        ASSERT_EQ(r.status, 0) << r.err;

        const Json j = Json::parse(output("results-t.json"));
        const Json& e = j.at("estimation");
        const std::vector<std::string> trace = split_lines(output("trace-t.txt"));
        // Also protects the subtraction of the header line from the unsigned size further down,
        // which would wrap on an empty trace.
        ASSERT_FALSE(trace.empty());
        const std::size_t p = j.at("model").size();
        ASSERT_EQ(e.at("parameters").size(), p);
        const std::string name = c.name;
        if (name == "degenerate") {
            EXPECT_EQ(e.at("runsDone"), 2);
            EXPECT_FALSE(e.at("converged"));
            // Dyad mode 1 keeps A fixed: its tie statistic never varies, and the file says so.
            const std::string tie = c.directed ? "ArcA" : "EdgeA";
            for (const Json& run : e.at("runs")) {
                EXPECT_TRUE(run.at("degenerate"));
                EXPECT_EQ(run.at("notVarying"), Json::array({tie}));
                // rfind with position 0 matches only at the start, so this is a prefix test that
                // leaves the rest of the sentence, such as the number of steps, open.
                EXPECT_EQ(run.at("degenerateReason").get<std::string>().rfind(tie + " did not vary in phase 1", 0), 0u)
                    << run.dump();
                EXPECT_FALSE(run.at("converged"));
                EXPECT_TRUE(run.at("maxAbsT").is_null());
                EXPECT_TRUE(run.at("overallRatio").is_null());
                // Exactly zero, because a degenerate run ends in phase 1 and never enters phase 2.
                EXPECT_EQ(run.at("seconds").at("phase2"), 0.0);
            }
            for (const Json& row : e.at("parameters")) {
                EXPECT_TRUE(row.at("observed").is_number()) << "the observed statistics are known";
                EXPECT_TRUE(row.at("se").is_null());
                EXPECT_TRUE(row.at("t").is_null());
            }
            EXPECT_TRUE(e.at("covariance").is_null());
            EXPECT_EQ(trace.size(), 1u) << "a run that ends in phase 1 has no trace rows";
            EXPECT_FALSE(j.contains("gof"));
        } else if (name == "no run") {
            EXPECT_EQ(e.at("runsDone"), 0);
            EXPECT_TRUE(e.at("runs").empty());
            EXPECT_EQ(e.at("parameters")[0].at("observed"), tiesA);
            // The estimate is the starting value, the log-odds of A's density.
            EXPECT_NEAR(e.at("parameters")[0].at("estimate").get<double>(), std::log(0.3 / 0.7), 1e-2);
            EXPECT_EQ(trace.size(), 1u);
            EXPECT_FALSE(j.contains("gof"));
        } else {
            EXPECT_TRUE(e.at("converged"));
            EXPECT_EQ(e.at("runsDone"), 1);
            EXPECT_LE(e.at("runs")[0].at("maxAbsT").get<double>(), 0.1);
            // Without the header and the phase-3 rows, what remains must be the rows of run 1,
            // phase 2. The leading newline in the pattern ties the match to the start of a row,
            // and the header supplies it for the first one.
            EXPECT_EQ(trace.size() - 1 - static_cast<std::size_t>(c.tail.phase3),
                      static_cast<std::size_t>(count_of(output("trace-t.txt"), "\n1\t2\t")));
            // The goodness of fit after it covers the whole catalogue, with 1000 samples;
            // "model" stays the estimated one.
            ASSERT_TRUE(j.contains("gof"));
            const Json& g = j.at("gof");
            EXPECT_TRUE(g.at("afterEstimation"));
            EXPECT_EQ(g.at("samples"), 1000);
            EXPECT_GT(g.at("statistics").size(), p);
            // Each simulated sample holds one value per listed statistic; the first sample stands
            // for the rest.
            EXPECT_EQ(g.at("statistics").size(), g.at("simulated")[0].size());
            EXPECT_EQ(p, 1u);
            EXPECT_EQ(g.at("statistics")[0].at("label"), j.at("model")[0].at("label"));
        }
    }
}

}  // namespace
