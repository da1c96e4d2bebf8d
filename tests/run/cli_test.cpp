// The command-line program, run as a subprocess of the built build/quelt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "run/run_test_util.h"

namespace {

using Result = CliResult;

class CliTest : public TempDirTest {
protected:
    // Runs build/quelt with the arguments and QUELT_SEED as given (unset when empty), from
    // the test's directory.
    Result run(const std::vector<std::string>& args, const std::string& seedEnv = "") const {
        return run_cli(dir(), args, seedEnv);
    }

    std::string task4() const {
        return write("task4.txt", "RunName t\nOutputDirectory " + out_dir().string() +
                                      "\nSampler 0\nTask 4 2\nActors 10\nDyadMode 0\n")
            .string();
    }
};

TEST_F(CliTest, Help) {
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        Result r = run({flag});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out.rfind("usage: quelt [--seed N] [--quiet] [--form F] [--chains K] [--threads T] CONFIG", 0), 0u) << r.out;
        for (const char* word : {"--seed N", "--quiet", "--version", "QUELT_SEED", "--chains K", "QUELT_CHAINS",
                                 "--threads T", "QUELT_THREADS", "quelt stats CONFIG",
                                 "Exit status"}) {
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
        }
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(CliTest, Version) {
    Result r = run({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, std::string("quelt ") + QUELT_VERSION + "\n");
    EXPECT_EQ(r.err, "");
}

// --quiet leaves the output files as they are and drops the progress lines, not the
// warnings nor the closing block: the same goodness-of-fit run with the same seed, once
// each way, with a categorical file that is one value short.
TEST_F(CliTest, QuietDropsTheProgressLinesOnly) {
    const fs::path data = fs::path(QUELT_TEST_DATA) / "run" / "data" / "stats";
    write("group.txt", "group\n1\n1\n2\n2\n");
    std::string text = read_file(data / "undirected.txt");
    text = testsupport::replace_all(text, "@DATA@/group.txt", dir().string() + "/group.txt");
    text = testsupport::replace_all(text, "@DATA@", data.string());
    std::map<std::string, std::string> files[2];
    Result results[2];
    for (int quiet = 0; quiet < 2; ++quiet) {
        const fs::path out = dir() / (quiet ? "quiet" : "loud");
        fs::create_directories(out);
        const std::string cfg =
            write(quiet ? "quiet.txt" : "loud.txt", testsupport::replace_all(text, "@OUT@", out.string())).string();
        std::vector<std::string> args = {"--seed", "11", cfg};
        if (quiet) args.insert(args.begin(), "--quiet");
        results[quiet] = run(args);
        EXPECT_EQ(results[quiet].exitCode, 0) << results[quiet].err;
        for (const auto& e : fs::directory_iterator(out)) {
            files[quiet][e.path().filename().string()] =
                testsupport::replace_all(read_file(e.path()), out.string(), "@OUT@");
        }
    }
    EXPECT_NE(results[0].out.find("Accepted "), std::string::npos) << results[0].out;
    // The closing block stays: the quiet run prints it alone.
    const std::size_t block = results[0].out.find("\n==== ");
    ASSERT_NE(block, std::string::npos) << results[0].out;
    EXPECT_EQ(results[1].out, testsupport::replace_all(results[0].out.substr(block), (dir() / "loud").string(),
                                                       (dir() / "quiet").string()));
    EXPECT_NE(results[1].err.find("quelt: warning: "), std::string::npos) << results[1].err;
    EXPECT_EQ(results[1].err, results[0].err);
    EXPECT_FALSE(files[0].empty());
    EXPECT_EQ(files[1], files[0]);
}

// A bad command line: exit 2, the problem and the usage line on standard error.
TEST_F(CliTest, BadCommandLine) {
    const std::string cfg = task4();
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{}, "no run configuration given"},
        {{"stats"}, "no run configuration given"},
        {{"--verbose", cfg}, "unknown option \"--verbose\""},
        {{cfg, "--seed"}, "--seed needs a value"},
        {{"--seed", "abc", cfg}, "--seed needs a whole number"},
        {{"--seed=-3", cfg}, "--seed needs a whole number"},
        {{"--seed", "4294967296", cfg}, "--seed needs a whole number"},
        {{"stats", cfg, cfg}, "quelt stats takes one run configuration"},
        {{"stats", "--batch", cfg}, "quelt stats takes no --batch"},
        {{cfg, "--batch"}, "--batch needs a list file"},
        {{"--batch=", cfg}, "--batch needs a list file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Result r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        std::vector<std::string> lines = split_lines(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind("usage: quelt", 0), 0u);
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, ExitStatusOfRuns) {
    const std::string cfg = task4();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string seedEnv;
        int exitCode;
        const char* err;  // the one line on standard error starts with it
    } cases[] = {
        {"task without a procedure", {cfg}, "", 0, "quelt: warning: "},
        {"--seed N", {"--seed", "12345", cfg}, "", 0, "quelt: warning: "},
        {"--seed=N", {"--seed=0", cfg}, "", 0, "quelt: warning: "},
        {"-- before a configuration", {"--", cfg}, "", 0, "quelt: warning: "},
        {"configuration that does not exist", {"absent.txt"}, "", 1,
         "quelt: error: cannot open run configuration \"absent.txt\""},
        {"bad QUELT_SEED", {"absent.txt"}, "x1", 1, "quelt: warning: QUELT_SEED \"x1\" is not a seed"},
        {"stats of a simulation", {"stats", "--seed", "3", (dir() / "sim.txt").string()}, "", 1,
         "quelt: error: run configuration"},
    };
    write("sim.txt", "RunName s\nOutputDirectory " + out_dir().string() +
                         "\nSampler 0\nTask 1 2\nActors 4\nDyadMode 0\nDensity 0.5\n" + kEmptyModel +
                         "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 1 Samples 1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = run(c.args, c.seedEnv);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
        EXPECT_TRUE(output_files().empty());
    }
}

// `quelt stats`: the statistics of the observed networks, one "label<TAB>%.6f" line per
// statistic in parameter order, and nothing else on standard output.
TEST_F(CliTest, StatsTablesMatchTheGoldenFiles) {
    const fs::path data = fs::path(QUELT_TEST_DATA) / "run" / "data" / "stats";
    const fs::path golden = fs::path(QUELT_TEST_DATA) / "run" / "golden";
    for (const char* name : {"directed", "undirected"}) {
        SCOPED_TRACE(name);
        const std::string file = std::string(name) + ".txt";
        std::string cfg = write_config(file, read_file(data / file), data).string();
        Result r = run({"stats", cfg});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        testsupport::expect_golden_file(r.out, golden / ("stats-" + file));
        EXPECT_EQ(r.err.find("quelt: "), std::string::npos) << r.err;
        EXPECT_TRUE(output_files().empty());
    }
}

}  // namespace

