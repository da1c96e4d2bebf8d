// Batches of runs: the list file, the outcome that travels between processes, the summary,
// and whole batches of the command-line program on one process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "run/batch.h"
#include "run/run_test_util.h"

namespace {

// Builds small inputs in a temporary directory and takes batches from their parts up to the whole
// program. List reading, packing and the summary are checked on hand-made texts and values, while
// the output check and the command-line test need real configurations, which the fixture's helper
// writes. The last test joins the parts: it runs a batch, reads its summary, then repeats one
// member alone and compares what both left behind.
class BatchTest : public TempDirTest {
protected:
    // A directed simulation of 4 actors named `name`, writing into `out`.
    std::string simulation(const std::string& name, const std::string& out) const {
        // The configuration keeps `out` relative as given, so a run finds this directory only when
        // it works from dir().
        fs::create_directories(dir() / out);
        return write(name + ".txt", "RunName " + name + "\nOutputDirectory " + out +
                                        "\nSampler 0\nTask 1 2\nActors 4\nDyadMode 0\nDensity 0.5\n" + kEmptyModel +
                                        "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 1 Samples 1\n")
            .string();
    }
};

TEST_F(BatchTest, ListFile) {
    // Seven lines give four members: comments and the blank line drop out, blanks and the carriage
    // return around a name are trimmed, blanks inside it stay, and the last line needs no newline.
    // The repeated a.txt is kept as a member of its own.
    const fs::path list =
        write("list.txt", "# the runs\n  a.txt \n\n\tdir/b c.txt\r\n#c.txt\n--seed 4294967295  d e.txt\na.txt");
    const std::vector<BatchMember> members = batch_read_list(list.string());
    ASSERT_EQ(members.size(), 4u);
    const char* const configs[] = {"a.txt", "dir/b c.txt", "d e.txt", "a.txt"};
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i].config, configs[i]);
        // 4294967295 is the largest 32-bit value, so the top of the seed range must be accepted; a
        // line without a seed leaves it unset rather than 0.
        EXPECT_EQ(members[i].seed, i == 2 ? std::optional<std::uint32_t>(4294967295u) : std::nullopt);
    }
    // Configurations named directly come first, then each list in turn with nothing merged: 1 + 4
    // + 4 = 9, and index 8 is the last entry of the second reading.
    const std::vector<BatchMember> all = batch_configs({"x.txt"}, {list.string(), list.string()});
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[0].config, "x.txt");
    EXPECT_EQ(all[8].config, "a.txt");

    struct Case {
        std::string path;
        const char* error;
    } cases[] = {
        {write("empty.txt", "# nothing\n\n").string(), "names no run configuration"},
        {(dir() / "absent.txt").string(), "cannot open batch list"},
        {write("seed.txt", "a.txt\n--seed 4294967296 b.txt\n").string(), "line 2: --seed needs a whole number"},
        {write("seed2.txt", "--seed -1 b.txt\n").string(), "line 1: --seed needs a whole number"},
        {write("seed3.txt", "\n--seed 5\n").string(), "line 2: no run configuration after the seed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            batch_read_list(c.path);
            ADD_FAILURE() << "no error";
        } catch (const RunError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
        }
    }
}

TEST_F(BatchTest, OutcomesSurvivePacking) {
    BatchOutcome notRun;
    BatchOutcome failed;
    failed.started = true;
    failed.seconds = 0.125;
    BatchOutcome converged;
    converged.started = true;
    converged.status = 0;
    converged.converged = true;
    // Seventeen significant digits, compared exactly below: packing that rounded the seconds would
    // fail here.
    converged.seconds = 12.345678901234567;
    converged.resultsPath = "out dir/results-a:b.json";
    // Newlines, colons and digits before a colon would cut this text short if unpacking split on
    // such characters.
    converged.console = "line 1\n12:colons:\n\n==== Estimation verdict ====\n";
    BatchOutcome notConverged = converged;
    notConverged.converged = false;
    // The explicit length 12 keeps the zero byte and what follows; without it the string would end
    // after "nul ".
    notConverged.console = std::string("nul \0 inside", 12);
    for (const BatchOutcome& o : {notRun, failed, converged, notConverged}) {
        const std::optional<BatchOutcome> back = batch_outcome_unpack(batch_outcome_pack(o));
        // Stops the test before the lines below dereference an empty optional.
        ASSERT_TRUE(back);
        EXPECT_EQ(back->started, o.started);
        EXPECT_EQ(back->status, o.status);
        EXPECT_EQ(back->converged, o.converged);
        EXPECT_EQ(back->seconds, o.seconds);
        EXPECT_EQ(back->resultsPath, o.resultsPath);
        EXPECT_EQ(back->console, o.console);
    }
    const std::string packed = batch_outcome_pack(converged);
    // Damaged text, whether cut by one byte or longer by one, must give an empty optional, not a
    // partly filled outcome.
    for (const std::string& bad : {std::string(), std::string("quelt-outcome 2 "), packed.substr(0, packed.size() - 1),
                                   packed + "x", std::string("quelt-outcome 1 1:1")}) {
        EXPECT_FALSE(batch_outcome_unpack(bad)) << bad;
    }
}

