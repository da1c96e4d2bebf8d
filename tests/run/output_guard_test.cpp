// A run never writes over one of its inputs: every file a task will write (output
// directory, update files in the working directory, the goodness-of-fit step after an
// estimation) against every input it read, by device and inode or by normalised path; a
// match ends the run with one line naming both, before any file is touched. Run names
// with control characters are refused. Runs under one seed repeat file for file.
#include "run/output_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/catalogue.h"
#include "run/run_test_util.h"
#include "run_test_support.h"

namespace {

using testsupport::count_of;
using testsupport::replace_all;
using testsupport::RunResult;

const char* const kTail = "I 0 D 1 G 0 C 0 BurnIn 10 Proposals 100 Samples 10\n";

// Each test works in its own directory, which is also the working directory while it runs
// (the update files of an estimation land there).
class OutputGuardTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(dir());
        write("a.txt", "0 1 0 0\n1 0 1 0\n0 1 0 1\n0 0 1 0\n");
        write("b.txt", "0 0 1 1\n0 0 0 0\n1 0 0 1\n1 0 1 0\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::current_path(previous_, ec);
        TempDirTest::TearDown();
    }

    std::string header(int task, int kind, const std::string& runName = "t") const {
        return "RunName " + runName + "\nOutputDirectory @OUT@\nSampler 0\nTask " + std::to_string(task) + " " +
               std::to_string(kind) + "\nActors 4\nDyadMode 0\n";
    }
    std::string simulation() const { return header(1, 2) + "Density 0.5\n" + kEmptyModel + kTail; }
    // An undirected estimation of EdgeA with no run (the update files are still written).
    std::string estimation(const std::string& a, const std::string& b, int gof) const {
        std::string model = "Structural 1\n";
        for (const StructuralInfo& e : catalogue(NetworkKind::Undirected).structural) {
            model += std::string(e.label) + (model.size() == 13 ? " 1 0" : " 0 0") + (e.alternating ? " 2\n" : "\n");
        }
        return header(2, 1) + "A " + a + "\nB " + b + "\n" + model + "Attributes 0\nCovariates 0\n" +
               "SubPhases 2\nGain 0.1\nFactor 2\nPhase3 10\nRuns 0\nGof " + std::to_string(gof) + "\n";
    }
    std::string gof(const std::string& a, const std::string& b) const {
        return header(3, 1) + "A " + a + "\nB " + b + "\n" + kEmptyModel + kTail;
    }

    // Every file under the test directory with its contents (stdout and console aside).
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(dir())) {
            if (fs::is_regular_file(e.path()) && e.path().filename() != "console.txt") {
                all[fs::relative(e.path(), dir()).string()] = read_file(e.path());
            }
        }
        return all;
    }

    RunResult run(const fs::path& config, std::uint32_t seed = 5) const {
        return testsupport::run_with_console(config, dir() / "console.txt", seed);
    }

private:
    fs::path previous_;
};

