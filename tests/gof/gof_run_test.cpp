// Goodness-of-fit runs on loaded observed networks: the observed column against a recount
// of the observed networks, a one-sample run whose sample must be the recounted final
// networks, sample points and the acceptance rate, statistics that cannot vary, and the
// refusal of runs without a sample.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "gof_test_support.h"

namespace {

using namespace goftest;

// The table and feature lines of a gof file, split at the tabs: label, observed, mean,
// sd, t-ratio.
std::vector<std::vector<std::string>> table_rows(const std::string& gof) {
    const std::vector<std::string> lines = split_lines(gof);
    std::vector<std::vector<std::string>> rows;
    bool in = false;
    for (const std::string& line : lines) {
        if (line == "Statistics\tObsered\tMean\tStdDev\tt-ratio") {
            in = true;
            continue;
        }
        if (!in) continue;
        if (line.rfind("SAMPLE GEODESIC DISTRIBUTION", 0) == 0) break;
        rows.push_back(split_tabs(line));
    }
    return rows;
}

// The number after `key` in `text` (first occurrence after `from`).
int number_after(const std::string& text, const std::string& key, std::size_t from = 0) {
    const std::size_t p = text.find(key, from);
    EXPECT_NE(p, std::string::npos) << key;
    return p == std::string::npos ? -1 : std::stoi(text.substr(p + key.size()));
}

class GofRunTest : public GofDirTest {
protected:
    fs::path golden_config(const std::string& kind) {
        const fs::path data = data_dir(kind);
        return write_config("config.txt", read_file(data / "config.txt"), data);
    }

    // Observed values of the pair in table order: A's block, B's block, the cross block,
    // then the features of A and of B.
    template <typename Net>
    static std::vector<double> values_of(Net& a, Net& b, const std::vector<double>& cross) {
        std::vector<double> v(a.stats.begin(), a.stats.end());
        v.insert(v.end(), b.stats.begin(), b.stats.end());
        v.insert(v.end(), cross.begin(), cross.end());
        double f[8];
        for (Net* g : {&a, &b}) {
            gof_features(describe_network(*g), f);
            v.insert(v.end(), f, f + (kDirectedNet<Net> ? 8 : 5));
        }
        return v;
    }

    template <typename Net>
    void run_gof(const GofRun<Net>& run) {
        if constexpr (std::is_same_v<Net, Graph>) {
            gof_check(run);
            gof_run(run);
        } else {
            gof_check(run);
            gof_run(run);
        }
    }

    // One sample, taken at the last proposal: the table's mean column must be the recount
    // of the networks the run leaves, the observed column the recount of the observed
    // networks, the standard deviations 0, and the sampled quartiles those of the final
    // networks.
    template <typename Net>
    void check_one_sample_runs(const std::string& kind, std::vector<int> variants) {
        const fs::path config = golden_config(kind);
        for (int variant : variants) {
            for (std::uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE("variant " + std::to_string(variant) + " seed " + std::to_string(seed));
                std::filesystem::remove_all(out_dir());
                std::filesystem::create_directories(out_dir());
                LoadedGof<Net> L(config, seed);
                NetworkPair<Net> observed = L.nets();
                std::vector<double> observedCross = L.state().cross;
                L.recount(observed.A, observed.B, observedCross);
                const std::vector<double> obs = values_of(observed.A, observed.B, observedCross);
                const std::array<int, 4> obsQ = gof_geodesic_quartiles(describe_network(observed.A));

                const double proposals = 60.0 + 25.0 * seed;
                run_gof(L.run(15.0, proposals, proposals, variant));

                NetworkPair<Net> last = L.nets();
                std::vector<double> lastCross = L.state().cross;
                L.recount(last.A, last.B, lastCross);
                const std::vector<double> sampled = values_of(last.A, last.B, lastCross);

                const std::string gof = output("gof-golden.txt");
                const auto rows = table_rows(gof);
                ASSERT_EQ(rows.size(), obs.size());
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    ASSERT_EQ(rows[r].size(), 5u) << r;
                    EXPECT_EQ(rows[r][1], strprintf("%.3f", obs[r])) << "observed, row " << r << " " << rows[r][0];
                    EXPECT_EQ(rows[r][2], strprintf("%.3f", sampled[r])) << "mean, row " << r << " " << rows[r][0];
                    EXPECT_EQ(rows[r][3], "0.000") << "row " << r;
                    // No spread: 0 without deviation, an infinity of the deviation's sign
                    // otherwise (a recount may differ from the maintained value in the
                    // last bits, so equal printed values allow either).
                    const std::string& t = rows[r][4];
                    if (rows[r][1] == rows[r][2]) {
                        EXPECT_TRUE(t == "0.000" || t == "inf" || t == "-inf") << t;
                    } else {
                        EXPECT_EQ(t, obs[r] > sampled[r] ? "inf" : "-inf") << "row " << r;
                    }
                }
                const std::array<int, 4> q = gof_geodesic_quartiles(describe_network(last.A));
                EXPECT_EQ(number_after(gof, "Median of sample G25s: "), q[0]);
                EXPECT_EQ(number_after(gof, "Median of sample G100s: "), q[3]);
                EXPECT_EQ(number_after(gof, "Observed first quartile geodesic: "), obsQ[0]);
                EXPECT_EQ(gof.find("nan"), std::string::npos);
            }
        }
    }
};

