// Bad input through the command-line program: one table per reader (configuration header
// and settings, model section, network files, attribute and covariate files). Every row is
// a small input and the one line the run prints on standard error; a run that is refused
// exits 1 and leaves the output directory empty, a tolerated one exits 0.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/console.h"
#include "model/catalogue.h"
#include "run/run_test_util.h"

namespace {

using testsupport::replace_all;

// An undirected goodness-of-fit run on 3 actors; the line numbers of the expected messages
// follow this layout: header lines 1-6, observed paths 7-8, the structural block 9-34
// (entry e of the catalogue on line 10 + e), then the attribute and covariate blocks.
const std::string kHead = "RunName r\nOutputDirectory @OUT@\nSampler 0\nTask 3 1\nActors 3\nDyadMode 0\n";
const std::string kObserved = "ObservedA @DIR@/a.txt\nObservedB @DIR@/b.txt\n";
const std::string kNoData = "Attributes 0\nCovariates 0\n";
const std::string kGofTail = "I 0 D 0 G 0 C 0 BurnIn 10 Proposals 10 Samples 1\n";

// The undirected structural block with EdgeA in the model (-1) and every other effect out;
// entry `e`, when given, is replaced by `entry` (its label and numbers).
std::string structural(int e = -1, const std::string& entry = "") {
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    std::string text = "Structural 1\n";
    for (int i = 0; i < static_cast<int>(cat.structural.size()); ++i) {
        // The default -1 matches no index, so the block then comes out unchanged. A replacement
        // may itself hold a line break, as "AS-A 1 0.1\n-2" does; this pushes the lambda, and the
        // lines after it, one line down.
        if (i == e) {
            text += entry + "\n";
            continue;
        }
        // An entry is its label, a flag that puts it in the model, its value and, for an
        // alternating effect, a lambda. Lambda 2 gives 1 - 1/2 = 0.5, above 0 and with no change
        // of sign, so the default block draws neither the lambda error nor the warning.
        text += std::string(cat.structural[i].label) + (i == 0 ? " 1 -1" : " 0 0") +
                (cat.structural[i].alternating ? " 2\n" : "\n");
    }
    return text;
}

// The argument replaces everything between the observed paths and the tail, so a caller that
// passes its own model must also supply the attribute and covariate blocks, for instance with
// kNoData.
std::string gof(const std::string& model = structural() + kNoData) {
    return kHead + kObserved + model + kGofTail;
}

// One continuous attribute (out of the model) read from cont.txt.
const std::string kContinuous = [] {
    std::string t = "Attributes 1\nBinary 0\nContinuous 1\n1\nFile @DIR@/cont.txt\n";
    for (int i = 0; i < 8; ++i) t += "C 0 0\n";
    // The block closes the covariate section itself, so it takes the place of kNoData and must not
    // be combined with it.
    return t + "Categorical 0\nCovariates 0\n";
}();
// One covariate network, its A effect in the model, read from cov.txt.
const std::string kCovariate = "Attributes 0\nCovariates 1\n1\nFile @DIR@/cov.txt\nCA 1 1\nCB 0 0\nCAB 0 0\n";

struct Row {
    const char* name;
    // Placeholders are handed to write_config as they stand; run_rows itself substitutes @DIR@
    // only in args and line.
    std::string config;                                  // written as c.txt
    // Besides a.txt and b.txt; a name ending in '/' is a directory.
    std::vector<std::pair<std::string, std::string>> files;
    int exitCode;
    // Compared with the whole of standard error, so a second message fails the row as surely as a
    // wrong one. The closing newline is added by run_rows and is left out here.
    std::string line;  // standard error, @DIR@ standing for the test directory; "" for none
    // When given, these are the complete arguments, so a row that still wants the configuration
    // has to name @DIR@/c.txt itself. Being last and having a default lets the other rows leave it
    // out.
    std::vector<std::string> args = {};  // empty: just the configuration
};

class BadInput : public TempDirTest {
protected:
    // Runs each row as a separate command in the one test directory. The checks are EXPECT, not
    // ASSERT, so a failing row does not hide the ones after it, and the trace adds the row's name
    // to each failure.
    void run_rows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            // A tolerated row may leave output behind; without this, a later refused row could
            // fail its check for an empty output directory.
            fs::remove_all(out_dir());
            fs::create_directories(out_dir());
            // The standard networks are written again for each row because an earlier row may have
            // replaced them, and before row.files so that the row's own version wins. Other files
            // stay from row to row, so a row should supply whatever else it reads. This matrix is
            // not symmetric although the run is undirected; the rows that expect empty standard
            // error show that this draws no message.
            write("a.txt", "0 1 0\n0 0 1\n1 0 0\n");
            write("b.txt", "0 1 1\n1 0 0\n1 0 0\n");
            for (const auto& [name, text] : row.files) {
                // The name must not be empty, since back() on an empty string is undefined. The
                // text paired with a directory is ignored.
                if (name.back() == '/') {
                    fs::create_directories(dir() / name);
                } else {
                    write_config(name, text);
                }
            }
            // Written even when the row passes other arguments, and after row.files, so an entry
            // named c.txt there would be overwritten.
            const std::string config = write_config("c.txt", row.config).string();
            std::vector<std::string> args = row.args;
            for (std::string& a : args) a = replace_all(a, "@DIR@", dir().string());
            if (args.empty()) args.push_back(config);
            CliResult r = run_cli(dir(), args);
            EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
            const std::string expected = replace_all(row.line, "@DIR@", dir().string());
            // A silent run must print nothing at all, not even a newline, hence the separate case
            // for an empty expectation.
            EXPECT_EQ(r.err, expected.empty() ? "" : expected + "\n");
            // Output is checked for refused runs alone; a tolerated run may write files or, like
            // the task that names no procedure, do nothing.
            if (row.exitCode != 0) {
                EXPECT_TRUE(output_files().empty());
            }
        }
    }
};

