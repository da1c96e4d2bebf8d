// Reading the run configuration: the lexical rules, the defaults, the derived interval.
#include "run/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "core/console.h"
#include "core/text_reader.h"
#include "run/driver.h"
#include "run/run_test_util.h"
#include "run/tasks.h"

namespace {

// Puts a carriage return before each newline and copies the other characters unchanged. Text whose
// last line has no newline gets no carriage return there, and a "\r\n" already present would
// become "\r\r\n", so the argument should use plain "\n" ends.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Gives each test a temporary directory for its input files and one temporary stream as the run's
// console. The stream stays open for the whole test, so output from several read_config calls
// accumulates in it; a test interested in one call must subtract what was there before.
class ConfigTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        console_ = std::tmpfile();
        ASSERT_NE(console_, nullptr);
    }
    void TearDown() override {
        std::fclose(console_);
        TempDirTest::TearDown();
    }

    // Reads a configuration as a run does: the header, then the section of its task.
    RunState read_config(const std::string& text, bool* atEnd = nullptr) {
        // The file name is the same on every call, so a test that loops over cases reuses one
        // configuration file and must finish with one case before it reads the next.
        fs::path p = write("config.txt", text);
        // No seed is given, and the run's console output goes to the fixture's stream, where
        // console_text can find it.
        RunState s(RunOptions{std::nullopt, console_});
        TextReader in = TextReader::open(p.string(), "run configuration");
        run_start(in, s);
        // A header may name no known task, such as "Task 4 1" in FieldRules. There is then no
        // section to read, and the state goes back to the caller with the header alone.
        if (s.config.has_task()) task_read_section(in, s);
        // The reader is local to this call, so whether it consumed the whole text has to be asked
        // here, before it goes away with the return.
        if (atEnd) *atEnd = in.at_end();
        return s;
    }

    // Everything printed to the console so far; the stream is left at its end for writing.
    std::string console_text() {
        // A stream open for both writing and reading needs a flush or a seek between the two
        // directions. The flush and rewind make the written text readable, and the seek to the end
        // after the loop lets the next run append instead of overwriting.
        std::fflush(console_);
        std::fseek(console_, 0, SEEK_SET);
        std::string text;
        // The character is held in an int so that EOF stays distinct from a byte of value 255; the
        // cast to char comes after that test.
        for (int c; (c = std::fgetc(console_)) != EOF;) text += static_cast<char>(c);
        std::fseek(console_, 0, SEEK_END);
        return text;
    }

    std::FILE* console_ = nullptr;
};

// Header alone, without reading the permitted-dyad networks.
RunConfig read_header(const std::string& text) {
    // The name given here is what appears in messages, so tests that compare a whole warning
    // expect "header.txt". Since the permitted paths are merely stored, tests using this helper
    // may name files that do not exist.
    TextReader in(text, "header.txt");
    RunConfig config;
    config_read_header(in, config);
    return config;
}

// The settings that the layouts of LayoutsReadTheSame must produce. Fields not assigned here, such
// as the geodesic switch, rest on the RunConfig defaults, so changing a default can break the
// comparison. The interval is derived from the two values above it: 1000 / 3 = 333.33, truncated
// to 333.
RunConfig expected_simulation() {
    RunConfig c;
    c.runName = "sim1";
    c.outputDir = "/tmp/out dir";
    c.samplerVariant = 1;
    c.task = TaskKind::Simulation;
    c.networkKind = NetworkKind::Directed;
    c.actorCount = 12;
    c.dyadMode = DyadMode::Both;
    c.density = 0.25f;
    c.writeDegreeDistributions = 1;
    c.writeClustering = 1;
    c.burnIn = 100;
    c.proposalCount = 1000;
    c.sampleCount = 3;
    c.sampleInterval = 333;
    return c;
}