TEST_F(BatchTest, SummaryLines) {
    BatchOutcome a;
    a.started = true;
    a.status = 0;
    a.converged = true;
    a.seconds = 1.5;
    a.resultsPath = "out/results-a.json";
    // The copy keeps a's results path, which is why the expected lines of b and c name
    // results-a.json too.
    BatchOutcome b = a;
    b.converged = false;
    BatchOutcome c = a;
    // With no verdict on convergence, a finished run is reported as "completed".
    c.converged.reset();
    BatchOutcome d;
    // Started but with its status left at the default, which counts as failed; the last outcome
    // below, never started, counts as not run.
    d.started = true;
    d.seconds = 0.004;
    const std::vector<BatchOutcome> outcomes{a, b, c, d, BatchOutcome{}};
    std::vector<BatchMember> members;
    for (const char* c : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) members.push_back({c, std::nullopt});
    EXPECT_EQ(batch_summary_text(members, outcomes),
              "\n==== Batch of 5 runs: 3 completed, 1 failed, 1 not run ====\n"
              "run 1 of 5: a.txt: converged, 1.50 s, out/results-a.json\n"
              "run 2 of 5: b.txt: not converged, 1.50 s, out/results-a.json\n"
              "run 3 of 5: c.txt: completed, 1.50 s, out/results-a.json\n"
              "run 4 of 5: d.txt: failed, 0.00 s, no results file\n"
              "run 5 of 5: e.txt: not run, 0.00 s, no results file\n");
    // A failed or unstarted run makes the batch's status 1; b shows that missing convergence alone
    // does not.
    EXPECT_EQ(batch_status(outcomes), 1);
    EXPECT_EQ(batch_status({a, b, c}), 0);
}

// Two runs that would write one file, by two spellings of one directory or by the same
// configuration twice, stop the batch before any starts; runs of other names do not.
TEST_F(BatchTest, RunsWritingOneFileAreRefused) {
    const std::string a = simulation("a", "out");
    const std::string b = simulation("b", "out");
    // Same run name as a, with a directory that differs only in spelling, so comparing the paths
    // as text would miss the clash.
    const std::string a2 = write("a2.txt", testsupport::replace_all(read_file(a), "OutputDirectory out",
                                                                    "OutputDirectory ./out/../out"))
                               .string();
    const BatchMember ma{a, std::nullopt}, mb{b, std::nullopt}, ma2{a2, std::nullopt};
    EXPECT_NO_THROW(batch_check_outputs({ma, mb}, {}));
    for (const std::vector<BatchMember>& batch : {std::vector<BatchMember>{ma, mb, ma2}, {ma, ma}}) {
        try {
            batch_check_outputs(batch, {});
            ADD_FAILURE() << "not refused";
        } catch (const RunError& e) {
            const std::string what = e.what();
            // The clashing run is last in both batches, so its number equals the batch size: 3 for
            // {ma, mb, ma2}, 2 for {ma, ma}.
            EXPECT_NE(what.find("batch: runs 1 (\"" + a + "\") and " + std::to_string(batch.size()) + " (\""),
                      std::string::npos)
                << what;
            EXPECT_NE(what.find("would both write the file"), std::string::npos) << what;
        }
    }
    EXPECT_TRUE(fs::is_empty(dir() / "out"));
}

// The command-line program: a batch given on the command line and in a list, with a run
// that fails at the end; every other run is done as alone, the summary comes last.
TEST_F(BatchTest, CommandLineBatch) {
    const std::string a = simulation("a", "outa");
    const std::string b = simulation("b", "outb");
    // b's own seed in the list comes before the command line's.
    write("list.txt", "--seed 4 b.txt\nabsent.txt\n");
    // a.txt takes seed 9 and runs first, then the list's members follow.
    CliResult r = run_cli(dir(), {"--seed", "9", "a.txt", "--batch", "list.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "quelt: error: cannot open run configuration \"absent.txt\": No such file or directory\n");
    const std::size_t summary = r.out.find("\n==== Batch of 3 runs: 2 completed, 1 failed ====\n");
    ASSERT_NE(summary, std::string::npos) << r.out;
    std::vector<std::string> lines = split_lines(r.out.substr(summary));
    ASSERT_EQ(lines.size(), 5u) << r.out;
    // The seconds vary between runs, so only the text around them is compared.
    EXPECT_EQ(lines[2].rfind("run 1 of 3: a.txt: completed, ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" s, outa/results-a.json"), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3].rfind("run 2 of 3: b.txt: completed, ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("run 3 of 3: absent.txt: failed, ", 0), 0u) << lines[4];

    // Each run as alone: its console lines and files are those of the same run by itself.
    const std::string together = read_file(dir() / "outb" / "simulation-b.txt");
    const std::string before = r.out.substr(0, summary);
    // The batch's file was read above; clearing the directory ensures that the next read sees only
    // what the lone run wrote.
    fs::remove_all(dir() / "outb");
    fs::create_directories(dir() / "outb");
    CliResult alone = run_cli(dir(), {"--seed", "4", "b.txt"});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(read_file(dir() / "outb" / "simulation-b.txt"), together);
    // The lone run's output must appear in the batch's as one unbroken piece, ahead of the
    // summary.
    EXPECT_NE(before.find(alone.out), std::string::npos) << before;

    CliResult refused = run_cli(dir(), {"a.txt", "a.txt"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err.rfind("quelt: error: batch: runs 1 (\"a.txt\") and 2 (\"a.txt\") would both write", 0), 0u)
        << refused.err;
    // Empty output shows that the refusal came before any run printed, and that no summary
    // followed.
    EXPECT_EQ(refused.out, "");
}

}  // namespace