const std::string kError = "quelt: error: run configuration \"@DIR@/c.txt\" line ";
// A token of a megabyte, and how a message shows it.
const std::string kHuge(1 << 20, 'x');
const std::string kHugeEcho = std::string(kEchoLength, 'x') + "... (1048576 bytes)";
const std::string kWarning = "quelt: warning: run configuration \"@DIR@/c.txt\" line ";

TEST_F(BadInput, ConfigurationHeaderAndSettings) {
    const std::string estimation = replace_all(kHead, "Task 3 1", "Task 2 1") + kObserved + structural() + kNoData;
    run_rows({
        {"no actors", replace_all(gof(), "Actors 3", "Actors 0"), {}, 1,
         kError + "5: actorCount 0 is outside 2 to 1000000"},
        {"one actor in an estimation", replace_all(estimation, "Actors 3", "Actors -1"), {}, 1,
         kError + "5: actorCount -1 is outside 2 to 1000000"},
        {"actors that are no number", replace_all(gof(), "Actors 3", "Actors many"), {}, 1,
         kError + "5: actorCount \"many\" is not a whole number of actors (2 to 1000000)"},
        {"one actor in quelt stats", replace_all(gof(), "Actors 3", "Actors 1"), {}, 1,
         kError + "5: actorCount 1 is outside 2 to 1000000", {"stats", "@DIR@/c.txt"}},
        {"a directory as the configuration", "", {}, 1,
         "quelt: error: run configuration \"@DIR@\" is a directory; a file is needed", {"@DIR@"}},
        {"sampler variant that is no number", replace_all(gof(), "Sampler 0", "Sampler two"), {}, 0,
         kWarning + "3: cannot read samplerVariant from \"two\"; 0 is kept"},
        {"task without a procedure", replace_all(kHead, "Task 3 1", "Task\n\n4 1"), {}, 0,
         kWarning + "6: task 4 with networkKind 1 names no task; nothing was done"},
        {"density that is no number", replace_all(kHead, "Task 3 1", "Task 1 1") + "Density nan\n", {}, 1,
         kError + "7: density nan is outside 0 to 1"},
        {"estimation without an effect",
         replace_all(estimation, "EdgeA 1 -1", "EdgeA 0 -1") + "SubPhases 1\n", {}, 1,
         "quelt: error: run configuration \"@DIR@/c.txt\": the model holds no effect (no include flag is 1); an "
         "estimation needs at least one"},
        {"gain that is not finite", estimation + "SubPhases 1\nGain inf\n", {}, 1,
         kError + "38: initialGain inf is not a finite number"},
        {"no phase-3 step", estimation + "SubPhases 1\nGain 0.1\nFactor 1\nPhase3 0\n", {}, 1,
         kError + "40: estimation setting phase3Steps is 0; phase 3 needs at least 1 step"},
        {"a negative burn-in", replace_all(gof(), "BurnIn 10", "BurnIn -20"), {}, 1,
         kError + "37: burnIn -20 is negative; it cannot be below 0"},
        {"negative proposals", replace_all(gof(), "Proposals 10", "Proposals -20"), {}, 1,
         kError + "37: proposalCount -20 is negative; it cannot be below 0"},
        {"a byte-order mark before the first label", "\xEF\xBB\xBF" + gof(), {}, 0, ""},
        {"a huge token, echoed in part", replace_all(gof(), "Sampler 0", "Sampler " + kHuge), {}, 0,
         kWarning + "3: cannot read samplerVariant from \"" + kHugeEcho + "\"; 0 is kept"},
        {"too few proposals for a sample", replace_all(gof(), "Proposals 10 Samples 1", "Proposals 1\nSamples 5"),
         {}, 1,
         kError + "38: proposalCount 1 and sampleCount 5 give a sampling interval of 0 and no "
                  "goodness-of-fit sample (proposalCount must be at least sampleCount, and sampleCount "
                  "at least 1)"},
    });
}