// One directed simulation in several layouts: labels on their own lines or on the line of
// their value, numbers run together, blank lines, CRLF line ends. All read the same.
TEST_F(ConfigTest, LayoutsReadTheSame) {
    // "TaskAndKind" is one label followed by two numbers, here on separate lines: 1 gives the
    // simulation and 2 the directed kind. The space in "/tmp/out dir" shows that the directory is
    // read as the rest of a line, not as a single word.
    const std::string ownLines =
        "RunName\nsim1\nOutputDirectory\n/tmp/out dir\nSamplerVariant\n1\nTaskAndKind\n1\n2\n"
        "Actors\n12\nDyadMode\n0\nDensity\n0.25\nStructural\n0\nAttributes\n0\nCovariates\n0\n"
        "Ignored\n0\nDegrees\n1\nGeodesics\n0\nClustering\n1\nBurnIn\n100\nProposals\n1000\n"
        "Samples\n3\n";
    const std::string sameLine =
        "RunName sim1\nOutputDirectory /tmp/out dir\nSamplerVariant 1\nTaskAndKind 1 2\n"
        "Actors 12\nDyadMode 0\nDensity 0.25\nStructural 0\nAttributes 0\nCovariates 0\n"
        "Ignored 0\nDegrees 1\nGeodesics 0\nClustering 1\nBurnIn 100\nProposals 1000\nSamples 3\n";
    // The run name is one word, so the next label can follow it on the same line, whereas the
    // directory runs to the end of its line and the next label must start a new one. The numbers
    // take other spellings of the same values: 2.5e-1 is 0.25, 1e2 is 100, and 1000.0 is accepted
    // for a count.
    const std::string runTogether =
        "RunName sim1 OutputDirectory\n\n\t  /tmp/out dir\nSamplerVariant 1 TaskAndKind 1\n\n2 "
        "Actors 12 DyadMode 0 Density 2.5e-1 Structural 0 Attributes 0 Covariates 0 Ignored 0 "
        "Degrees 1 Geodesics 0 Clustering 1 BurnIn 1e2 Proposals 1000.0 Samples 3";
    // The blanks around "sim1" must be dropped. The directory line has no trailing blanks, because
    // they would be kept as part of the path and make this layout differ from the others.
    const std::string blankLines =
        "\n\nRunName\n\n   sim1   \n\nOutputDirectory\n\n/tmp/out dir\n\n\nSamplerVariant 1\n"
        "TaskAndKind 1 2\nActors 12\n\nDyadMode 0\nDensity 0.25\n\nStructural 0\nAttributes 0\n"
        "Covariates 0\nIgnored 0\nDegrees 1\nGeodesics 0\nClustering 1\nBurnIn 100\n"
        "Proposals 1000\nSamples 3\n\n\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"own lines", ownLines},         {"same line", sameLine},
        {"run together", runTogether},   {"blank lines", blankLines},
        {"own lines, CRLF", crlf(ownLines)}, {"same line, CRLF", crlf(sameLine)},
        {"blank lines, CRLF", crlf(blankLines)},
    };
    // The same field falls on different lines in different layouts, yet every result is compared
    // with one expected value, so the recorded field lines must not take part in RunConfig
    // equality. The end-of-text check catches a layout in which a value was left unread although
    // the fields compared equal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool atEnd = false;
        RunState s = read_config(c.text, &atEnd);
        EXPECT_EQ(s.config, expected_simulation()) << "outputDir [" << s.config.outputDir << "]";
        EXPECT_TRUE(atEnd);
    }
}

