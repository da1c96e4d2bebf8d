// Whole simulation tasks through run_driver: where the samples fall, what the closing totals
// cover, which files a second run appends to or starts afresh, the console lines of each
// kind, output files that cannot be opened, configurations on which the sampler would
// loop, and the shipped examples.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "simulation_test_support.h"

namespace {

using namespace simtest;

std::string tail(int degree, int geodesic, int clustering, const std::string& burnIn,
                 const std::string& proposals, int samples) {
    return "Ignored 0 Degree " + std::to_string(degree) + " Geodesic " + std::to_string(geodesic) +
           " Clustering " + std::to_string(clustering) + " BurnIn " + burnIn + " Proposals " + proposals +
           " Samples " + std::to_string(samples) + "\n";
}

int count_lines_starting(const std::string& text, const std::string& start) {
    int count = 0;
    for (const std::string& line : split_lines(text)) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

class SimulationTask : public SimulationDirTest {};

// With no effect in the model every proposal is accepted. P = 10, K = 3: samples at 3, 6
// and 9, and the total covers proposals 1 to 9 only.
TEST_F(SimulationTask, TenProposalsThreeSamples) {
    struct Case {
        int kind;
        const char* accept;
        const char* statistics;
        const char* parameterEnd;
    } cases[] = {
        {2,
         "Acceptance Rate(Digraph)\n       3   1.0000\n       6   1.0000\n       9   1.0000\n"
         "* Accepted 9 proposed digraphs.",
         "id \n3 \n6 \n9 \n",
         "* There are 10 proposed digraphs.\n* Statistic samples are picked up at 1 per 3 digraphs.\n"
         "* Accepted 9 proposed digraphs."},
        {1,
         "Acceptance Rate (non-Digraph)\n3   1.0000\n6   1.0000\n9   1.0000\n* Accepted 9 proposed graphs.",
         "id \n3 \n6 \n9 \n",
         "* Simulation Parameter Values:\n* There are 10 proposed graphs.\n"
         "* Statistic samples are picked up at 1 per 3 graphs.\n* Accepted 9 proposed graphs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        RunResult r = run(write_config("c.txt", empty_model_config(1, c.kind, 6, tail(1, 1, 1, "5", "10", 3))));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(output("accept-t.txt"), c.accept);
        EXPECT_EQ(output("simulation-t.txt"), c.statistics);
        const std::string parameter = output("parameter-t.txt");
        ASSERT_GE(parameter.size(), std::string(c.parameterEnd).size());
        EXPECT_EQ(parameter.substr(parameter.size() - std::string(c.parameterEnd).size()), c.parameterEnd);
        EXPECT_EQ(split_lines(output("degree-distributionA-t.txt")).size(), 4u);
        EXPECT_EQ(split_lines(output("geodesic-distributionB-t.txt")).size(), 4u);
        EXPECT_EQ(split_lines(output("cluster-giantA-t.txt")).size(), 4u);
        EXPECT_TRUE(r.console.ends_with("Accepted 9 changes.\n")) << r.console;
    }
}

// P = 0: header lines only, and closing totals of 0.
TEST_F(SimulationTask, NoProposals) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        RunResult r = run(write_config("c.txt", empty_model_config(1, kind, 4, tail(1, 1, 1, "0", "0", 5))));
        ASSERT_EQ(r.status, 0) << r.err;
        const char* noun = kind == 2 ? "digraphs." : "graphs.";
        EXPECT_EQ(output("accept-t.txt"), std::string(kind == 2 ? "Acceptance Rate(Digraph)\n"
                                                                : "Acceptance Rate (non-Digraph)\n") +
                                              "* Accepted 0 proposed " + noun);
        EXPECT_EQ(output("simulation-t.txt"), "id \n");
        for (const char* file : {"degree-distributionA-t.txt", "degree-distributionB-t.txt",
                                 "geodesic-distributionA-t.txt", "geodesic-distributionB-t.txt",
                                 "cluster-giantA-t.txt", "cluster-giantB-t.txt"}) {
            EXPECT_EQ(split_lines(output(file)).size(), 1u) << file;
        }
        EXPECT_NE(output("parameter-t.txt").find(std::string("* Accepted 0 proposed ") + noun), std::string::npos);
        EXPECT_NE(r.console.find("Accepted 0 changes.\n"), std::string::npos);
    }
}

// A second run into the same directory: the distribution files and the parameter file get
// a second set of lines, the accept, statistic and SPSS files start afresh.
TEST_F(SimulationTask, SecondRunAppendsToTheDistributionFilesOnly) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        const fs::path config = write_config("c.txt", empty_model_config(1, kind, 5, tail(1, 1, 1, "3", "8", 2)));
        ASSERT_EQ(run(config).status, 0);
        const auto first = outputs();
        ASSERT_EQ(run(config).status, 0);
        const auto second = outputs();
        for (const char* file : {"accept-t.txt", "simulation-t.txt", "simulation-t.sps"}) {
            EXPECT_EQ(second.at(file), first.at(file)) << file;
        }
        for (const char* file : {"degree-distributionA-t.txt", "degree-distributionB-t.txt",
                                 "geodesic-distributionA-t.txt", "geodesic-distributionB-t.txt",
                                 "cluster-giantA-t.txt", "cluster-giantB-t.txt", "parameter-t.txt"}) {
            EXPECT_EQ(second.at(file), first.at(file) + first.at(file)) << file;
        }
        if (kind == 2) {
            // The directed start-statistics reports append as well.
            EXPECT_EQ(second.at("start-statisticsA-t.txt"), first.at("start-statisticsA-t.txt") + first.at("start-statisticsA-t.txt"));
            // Two echoes per run: proposals and interval 1 before the run's own. The closing
            // line has no line end, so the next run's echo starts on it.
            EXPECT_EQ(count_of(second.at("parameter-t.txt"), "* Simulation Parameter Values:\n"), 4);
            EXPECT_EQ(count_of(second.at("parameter-t.txt"), "* There are 1 proposed digraphs.\n"), 2);
            EXPECT_EQ(count_of(second.at("parameter-t.txt"), "digraphs.* Simulation Parameter Values:\n"), 1);
        } else {
            EXPECT_EQ(count_of(second.at("parameter-t.txt"), "* Simulation Parameter Values:\n"), 2);
            EXPECT_EQ(count_of(second.at("parameter-t.txt"), "graphs.* Simulation Parameter Values:\n"), 1);
        }
    }
}