TEST_F(BadInput, ModelSection) {
    run_rows({
        {"value of an effect in the model not finite", gof(structural(0, "EdgeA 1 inf") + kNoData), {}, 1,
         kError + "10: the value of \"EdgeA\" is inf, not a finite number"},
        {"value of an effect outside the model is ignored", gof(structural(1, "2-StarA 0 nan") + kNoData), {},
         0, ""},
        {"value that is no number", gof(structural(0, "EdgeA 1 x") + kNoData), {}, 0,
         kWarning + "10: cannot read the value of \"EdgeA\" from \"x\"; 0 is kept"},
        {"lambda 0", gof(structural(5, "AS-A 1 0.1 0") + kNoData), {}, 1,
         kError + "15: the lambda of \"AS-A\" is 0; it must be above 0"},
        {"lambda below 0 on its own line", gof(structural(5, "AS-A 1 0.1\n-2") + kNoData), {}, 1,
         kError + "16: the lambda of \"AS-A\" is -2; it must be above 0"},
        {"lambda not a number", gof(structural(5, "AS-A 1 0.1 nan") + kNoData), {}, 1,
         kError + "15: the lambda of \"AS-A\" is nan, not a finite number"},
        {"lambda too small for its weights", gof(structural(5, "AS-A 1 0.1 1e-39") + kNoData), {}, 1,
         kError + "15: the lambda of \"AS-A\" is 1e-39, so small that 1 - 1/lambda is not a finite number"},
        {"lambda that cannot be read", gof(structural(5, "AS-A 1 0.1 two") + kNoData), {}, 1,
         kError + "15: cannot read the lambda of \"AS-A\" from \"two\"; an effect in the model needs a "
                  "lambda above 0"},
        {"lambda between 0 and 1", gof(structural(5, "AS-A 1 0.1 0.5") + kNoData), {}, 0,
         kWarning + "15: the lambda of \"AS-A\" is 0.5, below 1: its weights (1 - 1/lambda)^k alternate "
                    "in sign"},
        {"lambda of an effect outside the model is ignored", gof(structural(5, "AS-A 0 0 -3") + kNoData), {}, 0,
         ""},
        {"negative covariate count", gof(structural() + "Attributes 0\nCovariates 1\n-1\nFile c\n"), {}, 1,
         kError + "37: the number of covariate networks is -1; it cannot be negative"},
    });
}