// Single fields whose reading rules matter.
TEST_F(ConfigTest, FieldRules) {
    // Six header values for a directed estimation, ending just before the observed paths, so that
    // each estimation case can append its own paths and settings. Dyad mode 1 is the value that
    // the first of those cases checks as BOnly.
    const std::string estimationHead =
        "RunName e\nOutputDirectory out\nSamplerVariant 0\nTask 2 2\nActors 5\nDyadMode 1\n";
    // Labels are free words and the order of the values decides which field they fill;
    // "SamplerVariant" and "Sampler", or "Task" and "TaskAndKind", serve alike across these tests.
    // The observed files named in the texts are not created, since reading the section stores
    // their paths without opening them.
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const RunConfig&)> check;
    } cases[] = {
        {"a line value keeps its trailing spaces and tabs",
         "RunName r\nOutputDirectory\n\n   my out dir \t \nSamplerVariant 0\nTask 4 1\nActors 3\n"
         "DyadMode 0\n",
         [](const RunConfig& c) { EXPECT_EQ(c.outputDir, "my out dir \t "); }},
        {"observed paths with embedded and trailing spaces",
         estimationHead + "ObservedA  data dir/a b.txt  \nObservedB\n\n b.txt\n" + kEmptyModel,
         [](const RunConfig& c) {
             // Two blanks follow the label "ObservedA" and are dropped, while the blank inside the
             // path and the two after it stay. The second path sits below an empty line and is
             // indented, and both are skipped before the value begins.
             EXPECT_EQ(c.observedPathA, "data dir/a b.txt  ");
             EXPECT_EQ(c.observedPathB, "b.txt");
             EXPECT_EQ(c.dyadMode, DyadMode::BOnly);
         }},
        {"CRLF observed paths lose only the carriage return",
         crlf(estimationHead + "ObservedA a.txt \nObservedB b.txt\n" + kEmptyModel),
         [](const RunConfig& c) {
             EXPECT_EQ(c.observedPathA, "a.txt ");
             EXPECT_EQ(c.observedPathB, "b.txt");
         }},
        {"an estimation stopping after the model section keeps the estimator defaults",
         estimationHead + "ObservedA a.txt\nObservedB b.txt\n" + kEmptyModel,
         [](const RunConfig& c) {
             EXPECT_EQ(c.subphaseCount, 5);
             EXPECT_FLOAT_EQ(c.initialGain, 0.1f);
             EXPECT_EQ(c.multiplicationFactor, 2);
             EXPECT_EQ(c.phase3Steps, 500);
             EXPECT_EQ(c.estimationRuns, 1);
             EXPECT_EQ(c.gofAfterEstimation, 0);
         }},
        {"an estimation stopping half way keeps the defaults of the rest",
         estimationHead + "ObservedA a.txt\nObservedB b.txt\n" + kEmptyModel +
             "SubPhases 3\nGain 0.05\n",
         [](const RunConfig& c) {
             // The text ends after the gain, so the two given values replace their defaults of 5
             // and 0.1 while the settings after them stay as they were before reading.
             EXPECT_EQ(c.subphaseCount, 3);
             EXPECT_FLOAT_EQ(c.initialGain, 0.05f);
             EXPECT_EQ(c.multiplicationFactor, 2);
             EXPECT_EQ(c.phase3Steps, 500);
             EXPECT_EQ(c.estimationRuns, 1);
         }},
        {"every estimator setting",
         estimationHead + "ObservedA a.txt\nObservedB b.txt\n" + kEmptyModel +
             "SubPhases 4 Gain 0.2 Factor 3 Phase3 250 Runs 6 Gof 1",
         [](const RunConfig& c) {
             // Each value differs from its default, so a setting that was skipped or stored in the
             // wrong field shows up. The last one ends with the text, without a newline.
             EXPECT_EQ(c.subphaseCount, 4);
             EXPECT_FLOAT_EQ(c.initialGain, 0.2f);
             EXPECT_EQ(c.multiplicationFactor, 3);
             EXPECT_EQ(c.phase3Steps, 250);
             EXPECT_EQ(c.estimationRuns, 6);
             EXPECT_EQ(c.gofAfterEstimation, 1);
         }},
        {"goodness of fit reads the observed paths and the simulation tail",
         "RunName g\nOutputDirectory out\nSamplerVariant 2\nTask 3 1\nActors 5\nDyadMode 2\n"
         "ObservedA a.txt\nObservedB b.txt\n" +
             std::string(kEmptyModel) + "I 7 D 1 G 1 C 0 BurnIn 50 Proposals 10 Samples 20\n",
         [](const RunConfig& c) {
             // The simulation tail follows the model section here, and 10 proposals over 20
             // samples give 0.5, truncated to 0. The value 7 shows that the ignored switch is
             // stored as read and not reduced to 0 or 1.
             EXPECT_EQ(c.observedPathA, "a.txt");
             EXPECT_EQ(c.ignoredSwitch, 7);
             EXPECT_EQ(c.writeGeodesicDistributions, 1);
             EXPECT_EQ(c.burnIn, 50.0);
             EXPECT_EQ(c.sampleInterval, 0);  // legal: no sample is recorded
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(read_config(c.text).config);
    }
}

// A line value also ends at the end of the file; the header then lacks its task.
TEST(ConfigHeader, LineValueAtEndOfFile) {
    // The reader stores fields straight into the caller's object, so what was read before the
    // exception can still be checked after it. The trailing blank of the last line is kept even
    // though no newline ends it.
    TextReader in("RunName r\nOutputDirectory out dir ", "x");
    RunConfig config;
    EXPECT_THROW(config_read_header(in, config), RunError);
    EXPECT_EQ(config.outputDir, "out dir ");
}

// sampleInterval = trunc(proposalCount / sampleCount), in double precision.
TEST(ConfigInterval, TruncatedQuotient) {
    // 1000 / 7 = 142.86 gives 142, and 999.9 / 1 gives 999, so the proposal count keeps its
    // fraction until the division. The value 2147483647 is the largest 32-bit int; in single
    // precision it would round up to 2147483648 and no longer fit.
    struct Case {
        const char* tail;
        int interval;
    } cases[] = {
        {"P 1000 S 3", 333}, {"P 1e3 S 7", 142}, {"P 999.9 S 1", 999},
        {"P 10 S 20", 0},    {"P 2147483647 S 1", 2147483647},
        {"P 0 S 5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        // The five values in front fill the ignored switch, the three output switches and the
        // burn-in, which leaves the case's tail to supply the proposal and sample counts.
        TextReader in(std::string("I 0 D 0 G 0 C 0 B 0 ") + c.tail, "x");
        RunConfig config;
        config_read_simulation_settings(in, config);
        EXPECT_EQ(config.sampleInterval, c.interval);
    }
}

// Fields with a default keep it when the file ends before them, even when a later field
// without a default then ends the run.
TEST(ConfigDefaults, SimulationEndingBeforeTheSwitches) {
    struct Case {
        const char* text;
        int degrees, geodesics, clustering;
    } cases[] = {
        {"", 0, 0, 0},
        {"Ignored 1", 0, 0, 0},
        {"Ignored 1 Degrees 1 Geodesics 1", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextReader in(c.text, "sim.txt");
        RunConfig config;
        // All three texts stop before the burn-in, which has no default, so the call must throw.
        // The switches are checked after the catch because they were stored before the error: the
        // third case keeps degrees and geodesics at 1 while clustering stays 0.
        try {
            config_read_simulation_settings(in, config);
            FAIL() << "a simulation without burnIn was accepted";
        } catch (const RunError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "run configuration \"sim.txt\" line 1: burnIn is missing (the file ends before it)");
        }
        EXPECT_EQ(config.writeDegreeDistributions, c.degrees);
        EXPECT_EQ(config.writeGeodesicDistributions, c.geodesics);
        EXPECT_EQ(config.writeClustering, c.clustering);
    }
}

// A token that is not a number keeps the field's default, warns once naming the line, and
// is skipped so that the fields after it keep their places.
TEST(ConfigDefaults, NonNumericTokenWarnsOnce) {
    // If "two" were left in place, it would be taken for the next label and the fields after it
    // would shift. The values 2, 1, 7 and 2 arriving in their own fields prove that it was
    // consumed.
    const std::string text =
        "RunName r\nOutputDirectory out\nSamplerVariant two\nTask 2 1\nActors 7\nDyadMode 2\n";
    testing::internal::CaptureStderr();
    RunConfig config = read_header(text);
    std::vector<std::string> lines = split_lines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(config.samplerVariant, 0);
    EXPECT_EQ(config.task, TaskKind::Estimation);
    EXPECT_EQ(config.networkKind, NetworkKind::Undirected);
    EXPECT_EQ(config.actorCount, 7);
    EXPECT_EQ(config.dyadMode, DyadMode::AOnly);
    // A fatal assertion, because the next check indexes the first line. One line in total also
    // shows that the fields after the bad token raised no warning of their own.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "quelt: warning: run configuration \"header.txt\" line 3: cannot read "
                        "samplerVariant from \"two\"; 0 is kept");
}

// Every field read is recorded with its line, wherever the labels put it.
TEST(ConfigLines, FieldsKnowTheirLines) {
    RunConfig config = read_header("RunName r\n\nOutputDirectory\nout\nSamplerVariant 0 Task 2\n1\n"
                                   "Actors 7\nDyadMode 3\nLabel A\na.txt\nLabel B\nb.txt\n");
    EXPECT_EQ(config.lines.of("runName"), 1);
    EXPECT_EQ(config.lines.of("outputDir"), 4);
    EXPECT_EQ(config.lines.of("samplerVariant"), 5);
    EXPECT_EQ(config.lines.of("task"), 5);
    EXPECT_EQ(config.lines.of("networkKind"), 6);
    EXPECT_EQ(config.lines.of("actorCount"), 7);
    EXPECT_EQ(config.lines.of("dyadMode"), 8);
    EXPECT_EQ(config.lines.of("permittedPathA"), 10);
    EXPECT_EQ(config.lines.of("permittedPathB"), 12);
    EXPECT_EQ(config.lines.of("density"), 0);
    EXPECT_EQ(config_where("c.txt", config, "dyadMode"), "run configuration \"c.txt\" line 8");
    EXPECT_EQ(config_where("c.txt", config, "density"), "run configuration \"c.txt\"");
}

// The permitted-dyad block of dyad mode 3: whole label lines, and the path is the line
// right after its label line, so a blank line there is an empty path.
TEST(ConfigPermitted, LabelLinesAndPaths) {
    const std::string head = "RunName r\nOutputDirectory out\nSampler 0\nTask 1 2\nActors 3\nDyadMode 3\n";
    // Unlike the observed paths, these are taken exactly as the line stands, apart from its end: "
    // a.txt" keeps its two leading blanks here, whereas the same text after "ObservedA" would lose
    // them. The label is a whole line and may hold several words.
    struct Case {
        const char* name;
        std::string block;
        const char* pathA;
        const char* pathB;
    } cases[] = {
        {"label lines with spaces", "Permitted dyads of A (file)\nperm/a b.txt \nFor B\nperm/b.txt\n",
         "perm/a b.txt ", "perm/b.txt"},
        {"blank line gives an empty path", "Label A\n\nLabel B\nperm/b.txt\n", "", "perm/b.txt"},
        {"leading white space is part of the path", "Label A\n  a.txt\nLabel B\nb.txt", "  a.txt",
         "b.txt"},
        {"CRLF", "Label A\r\nperm/a.txt\r\nLabel B\r\n\r\n", "perm/a.txt", ""},
        {"blank lines before the first label line are skipped", "\n\n  Label A\na.txt\nLabel B\nb.txt\n",
         "a.txt", "b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunConfig config = read_header(head + c.block);
        EXPECT_EQ(config.permittedPathA, c.pathA);
        EXPECT_EQ(config.permittedPathB, c.pathB);
    }
    // Dyad mode 2 has no permitted block, so the lines that look like one are left for whatever
    // reads next and the path stays empty.
    RunConfig noBlock = read_header("RunName r\nOutputDirectory out\nSampler 0\nTask 1 2\nActors 3\nDyadMode 2\nLabel A\na.txt\n");
    EXPECT_EQ(noBlock.permittedPathA, "");
}

// With dyad mode 3 the permitted networks are read right away, and the section after the
// block is read from the line after the second path.
TEST_F(ConfigTest, PermittedNetworksReadWithTheHeader) {
    // The first matrix is the cycle 0 to 1 to 2 to 0, with 3 arcs; the second has every
    // off-diagonal entry set, 3 x 2 = 6 arcs. The different counts reveal networks that were
    // swapped. The first file name contains a blank to exercise whole-line paths.
    write("perm a.txt", "0 1 0\n0 0 1\n1 0 0\n");
    write("permB.txt", "0 1 1\n1 0 1\n1 1 0\n");
    const std::string text = "RunName r\nOutputDirectory " + out_dir().string() +
                             "\nSampler 0\nTask 1 2\nActors 3\nDyadMode 3\nPermitted A\n" +
                             (dir() / "perm a.txt").string() + "\nPermitted B\n" +
                             (dir() / "permB.txt").string() + "\nDensity 0.5\n" + kEmptyModel +
                             "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 2 Samples 1\n";
    bool atEnd = false;
    RunState s = read_config(text, &atEnd);
    EXPECT_TRUE(atEnd);
    // The kind in the header is directed, so the permitted pair is held as digraphs and asking for
    // graphs yields null. The check is fatal because the pointer is dereferenced below.
    ASSERT_NE(s.permitted<Digraph>(), nullptr);
    EXPECT_EQ(s.permitted<Graph>(), nullptr);
    EXPECT_EQ(s.permitted<Digraph>()->A.arcCount, 3);
    EXPECT_EQ(s.permitted<Digraph>()->B.arcCount, 6);
    EXPECT_FLOAT_EQ(s.config.density, 0.5f);
}

// The undirected model section of the tests: the 25 structural entries with the given
// reading positions switched on (value 0.5 each, lambda 2 where there is one).
std::string undirected_structural(std::initializer_list<int> on) {
    // Marks the entries that carry a lambda after their value: positions 5 to 7, 13 to 15, 23 and
    // 24. The table must agree with the catalogue the reader uses, since one lambda too many or
    // too few would shift every value after it.
    const bool alternating[25] = {false, false, false, false, false, true,  true,  true,  false,
                                  false, false, false, false, true,  true,  true,  false, false,
                                  false, false, false, false, false, true,  true};
    std::string text = "Structural 1\n";
    for (int e = 0; e < 25; ++e) {
        bool in = std::find(on.begin(), on.end(), e) != on.end();
        // Position 5 switched on becomes "Effect5 1 0.5 2", and position 0 switched off becomes
        // "Effect0 0 0". An alternating entry carries its lambda even when it is off.
        text += "Effect" + std::to_string(e) + (in ? " 1 0.5" : " 0 0") + (alternating[e] ? " 2\n" : "\n");
    }
    return text + "Attributes 0\nCovariates 0\n";
}

// The count line of the undirected simulation, printed right after the structural block,
// and by no other task.
TEST_F(ConfigTest, StructuralCountLineOnlyInUndirectedSimulation) {
    // Five entries are switched on, and the expected line reports the 3 of A and the 1 of B but
    // not the 1 of AB.
    const std::string model = undirected_structural({0, 3, 5, 8, 16});  // sA 3, sB 1, sAB 1
    const std::string simTail = "I 0 D 0 G 0 C 0 BurnIn 1 Proposals 1 Samples 1\n";
    struct Case {
        const char* name;
        std::string text;
        const char* expected;
    } cases[] = {
        {"undirected simulation",
         "R r\nO out\nS 0\nT 1 1\nN 4\nD 0\nDensity 0.5\n" + model + simTail,
         "num_std_statisticsa=3,num_std_statisticsb=1\n"},
        {"undirected estimation", "R r\nO out\nS 0\nT 2 1\nN 4\nD 0\nA a\nB b\n" + model, ""},
        {"undirected goodness of fit", "R r\nO out\nS 0\nT 3 1\nN 4\nD 0\nA a\nB b\n" + model + simTail,
         ""},
        {"directed simulation",
         "R r\nO out\nS 0\nT 1 2\nN 4\nD 0\nDensity 0.5\n" + std::string(kEmptyModel) + simTail, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The console stream is shared by the cases, so its earlier text is remembered and cut off
        // the front afterwards. Without this, the line printed by the first case would appear in
        // the later ones, which expect nothing.
        std::string before = console_text();
        bool atEnd = false;
        RunState s = read_config(c.text, &atEnd);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(console_text().substr(before.size()), c.expected);
    }
}

}  // namespace