TEST_F(OutputGuardTest, OutputThatIsAnInputEndsTheRunBeforeAnyWrite) {
    const std::string out = out_dir().string();
    const std::string d = dir().string();
    struct Case {
        const char* name;
        std::function<fs::path()> setUp;  // writes the inputs, returns the configuration
        std::vector<std::string> message;  // pieces of the one error line, empty: the run goes on
    } cases[] = {
        {"configuration saved as the SPSS syntax of its run",
         [&] { return write_config("out/simulation-t.sps", simulation()); },
         {"output file \"" + out + "/simulation-t.sps\" is the run configuration \"" + out + "/simulation-t.sps\"",
          "choose another outputDir or runName"}},
        {"configuration named like a file its task does not write",
         [&] { return write_config("out/estimation-t.txt", simulation()); },
         {}},
        {"configuration saved as the results file of its run",
         [&] { return write_config("out/results-t.json", simulation()); },
         {"output file \"" + out + "/results-t.json\" is the run configuration", "choose another outputDir or runName"}},
        {"observed network in the place of an estimation's trace file",
         [&] {
             fs::copy_file(dir() / "a.txt", out_dir() / "trace-t.txt");
             return write_config("config.txt", estimation(out + "/trace-t.txt", "b.txt", 0));
         },
         {"output file \"" + out + "/trace-t.txt\" is the observedPathA file"}},
        {"a simulation writes no trace file",
         [&] { return write_config("out/trace-t.txt", simulation()); },
         {}},
        {"output directory given with . and ..",
         [&] { return write_config("simulation-t.sps", replace_all(simulation(), "@OUT@", d + "/out/./../")); },
         {"output file \"" + d + "/out/./..//simulation-t.sps\" is the run configuration"}},
        {"observed network named like an update file",
         [&] {
             fs::copy_file(dir() / "a.txt", dir() / "stupdate.duon");
             return write_config("config.txt", estimation("stupdate.duon", "b.txt", 0));
         },
         {"update file \"./stupdate.duon\" of the working directory is the observedPathA file \"stupdate.duon\"",
          "move the input out of the working directory"}},
        {"hard link to an observed network",
         [&] {
             fs::create_hard_link(dir() / "b.txt", out_dir() / "gof-t.txt");
             return write_config("config.txt", gof("a.txt", "b.txt"));
         },
         {"output file \"" + out + "/gof-t.txt\" is the observedPathB file \"b.txt\""}},
        {"symbolic link to the configuration",
         [&] {
             fs::create_symlink(dir() / "config.txt", out_dir() / "parameter-t.txt");
             return write_config("config.txt", simulation());
         },
         {"output file \"" + out + "/parameter-t.txt\" is the run configuration"}},
        {"permitted-dyad network in the place of a switched-on distribution file",
         [&] {
             fs::copy_file(dir() / "a.txt", out_dir() / "degree-distributionA-t.txt");
             return write_config("config.txt",
                                 replace_all(simulation(), "DyadMode 0\n",
                                             "DyadMode 3\nPermittedA\n" + out +
                                                 "/degree-distributionA-t.txt\nPermittedB\n" + d + "/b.txt\n"));
         },
         {"output file \"" + out + "/degree-distributionA-t.txt\" is the permittedPathA file"}},
        {"observed network in the place of a goodness-of-fit file after an estimation",
         [&] {
             fs::copy_file(dir() / "a.txt", out_dir() / "accept-t.txt");
             return write_config("config.txt", estimation(out + "/accept-t.txt", "b.txt", 1));
         },
         {"output file \"" + out + "/accept-t.txt\" is the observedPathA file \"" + out + "/accept-t.txt\""}},
        {"the same input without the goodness-of-fit step",
         [&] {
             fs::copy_file(dir() / "a.txt", out_dir() / "accept-t.txt");
             return write_config("config.txt", estimation(out + "/accept-t.txt", "b.txt", 0));
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir())) {
            const std::string name = e.path().filename().string();
            if (name != "a.txt" && name != "b.txt") fs::remove_all(e.path());
        }
        fs::create_directories(out_dir());
        const fs::path config = c.setUp();
        const std::map<std::string, std::string> before = files();
        RunResult r = run(config);
        if (c.message.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            for (const auto& [name, text] : before) EXPECT_EQ(read_file(dir() / name), text) << name;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(split_lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(count_of(r.err, "quelt: error: "), 1) << r.err;
        for (const std::string& piece : c.message) EXPECT_NE(r.err.find(piece), std::string::npos) << r.err;
        EXPECT_EQ(files(), before) << "a file was written or changed";
    }
}

// Paths that name one file: by device and inode where both exist, else by their absolute
// forms after "." and ".." and the links of their existing parts.
TEST_F(OutputGuardTest, SameFileByInodeOrNormalisedPath) {
    write("x.txt", "1\n");
    write("y.txt", "1\n");
    fs::create_directories(dir() / "sub");
    fs::create_hard_link(dir() / "x.txt", dir() / "sub" / "hard.txt");
    fs::create_symlink(dir() / "sub", dir() / "link");
    const std::string d = dir().string();
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"x.txt", d + "/x.txt", true},                  // relative and absolute
        {"x.txt", "y.txt", false},                      // equal contents, two files
        {"x.txt", "sub/hard.txt", true},                // hard link
        {"link/hard.txt", "x.txt", true},               // through a linked directory
        {"sub/../absent.txt", "absent.txt", true},      // neither exists
        {"link/absent.txt", "sub/absent.txt", true},    // the link of the existing part resolved
        {"sub/./absent.txt", "sub//absent.txt", true},
        {"absent.txt", "sub/absent.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(run_same_file(c.a, c.b), c.same);
        EXPECT_EQ(run_same_file(c.b, c.a), c.same);
    }
}

// A control character in the run name would cut (NUL) or garble the names of the files
// built from it; it is refused like a separator, with nothing written.
TEST_F(OutputGuardTest, RunNameWithAControlCharacterIsRefused) {
    struct Case {
        const char* name;
        std::string runName;
        const char* message;
    } cases[] = {
        {"NUL", std::string("ab\0c", 4), "runName holds a control character (byte 0x00 at position 3)"},
        {"escape", "a\x1b[1m", "runName holds a control character (byte 0x1b at position 2)"},
        {"delete", "run\x7f", "runName holds a control character (byte 0x7f at position 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path config = write_config("config.txt", header(1, 2, c.runName) + "Density 0.5\n" + kEmptyModel + kTail);
        RunResult r = run(config);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(count_of(r.err, "quelt: error: "), 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(output_files().empty());
    }
}

// Two runs of one configuration under one seed write the same files byte for byte; another
// seed gives another sample.
TEST_F(OutputGuardTest, RunsUnderOneSeedRepeat) {
    const fs::path config = write_config("config.txt", simulation());
    auto outputs_of = [&](std::uint32_t seed) {
        fs::remove_all(out_dir());
        fs::create_directories(out_dir());
        RunResult r = run(config, seed);
        EXPECT_EQ(r.status, 0) << r.err;
        return outputs();
    };
    const auto first = outputs_of(424242u);
    // syntax, parameter, statistics, accept, start A and B, degree A and B, results
    EXPECT_EQ(first.size(), 9u);
    EXPECT_EQ(outputs_of(424242u), first);
    EXPECT_NE(outputs_of(424243u).at("degree-distributionA-t.txt"), first.at("degree-distributionA-t.txt"));
}

}  // namespace