TEST_F(BadInput, NetworkFiles) {
    const std::string file = "network file \"@DIR@/a.txt\" line ";
    run_rows({
        {"more entries than n x n", gof(), {{"a.txt", "0 1 0 0\n0 0 1 0\n1 0 0 0\n0 0 0 0\n"}}, 1,
         "quelt: error: " + file + "3: 16 entries found, more than the 3 x 3 = 9 of actorCount 3; it "
                                   "cannot be read as this network"},
        {"a line of other than n entries", gof(), {{"a.txt", "0 1 0 0 0 1\n1 0 0\n"}}, 0,
         "quelt: warning: " + file + "1: 6 entries on one line where a row has 3; the entries are read in "
                                     "row order regardless"},
        {"an entry other than 0 and 1", gof(), {{"a.txt", "0 1 0\n0 0 2\n1 0 0\n"}}, 0,
         "quelt: warning: " + file + "2: 1 entry other than 0 and 1 (first 2, row 1 column 2) makes no tie"},
        {"a short file", gof(), {{"a.txt", "0 1 0\n0 0\n"}}, 0,
         "quelt: warning: " + file + "2: only 5 of 9 entries could be read; the rest are taken as no tie"},
        {"a 1 on the diagonal", gof(), {{"a.txt", "0 1 0\n0 1 1\n1 0 0\n"}}, 0,
         "quelt: warning: " + file + "2: 1 entry of 1 on the diagonal (first for actor 1) makes no self-tie"},
        // A token that is no integer would end the reading there, the rest no tie.
        {"a letter among the entries", gof(), {{"a.txt", "0 1 0\n0 x 1\n1 0 0\n"}}, 1,
         "quelt: error: " + file + "2 column 3: \"x\" is not an entry of a network matrix (an integer, 1 for a tie "
                                   "and 0 for none); the file cannot be read as a network"},
        {"a comma after an entry", gof(), {{"a.txt", "0 1 0\n0 0 1\n1, 0 0\n"}}, 1,
         "quelt: error: " + file + "3 column 1: \"1,\" is not an entry of a network matrix (an integer, 1 for a "
                                   "tie and 0 for none); the file cannot be read as a network"},
        {"a decimal number", gof(), {{"a.txt", "0 1 0\n0 0 0.5\n1 0 0\n"}}, 1,
         "quelt: error: " + file + "2 column 5: \"0.5\" is not an entry of a network matrix (an integer, 1 for a "
                                   "tie and 0 for none); the file cannot be read as a network"},
        {"a huge token, echoed in part", gof(), {{"a.txt", "0 1 0\n0 0 1\n1 0 " + kHuge + "\n"}}, 1,
         "quelt: error: " + file + "3 column 5: \"" + kHugeEcho + "\" is not an entry of a network matrix (an "
                                   "integer, 1 for a tie and 0 for none); the file cannot be read as a network"},
        {"a byte-order mark at the start", gof(), {{"a.txt", "\xEF\xBB\xBF" "0 1 0\n0 0 1\n1 0 0\n"}}, 0, ""},
        {"a Pajek file after a byte-order mark", gof(), {{"a.txt", "\xEF\xBB\xBF*Vertices 3\n*Arcs\n1 2\n"}}, 0, ""},
        // A device is refused from its status before a byte of it is read.
        {"an endless device", replace_all(gof(), "@DIR@/b.txt", "/dev/zero"), {}, 1,
         kError + "8: network file \"/dev/zero\" (observedPathB) is not a regular file; a file is needed"},
        {"an endless device as permitted dyads",
         replace_all(gof(), "DyadMode 0\n", "DyadMode 3\nPermittedA\n/dev/zero\nPermittedB\n@DIR@/b.txt\n"), {}, 1,
         kError + "8: network file \"/dev/zero\" (permittedPathA) is not a regular file; a file is needed"},
        {"a directory", replace_all(gof(), "@DIR@/a.txt", "@DIR@/adir"), {{"adir/", ""}}, 1,
         kError + "7: network file \"@DIR@/adir\" (observedPathA) is a directory; a file is needed"},
        {"a device", replace_all(gof(), "@DIR@/b.txt", "/dev/null"), {}, 1,
         kError + "8: network file \"/dev/null\" (observedPathB) is not a regular file; a file is needed"},
        {"a file that does not exist", replace_all(gof(), "@DIR@/b.txt", "@DIR@/none.txt"), {}, 1,
         kError + "8: cannot open network file \"@DIR@/none.txt\" (observedPathB): No such file or "
         "directory"},
        // The same readers take a network file in Pajek's format, recognised by its first line.
        {"Pajek: a vertex count other than actorCount", gof(), {{"a.txt", "*Vertices 4\n*Edges\n1 2\n"}}, 1,
         "quelt: error: " + file + "1: *Vertices 4, but actorCount is 3; it cannot be read as this network"},
        {"Pajek: an actor out of range", gof(), {{"a.txt", "*vertices 3\n*Edges\n1 2\n2 4\n"}}, 1,
         "quelt: error: " + file + "4: actor 4 is out of range (actors are numbered 1 to 3)"},
        {"Pajek: a tie line of one actor", gof(), {{"a.txt", "*Vertices 3\n*Arcs\n1\n"}}, 1,
         "quelt: error: " + file + "3: a tie line needs two actor numbers"},
        {"Pajek: an actor that is no number", gof(), {{"a.txt", "*Vertices 3\n*Arcs\n1 x\n"}}, 1,
         "quelt: error: " + file + "3: \"x\" is not an actor number"},
        {"Pajek: an unknown section", gof(), {{"a.txt", "*Vertices 3\n*Arcslist\n1 2 3\n"}}, 1,
         "quelt: error: " + file + "2: section \"*Arcslist\" cannot be read (only *Arcs, *Edges and *Matrix)"},
        {"Pajek: a two-mode network", gof(), {{"a.txt", "*Vertices 3 1\n*Edges\n1 2\n"}}, 1,
         "quelt: error: " + file + "1: a two-mode network (*Vertices with a second count) cannot be read as a "
                                   "network of one set of actors"},
        {"Pajek: a matrix section of more than n x n entries", gof(),
         {{"a.txt", "*Vertices 3\n*Matrix\n0 1 0\n0 0 1\n1 0 0\n1\n"}}, 1,
         "quelt: error: " + file + "6: the *Matrix section of line 2 holds more than the 3 x 3 = 9 entries of "
                                   "actorCount 3"},
        {"Pajek: a self-tie", gof(), {{"a.txt", "*Vertices 3\n*Edges\n1 2\n3 3\n"}}, 0,
         "quelt: warning: " + file + "4: 1 self-tie (first of actor 3) left out"},
        {"Pajek: a repeated tie", gof(), {{"a.txt", "*Vertices 3\n*Edges\n1 2\n2 3\n2 1\n"}}, 0,
         "quelt: warning: " + file + "5: 1 repeated tie (first {1, 2}, given on line 3) read once"},
        {"Pajek: a value other than 1", gof(), {{"a.txt", "*Vertices 3\n*Arcs\n1 2 3\n2 1 1\n"}}, 0,
         "quelt: warning: " + file + "3: 1 tie with a value other than 1 (first 3) read as ties"},
        {"Pajek: no tie section", gof(), {{"a.txt", "*Vertices 3\n1 \"a\"\n"}}, 0,
         "quelt: warning: " + file + "2: no *Arcs, *Edges or *Matrix section: the network has no tie"},
        {"Pajek: a short matrix section", gof(), {{"a.txt", "*Vertices 3\n*Matrix\n0 1 0\n1 0\n"}}, 0,
         "quelt: warning: " + file + "4: the *Matrix section of line 2 holds only 5 of 9 entries; the rest are "
                                     "taken as no tie"},
    });
}

