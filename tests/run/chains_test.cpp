// Runs on several chains: the golden configurations of the three tasks and both kinds at
// K = 3 give the same files, console, update files and results (times aside) on 1, 2 and 7
// threads, and differ from the run of one chain, whose files the golden tests pin.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "run/driver.h"
#include "test_support.h"

namespace {

using namespace testsupport;
using Json = nlohmann::json;

struct ChainCase {
    const char* task;  // the test folder of the golden configuration
    const char* kind;
};

// Each run works in its test directory, which is also the working directory (an
// estimation writes its update files there).
class ChainRuns : public TestDirectory, public ::testing::WithParamInterface<ChainCase> {
protected:
    ChainRuns() : TestDirectory("chains") {}
    void SetUp() override {
        TestDirectory::SetUp();
        previous_ = fs::current_path();
        fs::current_path(dir());
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(previous_, ec);
        TestDirectory::TearDown();
    }

    fs::path data() const { return fs::path(QUELT_TEST_DATA) / GetParam().task / "data" / GetParam().kind; }

    // Every file a run leaves, the console as "console.out": the output directory, with the
    // results file's times and thread count taken out, and the update files.
    std::map<std::string, std::string> run(int chains, int threads) {
        fs::remove_all(out_dir());
        fs::create_directories(out_dir());
        for (const auto& e : fs::directory_iterator(dir())) {
            if (e.path().extension() == ".duon") fs::remove(e.path());
        }
        const fs::path config = write_config("config.txt", read_file(data() / "config.txt"), data());
        const fs::path consolePath = dir() / "console.txt";
        std::FILE* console = std::fopen(consolePath.c_str(), "w");
        EXPECT_NE(console, nullptr);
        RunOptions options{20240611u, console};
        options.chains = chains;
        options.threads = threads;
        options.chainsFromEnvironment = false;
        int status = -1;
        const std::string err = captured_stderr([&] { status = run_driver(config.string(), options); });
        std::fclose(console);
        EXPECT_EQ(status, 0) << err;
        std::map<std::string, std::string> files = outputs();
        files["console.out"] = read_file(consolePath);
        for (const auto& e : fs::directory_iterator(dir())) {
            if (e.path().extension() == ".duon") files[e.path().filename().string()] = read_file(e.path());
        }
        for (auto& [name, text] : files) {
            if (!is_results_or_trace(name) || name.rfind("results-", 0) != 0) continue;
            // The file is the text the JSON library prints of its own tree, its tables
            // of samples (formed apart, on the run's threads) included.
            EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(2) + "\n", text) << name;
            Json j = Json::parse(text);
            EXPECT_EQ(j.at("chains"), chains);
            EXPECT_EQ(j.at("threads"), threads);
            j.erase("threads");
            if (j.contains("estimation")) {
                for (Json& r : j["estimation"]["runs"]) r.erase("seconds");
            }
            text = j.dump(1);
        }
        return files;
    }

private:
    fs::path previous_;
};

TEST_P(ChainRuns, ThreadsNeverChangeAResultAndChainsDoFromOneChain) {
    const std::map<std::string, std::string> one = run(3, 1);
    for (int threads : {2, 7}) {
        const std::map<std::string, std::string> other = run(3, threads);
        ASSERT_EQ(other.size(), one.size()) << threads << " threads";
        for (const auto& [name, text] : one) {
            ASSERT_TRUE(other.count(name)) << name;
            EXPECT_EQ(other.at(name), text) << name << " on " << threads << " threads";
        }
    }
    // The other chains draw streams of their own: the samples are not those of one chain.
    const std::map<std::string, std::string> single = run(1, 2);
    int differing = 0;
    for (const auto& [name, text] : one) {
        if (single.count(name) && single.at(name) != text) ++differing;
    }
    EXPECT_GT(differing, 1);
}

// A dense run whose chains' copies of the networks would not fit in memory is refused
// before anything is written, naming the chains; one chain of the same run fits.
TEST(ChainMemory, ChainsWhoseCopiesCannotFitAreRefusedUpFront) {
    TempDir dir("chains-memory");
    const std::string config = dir.file("sim.txt");
    write_file(config, "RunName t\nOutputDirectory " + dir.file("") +
                           "\nSampler 0\nTask 1 2\nActors 2000\nDyadMode 0\nDensity 0.01\nStructural 0\n"
                           "Attributes 0\nCovariates 0\nI 0 D 0 G 0 C 0 BurnIn 0 Proposals 0 Samples 1\n");
    RunOptions options;
    options.console = std::tmpfile();
    options.form = NetworkForm::Dense;
    options.formFromEnvironment = false;
    options.chainsFromEnvironment = false;
    options.chains = 10000;
    int status = -1;
    const std::string err = captured_stderr([&] { status = run_driver(config, options); });
    std::fclose(options.console);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("10000 chains on 2000 actors"), std::string::npos) << err;
    EXPECT_NE(err.find("--chains"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.file("results-t.json")));
}

INSTANTIATE_TEST_SUITE_P(TasksAndKinds, ChainRuns,
                         ::testing::Values(ChainCase{"simulation", "directed"}, ChainCase{"simulation", "undirected"},
                                           ChainCase{"gof", "directed"}, ChainCase{"gof", "undirected"},
                                           ChainCase{"estimation", "directed"}, ChainCase{"estimation", "undirected"}),
                         [](const auto& info) {
                             return std::string(info.param.task) + "_" + info.param.kind;
                         });

}  // namespace
