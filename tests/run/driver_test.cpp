// The run driver: bad input ends the run with one error line and no file written; runs in a
// row start from the reset state; the task skeleton loads what its task needs.
#include "run/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/text_reader.h"
#include "run/run_test_util.h"
#include "run/tasks.h"

namespace {

// The directed structural block with the given reading positions switched on; each entry
// of an alternating effect (positions 12-23, 36-47 and 70-77) carries a lambda of 2.
std::string directed_structural(const std::vector<std::pair<int, double>>& on) {
    // Writes all 78 entries in reading order, since the reader tells them apart by position and
    // not by the label. A pair {12, 0.5} becomes "E12 1 0.5 2"; a position not listed is written
    // as switched off with value 0, still with its lambda if it is alternating.
    std::string text = "Structural 1\n";
    for (int e = 0; e < 78; ++e) {
        // When a position is listed twice, the first pair wins. The iterator is dereferenced below
        // only after it has been compared with the end.
        auto it = std::find_if(on.begin(), on.end(), [e](const auto& p) { return p.first == e; });
        bool alternating = (e >= 12 && e <= 23) || (e >= 36 && e <= 47) || e >= 70;
        text += strprintf("E%d %d %g%s\n", e, it != on.end() ? 1 : 0,
                          it != on.end() ? it->second : 0.0, alternating ? " 2" : "");
    }
    return text;
}

// Supplies the pieces from which the tests assemble a configuration: a header, the two observed
// networks and a writer that fills in the directories. Tests append the sections in the order the
// run reads them, because the readers go by position.
class DriverTest : public TempDirTest {
protected:
    // Replaces @DIR@ and @OUT@ and writes the configuration.
    std::string config(const std::string& text, const std::string& name = "config.txt") {
        return write_config(name, text).string();
    }

    // Builds the header up to and including the dyad mode and ends it with a newline, so the next
    // section can be appended directly. With dyad mode 3 the caller has to add the permitted block
    // first. The task and kind are not checked, which lets tests pass invalid pairs.
    std::string header(int task, int kind, int n, int dyad = 0) const {
        return "RunName t\nOutputDirectory " + out_dir().string() + "\nSampler 0\nTask " +
               std::to_string(task) + " " + std::to_string(kind) + "\nActors " + std::to_string(n) +
               "\nDyadMode " + std::to_string(dyad) + "\n";
    }