TEST_F(BadInput, AttributeAndCovariateFiles) {
    const std::string cont = "continuous attribute file \"@DIR@/cont.txt\" line ";
    run_rows({
        {"a continuous value that is not finite", gof(structural() + kContinuous),
         {{"cont.txt", "age\n1.5\nnan\n3\n"}}, 1,
         "quelt: error: " + cont + "3: the value of actor 1 for attribute \"age\" is nan, not a finite number"},
        {"more data rows than actors", gof(structural() + kContinuous), {{"cont.txt", "age\n1\n2\n3\n4\n5\n"}}, 0,
         "quelt: warning: " + cont + "5: more data rows than the 3 actors; the values from here on are ignored"},
        {"a short attribute file", gof(structural() + kContinuous), {{"cont.txt", "age\n1\n2\n"}}, 0,
         "quelt: warning: " + cont + "3: only 2 of 3 values could be read; the rest are taken as 0"},
        {"an attribute file that is a directory",
         replace_all(gof(structural() + kContinuous), "@DIR@/cont.txt", "@DIR@/adir"), {{"adir/", ""}}, 1,
         kError + "39: continuous attribute file \"@DIR@/adir\" (continuous attribute file path) is a "
         "directory; a file is needed"},
        {"a covariate value that is not finite", gof(structural() + kCovariate),
         {{"cov.txt", "dist\n0 1 2\n1 0 -inf\n2 1 0\n"}}, 1,
         "quelt: error: covariate file \"@DIR@/cov.txt\" line 3: the value of network \"dist\" for actors 1 "
         "and 2 is -inf, not a finite number"},
        {"a covariate file that is a directory",
         replace_all(gof(structural() + kCovariate), "@DIR@/cov.txt", "@DIR@/adir"), {{"adir/", ""}}, 1,
         kError + "38: covariate file \"@DIR@/adir\" (covariate file path) is a directory; a file is "
         "needed"},
    });
}