TEST_F(GofRunTest, OneSampleIsTheRecountOfTheFinalDigraphs) {
    check_one_sample_runs<Digraph>("directed", {0, 1, 2});
}

TEST_F(GofRunTest, OneSampleIsTheRecountOfTheFinalGraphs) {
    check_one_sample_runs<Graph>("undirected", {0, 1});
}

// P = 1000, K = 100: samples at 100, ..., 1000. P = 1050: still ten, and the closing
// acceptance rate divides the accepted total of the ten intervals by 1050.
TEST_F(GofRunTest, SamplePointsAndTheClosingAcceptanceRate) {
    const fs::path config = golden_config("directed");
    for (double proposals : {1000.0, 1050.0}) {
        SCOPED_TRACE(proposals);
        LoadedGof<Digraph> L(config, 11);
        std::string console;
        {
            const fs::path path = dir() / "console-run.txt";
            std::FILE* f = std::fopen(path.c_str(), "w");
            Console c(f);
            const GofRun<Digraph> base = L.run(0.0, proposals, 100.0);
            gof_run(GofRun<Digraph>{base.sampler, base.settings, base.files, c});
            std::fclose(f);
            console = read_file(path);
        }
        EXPECT_EQ(console, "100 200 300 400 500 600 700 800 900 1000 \nAccepted " +
                               console.substr(console.find("Accepted ") + 9));
        const std::vector<std::string> accept = split_lines(output("accept-golden.txt"));
        ASSERT_EQ(accept.size(), 13u);
        EXPECT_EQ(accept[0], "Acceptance Rate(Digraph)");
        EXPECT_EQ(accept[1], "       0   0.0000");
        double total = 0.0;
        for (int k = 1; k <= 10; ++k) {
            EXPECT_EQ(accept[1 + k].substr(0, 9), strprintf("%8d ", 100 * k));
            total += std::stod(accept[1 + k].substr(9)) * 100.0;
        }
        const int accepted = number_after(accept[12], "* Accepted ");
        EXPECT_NEAR(total, accepted, 1e-6);
        const std::string gof = output("gof-golden.txt");
        EXPECT_NE(gof.find(strprintf("* Accepted %d proposed digraphs.\n\n", accepted)), std::string::npos);
        EXPECT_NE(gof.find(strprintf("\nACCEPTANCE RATE: %.4f\n\n", accepted / proposals)), std::string::npos);
        EXPECT_EQ(split_lines(output("simulation-golden.txt")).size(), 11u);
        // The echo reports the run's proposals and interval.
        EXPECT_NE(gof.find(strprintf("* There are %.0f proposed digraphs.\n* Statistic samples are picked up at 1 "
                                     "per 100 digraphs.\n",
                                     proposals)),
                  std::string::npos);
    }
}

// Dyad mode 2 samples A only: every statistic and feature of B keeps its observed value,
// so its lines have no deviation and a t-ratio of 0, never 0/0.
TEST_F(GofRunTest, StatisticsThatCannotVaryHaveTRatioZero) {
    for (const char* kind : {"directed", "undirected"}) {
        SCOPED_TRACE(kind);
        // The gof file is appended to: each kind starts from an empty directory.
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        const fs::path data = data_dir(kind);
        const fs::path config =
            write_config("config.txt", replace_all(read_file(data / "config.txt"), "DyadMode 0", "DyadMode 2"), data);
        int nA = 0, nB = 0, q = 0;
        {
            const bool directed = std::string(kind) == "directed";
            if (directed) {
                LoadedGof<Digraph> L(config, 5);
                nA = L.state().model.counts.nA();
                nB = L.state().model.counts.nB();
                q = L.state().model.counts.total();
            } else {
                LoadedGof<Graph> L(config, 5);
                nA = L.state().model.counts.nA();
                nB = L.state().model.counts.nB();
                q = L.state().model.counts.total();
            }
        }
        RunResult r = run(config, 5);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string gof = output("gof-golden.txt");
        EXPECT_EQ(gof.find("nan"), std::string::npos);
        const auto rows = table_rows(gof);
        const int features = static_cast<int>(rows.size()) - q;
        ASSERT_TRUE(features == kGofFeaturesDigraph || features == kGofFeaturesGraph) << features;
        std::vector<int> ofB;
        for (int p = nA; p < nA + nB; ++p) ofB.push_back(p);
        for (int p = q + features / 2; p < q + features; ++p) ofB.push_back(p);
        for (int p : ofB) {
            const auto& row = rows[static_cast<std::size_t>(p)];
            EXPECT_EQ(row[1], row[2]) << row[0];
            EXPECT_EQ(row[3], "0.000") << row[0];
            EXPECT_EQ(row[4], "0.000") << row[0];
        }
        // A varies.
        EXPECT_NE(rows[0][3], "0.000") << rows[0][0];
    }
}

TEST_F(GofRunTest, RunWithoutASampleIsRefusedBeforeAnyFileIsWritten) {
    const fs::path config = golden_config("undirected");
    LoadedGof<Graph> L(config, 3);
    for (auto [p, k] : {std::pair{99.0, 100.0}, std::pair{50.0, 0.0}}) {
        EXPECT_THROW(gof_check(L.run(10.0, p, k)), RunError);
        EXPECT_THROW(gof_run(L.run(10.0, p, k)), RunError);
    }
    EXPECT_TRUE(outputs().empty());
}

}  // namespace