    // Two networks on 4 actors, so a header used with them must say 4. The first has the arcs 0 to
    // 1, 1 to 0, 1 to 2 and 2 to 3; the second has 0 to 3, 2 to 1 and 3 to 0. LoadObservedRun
    // relies on these counts of 4 and 3.
    void write_observed() {
        write("a.txt", "0 1 0 0\n1 0 1 0\n0 0 0 1\n0 0 0 0\n");
        write("b.txt", "0 0 0 1\n0 0 0 0\n0 1 0 0\n1 0 0 0\n");
    }
};

// The closing part of a simulation or goodness-of-fit configuration. 100 proposals over 10 samples
// give a sampling interval of 10, which LoadObservedRun checks.
const char* const kSimTail = "I 0 D 0 G 0 C 0 BurnIn 10 Proposals 100 Samples 10\n";

// Every input that makes a run impossible: status non-zero, exactly one line on standard
// error naming the file or field, and nothing in the output directory.
TEST_F(DriverTest, BadInputEndsTheRunWithOneErrorLine) {
    write_observed();
    // These prefixes are valid as far as they go and stop at different points: the simulation and
    // goodness-of-fit ones before the output switches, the estimation one before the observed
    // paths. Each case appends a faulty or shortened remainder, so the error comes from the field
    // it names.
    const std::string dirSim = header(1, 2, 4) + "Density 0.1\n" + kEmptyModel;
    const std::string est = header(2, 2, 4);
    const std::string gof = header(3, 1, 4) + "A @DIR@/a.txt\nB @DIR@/b.txt\n" + kEmptyModel;
    // One character beyond the limit of 63, just as the path below is one beyond 999. The case
    // with a 980-character directory is different: the directory passes its own limit, and it is
    // the output file name built from it that becomes too long.
    const std::string longName(64, 'r');
    const std::string longPath(1000, 'p');
    // The message is a part of the expected error line, not the whole of it, so a case can name
    // the field or file without repeating the configuration's temporary path.
    struct Case {
        const char* name;
        std::string text;  // empty: no configuration file at all
        std::string message;
    } cases[] = {
        {"configuration cannot be opened", "", "cannot open run configuration"},
        {"empty file", " \n", "runName is missing"},
        {"runName too long", "RunName " + longName + "\nOutputDirectory @OUT@\n",
         "is longer than 63 characters"},
        {"runName with a slash", "RunName ../x/y\nOutputDirectory @OUT@\n", "holds a directory separator"},
        {"runName with a backslash", "RunName a\\b\nOutputDirectory @OUT@\n", "holds a directory separator"},
        {"runName with ..", "RunName a..b\nOutputDirectory @OUT@\n", "holds \"..\""},
        {"outputDir missing", "RunName r\nOutputDirectory\n", "outputDir is missing"},
        {"outputDir too long", "RunName r\nOutputDirectory " + longPath + "\n",
         "outputDir is longer than 999 characters"},
        {"output name too long", "RunName r\nOutputDirectory " + std::string(980, 'd') +
                                     "\nSampler 0\nTask 1 2\nActors 3\nDyadMode 0\n",
         "longer than 999 characters"},
        {"task missing", "RunName r\nOutputDirectory @OUT@\nSampler 0\nTask\n", "task is missing"},
        {"networkKind missing", "RunName r\nOutputDirectory @OUT@\nSampler 0\nTask 1\n",
         "networkKind is missing"},
        {"task not a number", "RunName r\nOutputDirectory @OUT@\nSampler 0\nTask sim 2\n",
         "task is not a valid number"},
        {"actorCount negative", "RunName r\nOutputDirectory @OUT@\nSampler 0\nTask 1 2\nActors -1\n",
         "actorCount -1 is outside 2 to 1000000"},
        {"actorCount absurd", "RunName r\nOutputDirectory @OUT@\nSampler 0\nTask 1 2\nActors 1000001\n",
         "actorCount 1000001 is outside"},
        {"dyadMode missing", "RunName r\nOutputDirectory @OUT@\nSampler 0\nTask 1 2\nActors 4\n",
         "dyadMode is missing"},
        {"dyadMode 4", header(1, 2, 4, 4), "dyadMode 4 is outside 0 to 3"},
        {"dyadMode -1", header(1, 2, 4, -1), "dyadMode -1 is outside 0 to 3"},
        {"permitted block ends early", header(1, 2, 4, 3) + "Permitted A\n@DIR@/a.txt\nPermitted B\n",
         "permittedPathB is missing"},
        {"permitted path empty", header(1, 2, 4, 3) + "Permitted A\n\nPermitted B\n@DIR@/b.txt\n",
         "cannot open"},
        {"permitted path too long", header(1, 1, 4, 3) + "Permitted A\n" + longPath + "\nPermitted B\nb\n",
         "permittedPathA is longer than 999 characters"},
        {"density missing", header(1, 2, 4), "density is missing"},
        {"density above 1", header(1, 1, 4) + "Density 1.5\n", "density 1.5 is outside 0 to 1"},
        {"density below 0", header(1, 2, 4) + "Density -0.1\n", "density -0.1 is outside 0 to 1"},
        {"density not a number", header(1, 2, 4) + "Density nan\n", "is outside 0 to 1"},
        {"burnIn missing", dirSim, "burnIn is missing"},
        {"burnIn infinite", dirSim + "I 0 D 0 G 0 C 0 BurnIn inf Proposals 1 Samples 1\n",
         "burnIn is not a finite number"},
        {"proposalCount missing", dirSim + "I 0 D 0 G 0 C 0 BurnIn 1\n", "proposalCount is missing"},
        {"sampleCount missing", dirSim + "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 10\n", "sampleCount is missing"},
        {"sampleCount 0", dirSim + "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 10 Samples 0\n",
         "sampleCount 0 is not above 0"},
        {"sampleCount negative", gof + "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 10 Samples -4\n",
         "sampleCount -4 is not above 0"},
        {"sampling interval beyond int", dirSim + "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 1e12 Samples 1\n",
         "beyond the integer range"},
        {"observedPathA missing", est, "observedPathA is missing"},
        {"observedPathB missing", est + "A @DIR@/a.txt\n", "observedPathB is missing"},
        {"observed network cannot be opened", est + "A @DIR@/none.txt\nB @DIR@/b.txt\n" + kEmptyModel,
         "none.txt"},
        {"attribute file cannot be opened",
         est + "A @DIR@/a.txt\nB @DIR@/b.txt\nStructural 0\nAttributes 1\nBinary 1 1\nFile @DIR@/missing-attr.txt\n" +
             [] {
                 // One binary attribute is followed by 22 family entries, here all switched off.
                 // Writing them in full leaves the missing attribute file as the sole fault in
                 // this configuration.
                 std::string e;
                 for (int i = 0; i < 22; ++i) e += "F 0 0\n";
                 return e;
             }() +
             "Continuous 0\nCategorical 0\nCovariates 0\n",
         "missing-attr.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text selects a path that was not written, for the case in which opening fails.
        // That is why the case of a file without content uses a blank and a newline instead of an
        // empty string.
        std::string path = c.text.empty() ? (dir() / "absent.txt").string() : config(c.text);
        // The capture starts after the configuration has been written and ends right after the
        // run, so the line count covers the driver's own output.
        testing::internal::CaptureStderr();
        int status = run_driver(path);
        std::vector<std::string> lines = split_lines(testing::internal::GetCapturedStderr());
        EXPECT_NE(status, 0);
        // Fatal, because the checks below index the first line; the captured lines are printed to
        // show what came instead.
        ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for the prefix. The message may stand anywhere in the line.
        EXPECT_EQ(lines[0].rfind("quelt: error: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        EXPECT_TRUE(output_files().empty());
    }
}

// A (task, networkKind) pair without a procedure reads nothing after the header, writes no
// file and is no failure.
TEST_F(DriverTest, UnknownTaskDoesNothing) {
    // The first two pairs have a task number outside 1 to 3, the last two a known task with a kind
    // that is neither 1 nor 2, so both halves of the pair are covered.
    struct Case {
        int task, kind;
    } cases[] = {{4, 2}, {0, 1}, {1, 3}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.task << " " << c.kind);
        // Nothing after the header is read: what follows would not even parse.
        std::string path = config(header(c.task, c.kind, 5) + "Density 7\n");
        testing::internal::CaptureStderr();
        int status = run_driver(path);
        std::vector<std::string> lines = split_lines(testing::internal::GetCapturedStderr());
        // In contrast to bad input, the status is 0, though one line on standard error still tells
        // the user that nothing was done.
        EXPECT_EQ(status, 0);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("names no task; nothing was done"), std::string::npos) << lines[0];
        EXPECT_TRUE(output_files().empty());
    }
}

// A run does not inherit the model of the run before it.
TEST_F(DriverTest, RunsInARowStartFromTheResetState) {
    write_observed();
    // A name line followed by one value for each of the 4 actors, matching the networks written
    // above.
    write("sex.txt", "sex\n1\n0\n1\n1\n");
    std::string binary;
    // Only the second of the 22 entries is switched on, with 0.75, a value that appears nowhere
    // else in the model and so can be recognised in the parameter vector.
    for (int i = 0; i < 22; ++i) binary += (i == 1 ? "F 1 0.75\n" : "F 0 0\n");  // Sender-A
    const std::string rich = config(header(2, 2, 4) + "A @DIR@/a.txt\nB @DIR@/b.txt\n" +
                                        directed_structural({{0, -1.5}, {1, 0.5}, {24, -2}, {48, 1}}) +
                                        "Attributes 1\nBinary 1 1\nFile @DIR@/sex.txt\n" + binary +
                                        "Continuous 0\nCategorical 0\nCovariates 0\n",
                                    "rich.txt");
    // A goodness-of-fit run with the same networks but no effects, so anything found in its model
    // must have come from the rich run. It needs the simulation tail, which the estimation above
    // does not.
    const std::string empty =
        config(header(3, 2, 4) + "A @DIR@/a.txt\nB @DIR@/b.txt\n" + kEmptyModel + kSimTail, "empty.txt");

    LoadedRun first = run_load_observed(rich, RunOptions{std::nullopt, stderr});
    // Parameters are ordered by block and not by their place in the file. Structural entries 0 and
    // 1 of A come first, then the attribute effect 0.75 of A, then entry 24 of B with -2 and entry
    // 48 of AB with 1, although the attribute section is read after all the structural entries.
    EXPECT_EQ(first.state.params, (ParamVector{-1.5, 0.5, 0.75, -2, 1}));
    EXPECT_EQ(run_driver(rich, RunOptions{std::nullopt, stderr}), 0);

    // The first round follows the rich run above and the second follows the one at the end of this
    // loop, so the reset is checked after repeated changes between the two models.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        LoadedRun next = run_load_observed(empty, RunOptions{std::nullopt, stderr});
        const Model& m = next.state.model;
        for (const StructuralEffect& e : m.structural) {
            // An effect that is switched off has slot -1, meaning it has no place in a statistic
            // vector, and its value is back at 0.
            EXPECT_EQ(e.slot, -1);
            EXPECT_EQ(e.value, 0.0);
        }
        for (const FamilyEffect& f : m.families) EXPECT_TRUE(f.include.empty());
        EXPECT_EQ(m.counts.total(), 0);
        EXPECT_EQ(m.counts.binaryAttributes, 0);
        EXPECT_TRUE(next.state.params.empty());
        EXPECT_TRUE(next.state.data.table.binaryNames.empty());
        // Run the rich model once more in between.
        EXPECT_EQ(run_driver(rich, RunOptions{std::nullopt, stderr}), 0);
    }
}

// Loading an estimation or goodness-of-fit run: the observed networks with their blocks'
// statistic vectors, the filled parameter vector and work arrays of the total size.
TEST_F(DriverTest, LoadObservedRun) {
    write_observed();
    // One entry in each block: 0 in A, 25 in B and 48 in AB. This makes the sizes below easy to
    // tell apart, with one statistic per network, one cross statistic and three in total.
    const std::string model = directed_structural({{0, 0.25}, {25, -1}, {48, 2}}) +
                              "Attributes 0\nCovariates 0\n";
    LoadedRun run = run_load_observed(
        config(header(2, 2, 4) + "A @DIR@/a.txt\nB @DIR@/b.txt\n" + model), RunOptions{std::nullopt, stderr});
    // The pair is held under the type that matches the header's kind, so the request for the other
    // type comes back empty. The check is fatal because the pair is dereferenced next.
    ASSERT_TRUE(run.pair<Digraph>());
    EXPECT_FALSE(run.pair<Graph>());
    EXPECT_EQ(run.pair<Digraph>()->A.arcCount, 4);
    EXPECT_EQ(run.pair<Digraph>()->B.arcCount, 3);
    EXPECT_EQ(run.pair<Digraph>()->A.stats.size(), 1u);
    EXPECT_EQ(run.pair<Digraph>()->B.stats.size(), 1u);
    EXPECT_EQ(run.state.params, (ParamVector{0.25, -1, 2}));
    // The work arrays span all three blocks, hence three zeros, while the cross vector holds just
    // the single statistic of AB.
    for (const StatVector& w : run.state.work) EXPECT_EQ(w, (StatVector{0, 0, 0}));
    EXPECT_EQ(run.state.cross, (std::vector<double>{0}));

    LoadedRun undirected = run_load_observed(config(header(3, 1, 4) + "A @DIR@/a.txt\nB @DIR@/b.txt\n" +
                                                     kEmptyModel + kSimTail),
                                              RunOptions{std::nullopt, stderr});
    ASSERT_TRUE(undirected.pair<Graph>());
    EXPECT_EQ(undirected.state.config.sampleInterval, 10);

    std::string sim = config(header(1, 2, 4) + "Density 0.5\n" + kEmptyModel + kSimTail);
    // A simulation draws its networks instead of loading them, so this loader has to refuse the
    // configuration. If it returned normally, the FAIL line would be reached and the test would
    // not pass unnoticed.
    try {
        run_load_observed(sim);
        FAIL() << "a simulation configuration was loaded as an observed run";
    } catch (const RunError& e) {
        EXPECT_NE(std::string(e.what()).find("has no observed networks"), std::string::npos);
    }
}

// The random starting networks of a simulation: trunc(n(n-1)/2 x density) edges each when
// undirected; with a fixed seed N, A is drawn after the first reseeding point (seed N) and
// B after the second (seed N + 1), and a second run repeats both.
TEST_F(DriverTest, SimulationStartingNetworks) {
    // 10 actors have 45 pairs, and 45 x 0.3 = 13.5 is truncated to the 13 edges expected below.
    const std::string undirected = config(header(1, 1, 10) + "Density 0.3\n" + kEmptyModel + kSimTail, "u.txt");
    const std::string directed = config(header(1, 2, 20) + "Density 0.2\n" + kEmptyModel + kSimTail, "d.txt");
    // The tag's value is unused; its type selects the network class for task_prepare. Each call
    // builds a new state with seed 7 and a new reader, and run_start must go first because
    // task_prepare continues in the same reader after the header.
    auto prepare = [](const std::string& path, auto tag) {
        using Net = decltype(tag);
        RunState s(RunOptions{7u, stderr});
        TextReader in = TextReader::open(path, "run configuration");
        run_start(in, s);
        return task_prepare<Net>(in, s);
    };
    NetworkPair<Graph> g = prepare(undirected, Graph{});
    EXPECT_EQ(g.A.edgeCount, 13);
    EXPECT_EQ(g.B.edgeCount, 13);
    // Separate generators with seeds 7 and 8 reproduce the two reseeding points. One generator
    // used for both draws would give B the numbers that follow A's and not those of a fresh start
    // from seed 8.
    Rng first(7u), second(8u);
    EXPECT_EQ(g.A.adj, graph_random(first, 10, 13, 0).adj);
    EXPECT_EQ(g.B.adj, graph_random(second, 10, 13, 0).adj);
    EXPECT_NE(g.A.adj, g.B.adj);

    NetworkPair<Digraph> d1 = prepare(directed, Digraph{});
    NetworkPair<Digraph> d2 = prepare(directed, Digraph{});
    // The directed draw takes a density and not an arc count, so no exact number is expected,
    // merely that the network is not empty. The comparisons with digraph_random then pin down the
    // actual arcs.
    EXPECT_GT(d1.A.arcCount, 0);
    Rng firstD(7u), secondD(8u);
    EXPECT_EQ(d1.A.adj, digraph_random(firstD, 20, 0.2f, 0).adj);
    EXPECT_EQ(d1.B.adj, digraph_random(secondD, 20, 0.2f, 0).adj);
    EXPECT_NE(d1.A.adj, d1.B.adj);
    // The second pair came from its own state and reader, so equality shows that the draws depend
    // on the seed and settings, with nothing carried over from the first preparation.
    EXPECT_EQ(d1.A.adj, d2.A.adj);
    EXPECT_EQ(d1.B.adj, d2.B.adj);
}

// Every shipped example reads to its end, with its attribute and covariate files, from the
// repository root (where the README runs them).
TEST(Examples, EveryConfigurationReadsToItsEnd) {
    const fs::path root = fs::path(QUELT_TEST_DATA).parent_path();
    const fs::path saved = fs::current_path();
    // The examples name their files relative to the repository root. The working directory belongs
    // to the whole process, so the earlier one is saved above and set again after the loop.
    fs::current_path(root);
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(root / "examples")) {
        fs::path cfg = entry.path() / "config.txt";
        if (!fs::exists(cfg)) continue;
        // Counts the examples that were really read. Without the minimum of 6 checked at the end,
        // an empty directory, or one whose folders lack a configuration, would pass with nothing
        // tested.
        ++seen;
        SCOPED_TRACE(cfg.string());
        std::string relative = fs::relative(cfg, root).string();
        RunState s(RunOptions{1u, stderr});
        TextReader in = TextReader::open(relative, "run configuration");
        try {
            run_start(in, s);
            ASSERT_TRUE(s.config.has_task());
            // The network class is a template argument and has to be fixed at compile time, so the
            // kind read from the header chooses between two instantiations of the same check.
            if (s.config.directed()) {
                NetworkPair<Digraph> nets = task_prepare<Digraph>(in, s);
                EXPECT_EQ(nets.A.n, s.config.actorCount);
            } else {
                NetworkPair<Graph> nets = task_prepare<Graph>(in, s);
                EXPECT_EQ(nets.A.n, s.config.actorCount);
            }
        } catch (const RunError& e) {
            // Records the failure without leaving the test, so one unreadable example does not
            // keep the remaining ones from being tried.
            ADD_FAILURE() << e.what();
        }
        EXPECT_TRUE(in.at_end());
        EXPECT_GT(s.model.counts.total(), 0);
        // Each example must write into an "out" directory beside its own configuration, spelled
        // relative to the root, so that examples do not share an output directory.
        EXPECT_EQ(s.config.outputDir, fs::relative(entry.path() / "out", root).string());
    }
    fs::current_path(saved);
    EXPECT_GE(seen, 6);
}

}  // namespace