// A shell command line run from `dir` with standard output and error in one file (as on a
// terminal), and its exit status; every process of it is bounded in time, so that a read
// that hangs fails the test instead of stalling it.
CliResult run_shell(const fs::path& dir, const std::string& command) {
    // Appended piece by piece: "literal" + std::string&& trips a false -Wrestrict of GCC 12.
    std::string cmd = "cd ";
    cmd += shell_quote(dir.string());
    cmd += " && { ";
    cmd += command;
    cmd += "; } >";
    cmd += shell_quote((dir / "merged.txt").string());
    cmd += " 2>&1 </dev/null";
    const int status = std::system(cmd.c_str());
    CliResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_file(dir / "merged.txt");
    fs::remove(dir / "merged.txt");
    return r;
}

std::string quelt_command(const std::vector<std::string>& args) {
    std::string cmd = "env -u QUELT_SEED timeout 20 ";
    cmd += shell_quote(std::string(QUELT_BUILD_DIR) + "/quelt");
    for (const std::string& a : args) {
        cmd += ' ';
        cmd += shell_quote(a);
    }
    return cmd;
}

// A network file that is a pipe is read once: its format is told from the text read, not
// from a first look that would empty the pipe (the run would then hang, or read an empty
// network). Every reader of network files: the observed networks as a matrix or in
// Pajek's format, the permitted dyads, `quelt init` counting its actors and `quelt check`.
TEST_F(BadInput, PipesAreReadOnce) {
    const std::string matrix = "0 1 0\n0 0 1\n1 0 0\n";
    const std::string pajek = "*Vertices 3\n*Arcs\n1 2\n2 3\n3 1\n";
    const std::string permitted = replace_all(gof(), "DyadMode 0\n", "DyadMode 3\nPermittedA\n@DIR@/p.fifo\nPermittedB\n@DIR@/b.txt\n");
    struct Case {
        const char* name;
        std::string network;   // written into the pipe
        std::string config;    // c.txt, or "" for none
        std::vector<std::string> args;
        std::string expected;  // a piece of the merged output, whatever the draws (the runs
                               // are seeded by the clock: a row of the closing table is
                               // shown only when its t-ratio calls for it)
    } cases[] = {
        {"a matrix file", matrix, replace_all(gof(), "@DIR@/a.txt", "@DIR@/p.fifo"), {"--quiet", "@DIR@/c.txt"},
         "==== Goodness of fit ===="},
        {"a Pajek file", pajek, replace_all(gof(), "@DIR@/a.txt", "@DIR@/p.fifo"), {"--quiet", "@DIR@/c.txt"},
         "==== Goodness of fit ===="},
        {"permitted dyads", matrix, permitted, {"--quiet", "@DIR@/c.txt"}, "==== Goodness of fit ===="},
        {"quelt check", matrix, replace_all(gof(), "@DIR@/a.txt", "@DIR@/p.fifo"), {"check", "@DIR@/c.txt"},
         "OK: 0 errors"},
        {"quelt init", matrix, "",
         {"init", "--task", "gof", "--kind", "undirected", "--network-a", "@DIR@/p.fifo", "--network-b",
          "@DIR@/b.txt", "--effect", "EdgeA", "--output-dir", "@OUT@"},
         "NumberOfActors 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(out_dir());
        fs::create_directories(out_dir());
        write("a.txt", matrix);
        write("b.txt", "0 1 1\n1 0 0\n1 0 0\n");
        write("p.src", c.network);
        if (!c.config.empty()) write_config("c.txt", c.config);
        fs::remove(dir() / "p.fifo");
        ASSERT_EQ(::mkfifo((dir() / "p.fifo").c_str(), 0600), 0);
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            a = replace_all(replace_all(a, "@DIR@", dir().string()), "@OUT@", out_dir().string());
        }
        // The writer gives the pipe its text once; it is stopped when nobody reads it.
        std::string command = "(timeout 60 sh -c 'cat p.src > p.fifo' &) ; ";
        command += quelt_command(args);
        const CliResult r = run_shell(dir(), command);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("entries could be read"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("no tie"), std::string::npos) << r.out;
    }
}

