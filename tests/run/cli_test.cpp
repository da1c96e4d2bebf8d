// The command-line program, run as a subprocess of the built build/quelt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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

// `quelt help` is `quelt --help`, `quelt help COMMAND` that command's help; the usage line
// names every command.
TEST_F(CliTest, HelpCommandAndUsageLine) {
    Result help = run({"help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, run({"--help"}).out);
    for (const char* command : {"stats [--seed N] CONFIG", "init OPTIONS", "check CONFIG", "effects [directed|undirected]",
                                "help [COMMAND]", "--version"}) {
        EXPECT_NE(help.out.substr(0, help.out.find("\n\n")).find(std::string("quelt ") + command), std::string::npos)
            << command;
    }
    struct Case {
        const char* command;
        const char* start;
    } cases[] = {{"init", "usage: quelt init"}, {"check", "usage: quelt check"}, {"effects", "usage: quelt effects"}};
    for (const Case& c : cases) {
        Result r = run({"help", c.command});
        EXPECT_EQ(r.exitCode, 0) << c.command;
        EXPECT_EQ(r.out.rfind(c.start, 0), 0u) << r.out;
    }
    Result unknown = run({"help", "fly"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("help knows the commands init, check, effects and stats, not \"fly\""),
              std::string::npos);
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
        ASSERT_GE(lines.size(), 2u) << r.err;
        EXPECT_NE(lines[0].find(c.problem), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1].rfind("usage: quelt", 0), 0u);
        // The usage line goes on over lines of its own.
        for (std::size_t k = 2; k < lines.size(); ++k) EXPECT_EQ(lines[k].rfind("       quelt ", 0), 0u) << lines[k];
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

// A directed estimation of the example networks whose steps take long (multiplication
// factor 300), written by quelt init into the test's directory.
std::string long_estimation(const fs::path& dir, const fs::path& out) {
    const fs::path data = fs::path(QUELT_TEST_DATA) / ".." / "examples" / "directed-estimation";
    CliResult init = run_cli(dir, {"init", "--task", "estimation", "--kind", "directed", "--network-a",
                                   (data / "networkA.txt").string(), "--network-b", (data / "networkB.txt").string(),
                                   "--effect", "ArcA", "--effect", "ReciprocityA", "--effect", "ArcB", "--effect",
                                   "ArcAB", "--multiplication-factor", "300", "--output-dir", out.string(),
                                   "--run-name", "stop", "-o", (dir / "stop.txt").string()});
    EXPECT_EQ(init.exitCode, 0) << init.err;
    return (dir / "stop.txt").string();
}

// SIGINT and SIGTERM stop a run at its next step: exit status 128 + the signal, one line on
// standard error, the report closed with a line that says so, the trace on whole lines,
// and no results file beside the partial ones (the one an earlier run left is removed when
// the run begins to write).
TEST_F(CliTest, SignalStopsTheRunOnWholeLines) {
    const std::string config = long_estimation(dir(), out_dir());
    for (int signal : {SIGINT, SIGTERM}) {
        const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
        SCOPED_TRACE(name);
        for (const auto& e : fs::directory_iterator(out_dir())) fs::remove(e.path());
        write("out/results-stop.json", "{\"from\": \"an earlier run\"}\n");
        const fs::path trace = out_dir() / "trace-stop.txt";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const int err = ::open((dir() / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int out = ::open("/dev/null", O_WRONLY);
            dup2(out, 1);
            dup2(err, 2);
            signal == SIGINT ? std::signal(SIGINT, SIG_DFL) : std::signal(SIGTERM, SIG_DFL);
            const std::string program = std::string(QUELT_BUILD_DIR) + "/quelt";
            execl(program.c_str(), program.c_str(), "--quiet", "--seed", "1", config.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // Phase 2 writes a trace row per iteration: stop the run once several blocks are out.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::error_code ec;
        while (std::chrono::steady_clock::now() < deadline && !(fs::file_size(trace, ec) > 8192 && !ec)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(read_file(dir() / "stderr.txt"),
                  "quelt: interrupted by " + name +
                      ": the run was stopped before its end; its output files are partial and no results file "
                      "was written\n");
        EXPECT_TRUE(read_file(out_dir() / "estimation-stop.txt")
                        .ends_with("\n*RUN INTERRUPTED BY " + name +
                                   ": the run was stopped before its end; its files are partial\n"));
        const std::string text = read_file(trace);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        const std::vector<std::string> rows = split_lines(text);
        ASSERT_GT(rows.size(), 2u);
        for (const std::string& row : rows) {
            EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 7) << row;
        }
        EXPECT_FALSE(fs::exists(out_dir() / "results-stop.json"));
        EXPECT_FALSE(fs::exists(out_dir() / "results-stop.json.tmp"));
    }
}

// A run refused before it writes leaves the results file of the last run as it was; a run
// that completes replaces it whole.
TEST_F(CliTest, RefusedRunLeavesTheLastResultsFile) {
    const std::string sim = write("sim.txt", "RunName s\nOutputDirectory " + out_dir().string() +
                                                 "\nSampler 0\nTask 1 1\nActors 4\nDyadMode 0\nDensity 0.5\n" +
                                                 kEmptyModel + "I 0 D 0 G 0 C 0 BurnIn 10 Proposals 20 Samples 2\n")
                                .string();
    write("out/results-s.json", "{\"from\": \"an earlier run\"}\n");
    const std::string refused = write("refused.txt", testsupport::replace_all(read_file(sim), "Sampler 0", "Sampler 1"))
                                    .string();
    // A swap on a network of density 1 finds no dyad to move.
    const std::string full = write("full.txt", testsupport::replace_all(read_file(refused), "Density 0.5", "Density 1"))
                                 .string();
    Result r = run({"--seed", "1", full});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(read_file(out_dir() / "results-s.json"), "{\"from\": \"an earlier run\"}\n");
    r = run({"--seed", "1", sim});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(read_file(out_dir() / "results-s.json").find("\"task\": \"simulation\""), std::string::npos);
    EXPECT_FALSE(fs::exists(out_dir() / "results-s.json.tmp"));
}

}  // namespace