namespace {

// The ties of an n x n matrix file as a Pajek file: a directed network's arcs, or an
// undirected network's edges written half as *Edges and half as single *Arcs (which the
// reader symmetrises), the sections in any case.
std::string pajek_from_matrix(const std::string& matrix, bool directed) {
    std::vector<std::vector<int>> rows;
    for (const std::string& line : split_lines(matrix)) {
        std::vector<int> row;
        std::size_t p = 0;
        while (p < line.size()) {
            if (line[p] == ' ') {
                ++p;
                continue;
            }
            row.push_back(line[p] - '0');
            ++p;
        }
        if (!row.empty()) rows.push_back(row);
    }
    const int n = static_cast<int>(rows.size());
    std::string arcs, edges;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (rows[i][j] != 1) continue;
            const std::string tie = std::to_string(i + 1) + " " + std::to_string(j + 1) + "\n";
            if (directed) arcs += tie;
            else if (i < j) (k++ % 2 == 0 ? edges : arcs) += tie;
        }
    }
    return "*Vertices " + std::to_string(n) + "\n" + std::to_string(1) + " \"first\"\n*ARCS\n" + arcs +
           "*edges\n" + edges;
}

// `quelt stats` reads the observed networks from Pajek files as from their matrix files.
TEST_F(CliTest, StatsOfPajekFilesEqualThoseOfTheMatrixFiles) {
    const fs::path data = fs::path(QUELT_TEST_DATA) / "run" / "data" / "stats";
    for (const char* name : {"directed", "undirected"}) {
        SCOPED_TRACE(name);
        const bool directed = std::string(name) == "directed";
        const std::string file = std::string(name) + ".txt";
        const std::string text = read_file(data / file);
        Result matrix = run({"stats", write_config(file, text, data).string()});
        ASSERT_EQ(matrix.exitCode, 0) << matrix.err;
        std::string pajekText = text;
        for (const char* network : {"A", "B"}) {
            const std::string base = std::string(name) + network;
            write(base + ".net", pajek_from_matrix(read_file(data / (base + ".txt")), directed));
            pajekText = testsupport::replace_all(pajekText, "@DATA@/" + base + ".txt", "@DIR@/" + base + ".net");
        }
        ASSERT_NE(pajekText, text);
        Result pajek = run({"stats", write_config("pajek-" + file, pajekText, data).string()});
        EXPECT_EQ(pajek.exitCode, 0) << pajek.err;
        EXPECT_EQ(pajek.err, matrix.err);
        EXPECT_EQ(pajek.err.find("quelt: "), std::string::npos) << pajek.err;
        EXPECT_EQ(pajek.out, matrix.out);
        EXPECT_FALSE(matrix.out.empty());
    }
}

}  // namespace