// Every message begins a line of its own, also where it follows a line the readers left
// open (the attribute names, each followed by a tab) on the same terminal or file.
TEST_F(BadInput, MessagesBeginTheirOwnLine) {
    fs::create_directories(out_dir());
    write("a.txt", "0 1 0\n0 0 1\n1 0 0\n");
    write("b.txt", "0 1 1\n1 0 0\n1 0 0\n");
    write("cont.txt", "age\n1\n2\n");
    write_config("c.txt", gof(structural() + kContinuous));
    const CliResult warned = run_shell(dir(), quelt_command({"c.txt"}));
    EXPECT_EQ(warned.exitCode, 0) << warned.out;
    EXPECT_NE(warned.out.find("age\t\nquelt: warning: continuous attribute file"), std::string::npos) << warned.out;
    write("cont.txt", "age\n1\nnan\n3\n");
    const CliResult refused = run_shell(dir(), quelt_command({"c.txt"}));
    EXPECT_EQ(refused.exitCode, 1) << refused.out;
    EXPECT_NE(refused.out.find("age\t\nquelt: error: continuous attribute file"), std::string::npos) << refused.out;
    // quelt stats prints the readers' lines on standard error, with its messages.
    write("cont.txt", "age\n1\n2\n");
    const CliResult stats = run_shell(dir(), quelt_command({"stats", "c.txt"}));
    EXPECT_EQ(stats.exitCode, 0) << stats.out;
    EXPECT_NE(stats.out.find("age\t\nquelt: warning: continuous attribute file"), std::string::npos) << stats.out;
}

// Text that is not UTF-8 (a Latin-1 attribute name, run name or path) cannot end a run at
// its last step: the results file holds it as Latin-1 text, with one warning, and the
// results of the run are all there.
TEST_F(BadInput, TextThatIsNotUtf8) {
    fs::create_directories(out_dir());
    write("a.txt", "0 1 0\n0 0 1\n1 0 0\n");
    write("b.txt", "0 1 1\n1 0 0\n1 0 0\n");
    write("cont.txt", "gr\xf6\xdf" "e\n1\n2\n3\n");
    std::string config = replace_all(gof(structural() + kContinuous), "RunName r\n", "RunName r\xe9\n");
    config = replace_all(config, "C 0 0\n", "C 1 0.5\n");
    write_config("c.txt", config);
    const CliResult r = run_cli(dir(), {"--quiet", (dir() / "c.txt").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "quelt: warning: results file \"" + (out_dir() / "results-r\xe9.json").string() +
                         "\": text of the run that is not UTF-8 (first \"r\xc3\xa9\", a name or a path read from its "
                         "files) is taken as Latin-1 and written as UTF-8\n");
    const std::string results = read_file(out_dir() / "results-r\xe9.json");
    EXPECT_NE(results.find("\"runName\": \"r\xc3\xa9\""), std::string::npos) << results;
    EXPECT_NE(results.find("gr\xc3\xb6\xc3\x9f" "e"), std::string::npos) << results;
    EXPECT_NE(results.find("\"gof\""), std::string::npos) << results;
}

}  // namespace
