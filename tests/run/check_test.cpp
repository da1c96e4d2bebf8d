// quelt check: every problem of a configuration with its line, the labels compared with
// those quelt init writes (a missing or repeated line is an error, the file's own labels
// are not), what the run will do, and no file written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "run/check_command.h"
#include "run/cli_test_util.h"
#include "run/config_writer.h"
#include "run/init_command.h"
#include "run/run_test_util.h"

namespace {

using testsupport::replace_all;

// Builds configurations through the init code, damages them one way at a time and asserts on what
// the check then reports, either in process through check_configuration or by running the program
// and reading its output and exit status. The fixture supplies the intact texts; the free
// functions after it edit them line by line or turn the findings into one text to search. Tests
// rewrite the same config.txt for case after case, so each check has to come before the next
// write. Most of them also assert that no output file appears.
const fs::path kData = fs::path(QUELT_TEST_DATA) / "run" / "data" / "init";

std::string data(const char* name) { return (kData / name).string(); }

class CheckTest : public TempDirTest {
protected:
    // A directed configuration of `task` as quelt init writes it, with a binary attribute
    // file and five effects; its output directory is the test's.
    // A configuration as quelt init writes it; an estimation with the automatic line when
    // asked for.
    std::string good(const char* task, bool automatic = false) const {
        InitOptions o;
        if (std::string(task) == "estimation") o.automatic = automatic ? 1 : 0;
        o.task = task;
        o.kind = "directed";
        o.outputDir = out_dir().string();
        if (std::string(task) == "simulation") {
            o.actors = 6;
            o.burnIn = 10;
            o.proposals = 20;
            o.samples = 2;
        } else {
            o.networkA = data("directedA.txt");
            o.networkB = data("directedB.txt");
        }
        o.binary = data("binary.txt");
        o.effects = {{"ArcA", std::nullopt}, {"ReciprocityA", 0.5}, {"Sender-A-club", std::nullopt},
                     {"ArcB", std::nullopt}, {"ArcAB", std::nullopt}};
        return config_text(config_fields(init_build_draft(o)));
    }
};

std::vector<std::string> lines_of(const std::string& text) { return split_lines(text); }

// Ends each line with a newline, the last one too, so the result is a complete file even when the
// text that was split had no final newline.
std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The text with the line starting with `prefix` removed, or repeated.
std::string without_line(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines_of(text)) {
        // A backward search from position 0 can match only at the start of the line. All lines
        // with the prefix are dropped, so callers end it with a space: "ArcA" alone would take the
        // ArcAB line out as well.
        if (l.rfind(prefix, 0) != 0) out.push_back(l);
    }
    return join(out);
}

std::string repeating_line(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines_of(text)) {
        out.push_back(l);
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return join(out);
}

// Every label replaced by one of the file's own, L1, L2, ...
// Every label of the file replaced by one of its own, but the automatic line's: the one
// label the readers look for.
std::string own_labels(const std::string& text) {
    std::vector<std::string> out;
    int n = 0;
    for (const std::string& l : lines_of(text)) {
        ++n;
        out.push_back(l.rfind("Automatic ", 0) == 0 ? l : "L" + std::to_string(n) + l.substr(l.find(' ')));
    }
    return join(out);
}

std::string findings_text(const CheckResult& r) {
    std::string out;
    for (const CheckFinding& f : r.findings) out += std::string(f.error ? "error: " : "warning: ") + f.text + "\n";
    return out;
}