// Which files each kind writes with every switch off: no distribution file, and the
// start-statistics reports only for directed runs.
TEST_F(SimulationTask, FilesOfARunWithTheSwitchesOff) {
    struct Case {
        int kind;
        std::vector<std::string> files;
    } cases[] = {
        {1, {"accept-t.txt", "parameter-t.txt", "results-t.json", "simulation-t.sps", "simulation-t.txt"}},
        {2, {"accept-t.txt", "parameter-t.txt", "results-t.json", "simulation-t.sps", "simulation-t.txt",
             "start-statisticsA-t.txt", "start-statisticsB-t.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        // Switch values other than 1 are off.
        RunResult r = run(write_config("c.txt", empty_model_config(1, c.kind, 5, tail(2, 0, -1, "10", "20", 4))));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> names;
        for (const auto& [name, text] : outputs()) names.push_back(name);
        EXPECT_EQ(names, c.files);
        EXPECT_EQ(split_lines(output("accept-t.txt")).size(), 6u);
    }
}

// Only the undirected simulation prints the count line, once, before the readers' lines.
TEST_F(SimulationTask, CountLineOfTheUndirectedSimulation) {
    const std::string undirected = read_file(data_dir("undirected") / "config.txt");
    RunResult u = run(write_config("u.txt", undirected, data_dir("undirected")));
    ASSERT_EQ(u.status, 0) << u.err;
    EXPECT_EQ(count_lines_starting(u.console, "num_std_statisticsa="), 1);
    EXPECT_EQ(u.console.rfind("num_std_statisticsa=5,num_std_statisticsb=4\n", 0), 0u);
    EXPECT_NE(u.console.find("****Graph A contains:****"), std::string::npos);

    RunResult d = run(write_config("d.txt", read_file(data_dir("directed") / "config.txt"), data_dir("directed")));
    ASSERT_EQ(d.status, 0) << d.err;
    EXPECT_EQ(d.console.find("num_std_statistics"), std::string::npos);
    EXPECT_EQ(d.console.find("Graph A contains"), std::string::npos);
}

// An output file that cannot be opened ends the run with one error line naming it; nothing
// is written after it. A file of a switched-off output is never opened.
TEST_F(SimulationTask, OutputFileThatCannotBeOpened) {
    struct Case {
        const char* name;
        int kind;
        const char* blocked;  // made a directory, so that it cannot be opened as a file
        int switches;         // all three on (1) or off (0)
        const char* message;  // empty: the run succeeds
    } cases[] = {
        {"accept file", 2, "accept-t.txt", 1, "cannot open output file @OUT@/accept-t.txt for writing"},
        {"statistic file", 1, "simulation-t.txt", 1, "cannot open output file @OUT@/simulation-t.txt for writing"},
        {"parameter file", 1, "parameter-t.txt", 1, "cannot open output file @OUT@/parameter-t.txt for appending"},
        {"cluster file of B", 2, "cluster-giantB-t.txt", 1, "@OUT@/cluster-giantB-t.txt for appending"},
        {"geodesic file of A", 1, "geodesic-distributionA-t.txt", 1, "@OUT@/geodesic-distributionA-t.txt"},
        {"start statistics of B", 2, "start-statisticsB-t.txt", 1, "@OUT@/start-statisticsB-t.txt"},
        {"switched-off file", 2, "degree-distributionA-t.txt", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir() / c.blocked);
        RunResult r = run(write_config("c.txt", empty_model_config(1, c.kind, 5,
                                                                   tail(c.switches, c.switches, c.switches, "2", "20", 2))));
        const std::string message = replace_all(c.message, "@OUT@", out_dir().string());
        if (message.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> lines = split_lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("quelt: error: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(message), std::string::npos) << lines[0];
        EXPECT_EQ(r.console.find("Accepted"), std::string::npos);
    }
}

TEST_F(SimulationTask, MissingOutputDirectory) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        std::string text = replace_all(empty_model_config(1, kind, 5, tail(1, 1, 1, "2", "20", 2)),
                                       "@OUT@", (dir() / "absent").string());
        RunResult r = run(write_config("c.txt", text));
        EXPECT_EQ(r.status, 1);
        std::vector<std::string> lines = split_lines(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_NE(lines[0].find("cannot open output file " + (dir() / "absent" / "simulation-t.sps").string()),
                  std::string::npos)
            << lines[0];
        EXPECT_FALSE(fs::exists(dir() / "absent"));
    }
}

// A configuration on which a sampler step could never find a dyad ends before any file is
// written; so does one on a single actor even without a step, since no run is done on fewer
// than 2 actors.
TEST_F(SimulationTask, SamplerThatWouldLoopForever) {
    struct Case {
        const char* name;
        int kind;
        int n;
        int sampler;
        std::string density;
        std::string burnIn;
        std::string proposals;
        bool fails;
    } cases[] = {
        {"one actor, directed", 2, 1, 0, "0.5", "0", "10", true},
        {"one actor, undirected", 1, 1, 0, "0.5", "3", "0", true},
        {"one actor, no step", 2, 1, 0, "0.5", "0", "0", true},
        {"swap on empty networks", 2, 6, 1, "0", "10", "10", true},
        {"swap on empty undirected networks", 1, 6, 1, "0", "10", "10", true},
        {"sender swap on complete networks", 2, 5, 2, "1", "10", "10", true},
        {"toggle on empty networks", 2, 6, 0, "0", "10", "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        std::string text = replace_all(empty_model_config(1, c.kind, c.n, tail(1, 1, 1, c.burnIn, c.proposals, 1), c.sampler),
                                       "Density 0.3", "Density " + c.density);
        RunResult r = run(write_config("c.txt", text));
        if (!c.fails) {
            EXPECT_EQ(r.status, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("quelt: error: ", 0), 0u) << r.err;
        EXPECT_TRUE(outputs().empty());
    }
}

// Dyad mode 3: only the dyads the permitted-dyad networks mark may change. With no dyad
// of A permitted and every dyad of B, A keeps its starting arcs through the whole run while
// B changes; the other way round, B keeps them.
TEST_F(SimulationTask, PermittedDyadsReachTheSampler) {
    const int n = 6;
    std::string none, all;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            none += "0 ";
            all += i == j ? "0 " : "1 ";
        }
        none += "\n";
        all += "\n";
    }
    write_file(dir() / "none.txt", none);
    write_file(dir() / "all.txt", all);
    std::string model = "Structural 1\n";
    for (int e = 0; e < 78; ++e) {
        const bool alternating = (e >= 12 && e <= 23) || (e >= 36 && e <= 47) || e >= 70;
        // ArcA and ArcB in the model, so that their counts are in the statistic file.
        model += strprintf("E%d %d %s%s\n", e, e == 0 || e == 24 ? 1 : 0, e == 0 || e == 24 ? "-0.5" : "0",
                           alternating ? " 2" : "");
    }
    model += "Attributes 0\nCovariates 0\n";
    for (bool keepA : {true, false}) {
        SCOPED_TRACE(keepA ? "A fixed" : "B fixed");
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        const std::string a = (dir() / (keepA ? "none.txt" : "all.txt")).string();
        const std::string b = (dir() / (keepA ? "all.txt" : "none.txt")).string();
        const std::string text = "RunName t\nOutputDirectory @OUT@\nSampler 0\nTask 1 2\nActors 6\nDyadMode 3\n"
                                 "Permitted dyads of A\n" + a + "\nPermitted dyads of B\n" + b +
                                 "\nDensity 0.4\n" + model + tail(0, 0, 0, "100", "400", 20);
        RunResult r = run(write_config("c.txt", text));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> lines = split_lines(output("simulation-t.txt"));
        ASSERT_EQ(lines.size(), 21u);
        ASSERT_EQ(lines[0], "id arca arcb ");
        std::set<std::string> arcsA, arcsB;
        for (std::size_t l = 1; l < lines.size(); ++l) {
            arcsA.insert(split_words(lines[l]).at(1));
            arcsB.insert(split_words(lines[l]).at(2));
        }
        // The fixed network shows the arc count of its starting network.
        const std::string start = output(keepA ? "start-statisticsA-t.txt" : "start-statisticsB-t.txt");
        const std::size_t at = start.find("* No. of Arcs:");
        ASSERT_NE(at, std::string::npos);
        const std::string startArcs = split_words(start.substr(at + 14)).at(0);
        EXPECT_EQ(keepA ? arcsA : arcsB, std::set<std::string>{startArcs});
        EXPECT_GT((keepA ? arcsB : arcsA).size(), 1u);
    }
}

// The shipped simulation examples run from the repository root, where their relative paths
// point, and record the samples they ask for.
TEST_F(SimulationTask, ShippedExamplesRun) {
    const fs::path root = fs::path(QUELT_TEST_DATA).parent_path();
    const fs::path saved = fs::current_path();
    fs::current_path(root);
    for (const char* example : {"directed-simulation", "undirected-simulation"}) {
        SCOPED_TRACE(example);
        std::filesystem::remove_all(out_dir());
        std::filesystem::create_directories(out_dir());
        std::vector<std::string> lines = split_lines(read_file(root / "examples" / example / "config.txt"));
        std::string text;
        int samples = 0;
        for (std::string& line : lines) {
            if (line.rfind("OutputDirectory ", 0) == 0) line = "OutputDirectory " + out_dir().string();
            if (line.rfind("Samples ", 0) == 0) samples = std::stoi(line.substr(8));
            text += line + "\n";
        }
        RunResult r = run(write_config("example.txt", text), 1u);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        ASSERT_GT(samples, 0);
        for (const auto& [name, content] : outputs()) {
            if (name.rfind("accept-", 0) == 0) {
                EXPECT_EQ(split_lines(content).size(), static_cast<std::size_t>(samples) + 2) << name;
            }
            if (name.rfind("simulation-", 0) == 0 && name.ends_with(".txt")) {
                EXPECT_EQ(split_lines(content).size(), static_cast<std::size_t>(samples) + 1) << name;
            }
        }
    }
    fs::current_path(saved);
}

}  // namespace