TEST_F(CheckTest, CasesReportTheirProblemsByLine) {
    const std::string est = good("estimation", true);
    const std::string sim = good("simulation");
    const std::string stray = write("stray.txt", "x\n").string();
    const std::string shortMatrix = write("short.txt", "0\n").string();
    struct Case {
        const char* name;
        std::string text;
        int errors;
        int warnings;
        std::vector<std::string> pieces;  // each in the findings
    } cases[] = {
        {"good estimation file", est, 0, 0, {}},
        {"good simulation file", sim, 0, 0, {}},
        {"deleted structural line", without_line(est, "ReciprocityA "), -1, -1,
         {"error: line 11: label \"2-In-StarA\" where \"ReciprocityA\" is expected: 1 line before it is missing"}},
        {"duplicated structural line", repeating_line(est, "ReciprocityA "), -1, -1,
         {"error: line 12: label \"ReciprocityA\" where \"2-In-StarA\" is expected: 1 line before it is repeated"}},
        {"duplicated last structural line", repeating_line(est, "AT-U-BAB "), -1, -1,
         {"label \"AT-U-BAB\" where \"AttributeEffects\" is expected: 1 line before it is repeated"}},
        {"deleted attribute entry", without_line(est, "Receiver-A-club "), -1, -1,
         {"label \"T1u11A-club\" where \"Receiver-A-club\" is expected: 1 line before it is missing"}},
        {"deleted header line", without_line(est, "NumberOfActors "), -1, -1,
         {"error: line 5: label \"DyadMode\" where \"NumberOfActors\" is expected: 1 line before it is missing"}},
        {"own labels throughout", own_labels(est), 0, 0, {}},
        {"own labels, deleted line", without_line(own_labels(est), "L11 "), -1, -1, {}},
        {"one label of its own", replace_all(est, "2-In-StarA ", "InStar2A "), 0, 1,
         {"warning: line 12: label \"InStar2A\" where \"2-In-StarA\" is expected"}},
        {"a huge label of its own", replace_all(est, "2-In-StarA ", std::string(1 << 20, 'L') + " "), 0, 1,
         {"label \"" + std::string(kEchoLength, 'L') + "... (1048576 bytes)\" where \"2-In-StarA\" is expected"}},
        {"a run name that is not UTF-8", replace_all(est, "RunName estimation\n", "RunName gr\xf6\xdf" "e\n"), 0, 1,
         {"warning: \"gr\xc3\xb6\xc3\x9f" "e\" is not UTF-8 text; the results file takes it"}},
        {"a value that is no number", replace_all(est, "ArcA 1 0\n", "ArcA 1 abc\n"), 1, 0, {"error: line 10: cannot read the value of \"ArcA\" from \"abc\""}},
        {"density outside 0 to 1", replace_all(sim, "Density 0.1\n", "Density 1.5\n"), 1, 0, {"error: line 7: density 1.5 is outside 0 to 1"}},
        {"missing network file", replace_all(est, data("directedB.txt"), data("absent.txt")), 1, 0,
         {"absent.txt"}},
        {"file ending before the settings", est.substr(0, est.find("SubPhases")), 0, 1,
         {"the file ends before \"SubPhases\""}},
        {"text after the last field", est + "Extra 1\n", 0, 1, {"goes on after the last field", "Extra 1"}},
        {"automatic line not right after the settings", replace_all(est, "Automatic 1\n", "Extra 1\nAutomatic 1\n"), 1, 0,
         {"the line \"Automatic\" is not read"}},
        {"automatic line read as the last setting", without_line(est, "GofAfterEstimation "), 1, 0,
         {"label \"Automatic\" where \"GofAfterEstimation\" is expected"}},
        {"missing output directory", replace_all(est, out_dir().string(), (dir() / "absent").string()), 1, 0,
         {"is not an existing directory"}},
        // What the run refuses, or reads wrongly, check refuses.
        {"a network matrix with a stray token", replace_all(est, data("directedB.txt"), stray), 1, 0,
         {"line 1 column 1: \"x\" is not an entry of a network matrix"}},
        {"a network matrix shorter than n x n", replace_all(est, data("directedB.txt"), shortMatrix), 1, 0,
         {"only 1 of ", " entries could be read; a network of actorCount "}},
        {"a negative burn-in", replace_all(sim, "BurnIn 10\n", "BurnIn -20\n"), 1, -1,
         {"burnIn -20 is negative; it cannot be below 0"}},
        {"negative proposals", replace_all(sim, "Proposals 20\n", "Proposals -20\n"), 1, -1,
         {"proposalCount -20 is negative; it cannot be below 0"}},
        {"phase 3 beyond the machine's memory", replace_all(est, "Phase3Steps 500\n", "Phase3Steps 2147483647\n"),
         1, 0, {"phase3Steps 2147483647 keeps ", " statistics of every phase-3 step, about ", "more than the "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = write("config.txt", c.text);
        const CheckResult r = check_configuration(path.string());
        const std::string found = findings_text(r);
        if (c.errors >= 0) {
            EXPECT_EQ(r.errors(), c.errors) << found;
        }
        if (c.errors < 0) {
            EXPECT_GE(r.errors(), 1) << found;
        }
        if (c.warnings >= 0) {
            EXPECT_EQ(r.warnings(), c.warnings) << found;
        }
        for (const std::string& piece : c.pieces) EXPECT_NE(found.find(piece), std::string::npos) << piece << "\n" << found;
        // A line missing or repeated is named first: it explains the problems after it.
        if (std::string(c.name).find("deleted") != std::string::npos ||
            std::string(c.name).find("duplicated") != std::string::npos) {
            ASSERT_FALSE(r.findings.empty());
            if (std::string(c.name).rfind("own labels", 0) != 0) {
                EXPECT_NE(r.findings[0].text.find("is expected: 1 line before it is"), std::string::npos) << found;
            }
        }
        // The labels of a file that never follows ours are not judged.
        if (std::string(c.name).rfind("own labels", 0) == 0) {
            EXPECT_EQ(found.find("expected"), std::string::npos) << found;
        }
        EXPECT_TRUE(output_files().empty());
    }
    // A configuration that is one of the run's own outputs.
    const fs::path self = write("estimation-estimation.txt", replace_all(est, out_dir().string(), dir().string()));
    const CheckResult r = check_configuration(self.string());
    EXPECT_EQ(r.errors(), 1) << findings_text(r);
    EXPECT_NE(findings_text(r).find("would overwrite its input"), std::string::npos) << findings_text(r);
}

// An output directory the user cannot write to is an error, as the run would fail at its
// first file (root writes anywhere: nothing to show then).
TEST_F(CheckTest, OutputDirectoryThatCannotBeWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root can write to any directory";
    const fs::path locked = dir() / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path path = write("config.txt", replace_all(good("estimation"), out_dir().string(), locked.string()));
    const CheckResult r = check_configuration(path.string());
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(r.errors(), 1) << findings_text(r);
    EXPECT_NE(findings_text(r).find("cannot be written to"), std::string::npos) << findings_text(r);
}

// What the run will do: task, actors, files, the model with values and lambdas, the
// attribute selections, the settings and the steps of an estimation.
TEST_F(CheckTest, SummaryShowsWhatTheRunWillDo) {
    const fs::path path = write("config.txt", good("estimation"));
    clitest::Result r = clitest::run_quelt(dir(), {"check", path.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const char* piece : {"Task: estimation of directed networks", "Actors: 6", "directedA.txt (density ",
                              "binary attributes: ", "(2: sex club)", "Files the run writes:",
                              "estimation-estimation.txt", "update file: ./distupdate.duon", "Model: 5 parameters (block A 3, block B 1, block AB 1)",
                              "Sender-A-club", "binary attributes \"club\": Sender-A", "binary attributes \"sex\": none",
                              "multiplication factor 10", "up to 5 runs", "proposals per step: n x n x c x d x (1 - d) = 6 x 6 x 10",
                              "phase 1: 3p + 7 = 22 steps", "phase 2, subphase 0: 13 to 212 steps", "phase 3: 1000 steps",
                              "OK: 0 errors, 0 warnings"}) {
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
    }
    EXPECT_NE(r.out.find("0.5"), std::string::npos);
    EXPECT_TRUE(output_files().empty());
    // The automatic mode says what it will choose instead of the steps.
    const fs::path automatic = write("automatic.txt", good("estimation", true));
    clitest::Result a = clitest::run_quelt(dir(), {"check", automatic.string()});
    EXPECT_EQ(a.exitCode, 0) << a.out;
    for (const char* piece : {"Automatic mode (the last line \"Automatic 1\")", "start: the starting values given",
                              "phase 3: at least 500 steps, more until the Monte Carlo error of every t-ratio is at most 0.03",
                              "runs: until one converges, at most 5"}) {
        EXPECT_NE(a.out.find(piece), std::string::npos) << piece << "\n" << a.out;
    }
    EXPECT_EQ(a.out.find("phase 1: 3p + 7"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("toggles become tie/no-tie proposals"), std::string::npos) << a.out;
    // ArcAB reads both networks, which are both free: cross-network moves.
    EXPECT_NE(a.out.find("cross-network moves: one proposal in eight"), std::string::npos) << a.out;
    // ReciprocityA reads mutual ties: reverse-dyad moves.
    EXPECT_NE(a.out.find("reverse-dyad moves: one proposal in eight"), std::string::npos) << a.out;
    EXPECT_EQ(a.out.find("exact draw"), std::string::npos) << a.out;
    // A model whose effects each read one pair of actors: exact draws of the pairs' states.
    InitOptions o;
    o.task = "estimation";
    o.automatic = 1;
    o.kind = "directed";
    o.outputDir = out_dir().string();
    o.networkA = data("directedA.txt");
    o.networkB = data("directedB.txt");
    o.effects = {{"ArcA", std::nullopt}, {"ReciprocityA", 0.5}, {"ArcB", std::nullopt}, {"ArcAB", std::nullopt}};
    const fs::path pairLocal = write("pair-local.txt", config_text(config_fields(init_build_draft(o))));
    clitest::Result pl = clitest::run_quelt(dir(), {"check", pairLocal.string()});
    EXPECT_EQ(pl.exitCode, 0) << pl.out;
    EXPECT_NE(pl.out.find("every step is one exact draw of the\n    states of all pairs"), std::string::npos) << pl.out;
    EXPECT_EQ(pl.out.find("tie/no-tie"), std::string::npos) << pl.out;

    // A simulation from given start networks names them, with their densities.
    InitOptions so;
    so.task = "simulation";
    so.kind = "directed";
    so.outputDir = out_dir().string();
    so.networkA = data("directedA.txt");
    so.networkB = data("directedB.txt");
    so.startNetworks = true;
    so.effects = {{"ArcA", -1.0}};
    const fs::path started = write("started.txt", config_text(config_fields(init_build_draft(so))));
    clitest::Result st = clitest::run_quelt(dir(), {"check", started.string()});
    EXPECT_EQ(st.exitCode, 0) << st.out;
    for (const std::string& piece : {"  start network A: " + data("directedA.txt") + " (density ",
                                    "  start network B: " + data("directedB.txt") + " (density "}) {
        EXPECT_NE(st.out.find(piece), std::string::npos) << piece << "\n" << st.out;
    }

    const fs::path bad = write("bad.txt", without_line(good("gof"), "ArcA "));
    clitest::Result failed = clitest::run_quelt(dir(), {"check", bad.string()});
    EXPECT_EQ(failed.exitCode, 1) << failed.out;
    EXPECT_NE(failed.out.find("FAILED: "), std::string::npos) << failed.out;
    EXPECT_TRUE(output_files().empty());

    EXPECT_EQ(clitest::run_quelt(dir(), {"check"}).exitCode, 2);
    EXPECT_EQ(clitest::run_quelt(dir(), {"check", "a.txt", "b.txt"}).exitCode, 2);
    clitest::Result absent = clitest::run_quelt(dir(), {"check", "absent.txt"});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.out.find("error: cannot open run configuration \"absent.txt\""), std::string::npos) << absent.out;
}

// The report's format, pinned for one estimation and one simulation configuration (the
// paths of the test stand as @DATA@ and @OUT@).
TEST_F(CheckTest, ReportMatchesTheGoldenFiles) {
    const fs::path golden = fs::path(QUELT_TEST_DATA) / "run" / "golden";
    for (const char* task : {"estimation", "simulation"}) {
        SCOPED_TRACE(task);
        const fs::path path = write("config.txt", good(task));
        clitest::Result r = clitest::run_quelt(dir(), {"check", "config.txt"});
        EXPECT_EQ(r.exitCode, 0) << r.out;
        std::string text = replace_all(replace_all(r.out, out_dir().string(), "@OUT@"), kData.string(), "@DATA@");
        // The time the run will take comes from the speed measured here: its figures vary.
        const std::size_t time = text.find("\nTime: ");
        ASSERT_NE(time, std::string::npos) << text;
        text.replace(time + 1, text.find('\n', time + 1) - time - 1, "Time: @TIME@");
        testsupport::expect_golden_file(text, golden / (std::string("check-") + task + ".txt"));
    }
}

// Over random configurations as quelt init writes them: each is clean, and with any one
// line deleted or repeated (but the last, whose absence only keeps a default) the check
// finds an error.
TEST_F(CheckTest, EveryMissingOrRepeatedLineIsAnError) {
    // The fixed seed gives the same attribute files and the same picked lines each time, so a
    // failure can be repeated.
    std::mt19937 rng(91);
    const char* tasks[] = {"simulation", "estimation", "gof"};
    const char* kinds[] = {"directed", "undirected"};
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        InitOptions o;
        // Twelve trials go through the six pairs of task and kind twice. Trial 4, for instance, is
        // an undirected estimation, as 4 % 3 = 1 and (4 / 3) % 2 = 1.
        o.task = tasks[trial % 3];
        o.kind = kinds[(trial / 3) % 2];
        o.outputDir = out_dir().string();
        const bool directed = o.kind == "directed";
        if (o.task == "simulation") {
            o.actors = 6;
            o.samples = 2;
            o.proposals = 10;
            o.burnIn = 10;
        } else {
            o.networkA = data(directed ? "directedA.txt" : "undirectedA.txt");
            o.networkB = data(directed ? "directedB.txt" : "undirectedB.txt");
        }
        // The four files are drawn independently, so a trial can have none, some or all of them,
        // and the texts edited below vary.
        if (rng() % 2) o.binary = data("binary.txt");
        if (rng() % 2) o.continuous = data("continuous.txt");
        if (rng() % 2) o.categorical = data("categorical.txt");
        if (rng() % 2) o.covariate = data("covariate.txt");
        o.effects = {{directed ? "ArcA" : "EdgeA", -1.0}, {directed ? "ArcB" : "EdgeB", -1.0}};
        const std::string text = config_text(config_fields(init_build_draft(o)));
        const fs::path path = write("config.txt", text);
        const CheckResult clean = check_configuration(path.string());
        // The untouched text must have no findings, warnings included, or an error after the edit
        // would prove nothing about the edit.
        EXPECT_TRUE(clean.findings.empty()) << findings_text(clean);

        const std::vector<std::string> lines = lines_of(text);
        for (int pick = 0; pick < 6; ++pick) {
            // The remainder by one less than the line count leaves the last line out: with 50
            // lines, at runs from 0 to 48.
            const std::size_t at = rng() % (lines.size() - 1);
            for (bool repeat : {false, true}) {
                SCOPED_TRACE((repeat ? "repeated line " : "deleted line ") + std::to_string(at + 1) + ": " + lines[at]);
                // Starts again from the intact lines, so a checked text differs from them by one
                // line only.
                std::vector<std::string> edited = lines;
                if (repeat) {
                    // The copy goes in front of its twin, which gives the same text as putting it
                    // after.
                    edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
                } else {
                    edited.erase(edited.begin() + static_cast<std::ptrdiff_t>(at));
                }
                write("config.txt", join(edited));
                const CheckResult r = check_configuration(path.string());
                EXPECT_GE(r.errors(), 1) << findings_text(r);
            }
        }
    }
    EXPECT_TRUE(output_files().empty());
}

// The examples as shipped pass the check, from the repository root they are written for.
TEST_F(CheckTest, ShippedExamplesPass) {
    // The test data directory lies directly in the repository root, so its parent is where the
    // examples are found.
    const fs::path root = fs::path(QUELT_TEST_DATA).parent_path();
    // A copy lets the out directories be emptied without touching the shipped tree. Running from
    // dir() then makes paths that begin with examples/ resolve as they do from the root.
    fs::copy(root / "examples", dir() / "examples", fs::copy_options::recursive);
    int checked = 0;
    for (const auto& e : fs::directory_iterator(dir() / "examples")) {
        const fs::path config = e.path() / "config.txt";
        if (!fs::exists(config)) continue;
        SCOPED_TRACE(config.string());
        // Results of an earlier run would have been copied along with the example, so the
        // directory is made anew and starts empty.
        fs::remove_all(e.path() / "out");
        fs::create_directories(e.path() / "out");  // examples/run.sh makes it before each run
        clitest::Result r = clitest::run_quelt(dir(), {"check", fs::relative(config, dir()).string()});
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(" 0 errors"), std::string::npos) << r.out;
        ++checked;
    }
    // Without a lower bound the test would also pass when no example was found and nothing was
    // checked.
    EXPECT_GE(checked, 3);
}

}  // namespace
