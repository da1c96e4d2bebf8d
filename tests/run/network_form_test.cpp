// The network form of a run: the choice by size, --form and QUELT_FORM, and the same files
// from either form for networks above the size where the choice changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "network/network_form.h"
#include "run/run_test_util.h"

namespace {

// The limits stand here as plain numbers, so a change to either one in network_form_for fails this
// test until the table follows.
TEST(NetworkForm, ChoiceBySizeUnlessForced) {
    struct Case {
        int n;
        bool directed;
        std::optional<NetworkForm> forced;
        NetworkForm expected;
    };
    // Both limits are inclusive: a directed network of 2000 actors is still dense and one of 2001
    // is sparse, while an undirected one stays dense up to 3000. The last two rows force the form
    // that the size would not give, one in each direction.
    const Case cases[] = {
        {2, true, std::nullopt, NetworkForm::Dense},
        {2000, true, std::nullopt, NetworkForm::Dense},
        {2001, true, std::nullopt, NetworkForm::Sparse},
        {2001, false, std::nullopt, NetworkForm::Dense},
        {3000, false, std::nullopt, NetworkForm::Dense},
        {3001, false, std::nullopt, NetworkForm::Sparse},
        {100000, true, std::nullopt, NetworkForm::Sparse},
        {100000, true, NetworkForm::Dense, NetworkForm::Dense},
        {10, false, NetworkForm::Sparse, NetworkForm::Sparse},
    };
    for (const Case& c : cases) {
        // Two rows share 2001 and two share 100000, so the trace narrows a failure to a size and
        // not to one row.
        SCOPED_TRACE(c.n);
        EXPECT_EQ(network_form_for(c.n, c.directed, c.forced), c.expected);
    }
}

// Automatic estimation has its own pair of limits, read here from the constants, so this table
// follows when they are retuned.
TEST(NetworkForm, AutomaticEstimationChoiceBySizeUnlessForced) {
    struct Case {
        int n;
        bool directed;
        std::optional<NetworkForm> forced;
        NetworkForm expected;
    };
    // The row of 1000 actors shows the forced form overriding the size only while
    // kAutoDenseDigraphMaxActors stays below 1000.
    const Case cases[] = {
        {2, true, std::nullopt, NetworkForm::Dense},
        {kAutoDenseDigraphMaxActors, true, std::nullopt, NetworkForm::Dense},
        {kAutoDenseDigraphMaxActors + 1, true, std::nullopt, NetworkForm::Sparse},
        {kAutoDenseGraphMaxActors, false, std::nullopt, NetworkForm::Dense},
        {kAutoDenseGraphMaxActors + 1, false, std::nullopt, NetworkForm::Sparse},
        {1000, true, NetworkForm::Dense, NetworkForm::Dense},
        {10, false, NetworkForm::Sparse, NetworkForm::Sparse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(network_form_for_automatic(c.n, c.directed, c.forced), c.expected);
    }
}

TEST(NetworkForm, Names) {
    struct Case {
        const char* text;
        bool valid;
        // Empty with valid true means "auto", a good name that forces nothing. In the rows with
        // valid false this value is not used.
        std::optional<NetworkForm> form;
    };
    // Names match exactly: a capital letter, a trailing blank or an empty text is refused.
    const Case cases[] = {
        {"dense", true, NetworkForm::Dense}, {"sparse", true, NetworkForm::Sparse}, {"auto", true, std::nullopt},
        {"Dense", false, std::nullopt},      {"", false, std::nullopt},             {"sparse ", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The variable starts with a value so that "auto" has something to clear, and so that a
        // parse which emptied it on a bad name would be noticed.
        std::optional<NetworkForm> form = NetworkForm::Dense;
        if (!c.valid) form = NetworkForm::Sparse;
        const std::optional<NetworkForm> before = form;
        EXPECT_EQ(network_form_parse(c.text, form), c.valid);
        // A refused name must leave the caller's earlier choice as it was, hence the comparison
        // with the copy taken before the call.
        EXPECT_EQ(form, c.valid ? c.form : before);
    }
}

class NetworkFormRun : public TempDirTest {
protected:
    CliResult run(const std::vector<std::string>& args) const { return run_cli(dir(), args, "11"); }

    // A configuration written by `quelt init` with the given options and an output
    // directory of its own.
    std::string config(const std::string& name, std::vector<std::string> options) const {
        // The directory exists before any run, since the refusal tests later call is_empty on it,
        // which throws for a missing path. Its name comes from the configuration, so runs of
        // different forms never mix their files.
        const std::string out = (dir() / (name + "-out")).string();
        std::filesystem::create_directories(out);
        // The options are taken by value, so the caller's list can be used again after "init" and
        // the output options are added to this copy.
        options.insert(options.begin(), "init");
        // The run name is "r" for every configuration, which lets files_of pair up the outputs of
        // different runs by bare file name.
        for (const std::string& o : {std::string("--output-dir"), out, std::string("--run-name"), std::string("r"),
                                     std::string("-o"), (dir() / (name + ".txt")).string()}) {
            options.push_back(o);
        }
        const CliResult r = run(options);
        // An ASSERT would not compile here, because it returns without a value and this method
        // returns a string.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return (dir() / (name + ".txt")).string();
    }

    std::map<std::string, std::string> files_of(const std::string& name) const {
        std::map<std::string, std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir() / (name + "-out"))) {
            std::string text = read_file(e.path());
            // Replacing the path up to the configuration name covers both the output directory and
            // the configuration file: a path ending in "directed-dense-out" becomes "@RUN@-out",
            // the same as for "directed-sparse-out".
            files[e.path().filename().string()] = testsupport::replace_all(text, (dir() / name).string(), "@RUN@");
        }
        return files;
    }
};

// Above the size where the forms change over, a simulation of each kind with every
// per-sample output switched on writes the same files and console in the dense form, in
// the sparse form and by the choice by size, under one seed.
TEST_F(NetworkFormRun, BothFormsWriteTheSameFiles) {
    struct Kind {
        const char* kind;
        int n;
        std::vector<std::string> effects;
    };
    // Both sizes lie 100 above their limit, so "auto" should take the sparse form and only --form
    // brings in the dense one.
    const Kind kinds[] = {
        {"directed", kDenseDigraphMaxActors + 100, {"ArcA=-5.5", "ReciprocityA=2", "AT-T-A=0.3", "ArcB=-6", "ArcAB=1.5"}},
        {"undirected", kDenseGraphMaxActors + 100, {"EdgeA=-5.5", "AT-A=0.4", "EdgeB=-6", "EdgeAB=1.5"}},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.kind);
        const int n = k.n;
        std::map<std::string, std::string> first;
        std::string firstConsole;
        // The dense run comes first and becomes the reference for the other two.
        for (const char* form : {"dense", "sparse", "auto"}) {
            SCOPED_TRACE(form);
            const std::string name = std::string(k.kind) + "-" + form;
            std::vector<std::string> options = {"--task",    "simulation", "--kind",  k.kind,      "--actors",
                                                std::to_string(n), "--density", "0.002", "--burn-in", "20000",
                                                "--proposals", "40000",   "--samples", "4",
                                                "--degree-distributions", "1", "--geodesic-distributions", "1",
                                                "--clustering", "1"};
            for (const std::string& e : k.effects) {
                options.push_back("--effect");
                options.push_back(e);
            }
            const std::string cfg = config(name, options);
            const CliResult r = run({"--quiet", "--form", form, cfg});
            // Stops the test here, because the output of a failed run must not become the
            // reference or be compared with it.
            ASSERT_EQ(r.exitCode, 0) << r.err;
            std::map<std::string, std::string> files = files_of(name);
            std::string console = testsupport::replace_all(r.out, (dir() / name).string(), "@RUN@");
            // An empty set of files would also leave the reference empty, and each later form
            // would then take its place without any comparison.
            EXPECT_GE(files.size(), 8u);
            if (first.empty()) {
                first = files;
                firstConsole = console;
                continue;
            }
            EXPECT_EQ(console, firstConsole);
            // The loop below walks only the reference's names, so an additional file shows up in
            // this count alone. The results file is counted too, although its text is skipped.
            ASSERT_EQ(files.size(), first.size());
            for (const auto& [file, text] : first) {
                if (file.rfind("results-", 0) == 0) continue;  // holds the run's own paths and times
                EXPECT_EQ(files[file], text) << file;
            }
        }
    }
}

// The exit codes tell the cases apart: 2 for a bad command line, 1 for a run refused because of
// its size, 0 for a bad environment variable, which only warns.
TEST_F(NetworkFormRun, BadFormsAreRefusedOrWarned) {
    const CliResult bad = run({"--form", "tiny", "x.txt"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--form needs dense, sparse or auto, not \"tiny\""), std::string::npos) << bad.err;
    const CliResult missing = run({"x.txt", "--form"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("--form needs a value"), std::string::npos) << missing.err;

    // The dense form forced on a network no machine's memory holds ends the run before
    // anything is read or written.
    const std::string huge = config("huge", {"--task", "simulation", "--kind", "directed", "--actors", "1000000",
                                             "--density", "0.000001", "--burn-in", "0", "--proposals", "0",
                                             "--effect", "ArcA=-5"});
    // The same configuration passed quelt init without a forced form: density 0.000001 over about
    // 10^12 ordered pairs asks for only about 10^6 ties.
    const CliResult dense = run({"--form", "dense", huge});
    EXPECT_EQ(dense.exitCode, 1);
    EXPECT_EQ(dense.err.rfind("quelt: error: run configuration \"" + huge +
                                  "\" line 5: actorCount 1000000 needs about ",
                              0),
              0u)
        << dense.err;
    EXPECT_NE(dense.err.find("GB in the dense network form, more than the "), std::string::npos) << dense.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir() / "huge-out"));

    // So is a random start that asks for more ties than a sparse network can hold; quelt
    // init refuses to write such a configuration with the same message.
    const std::vector<std::string> thickOptions = {"--task", "simulation", "--kind", "undirected", "--actors",
                                                   "100000", "--burn-in", "0", "--proposals", "0", "--effect",
                                                   "EdgeA=-1"};
    std::vector<std::string> refused = thickOptions;
    refused.insert(refused.begin(), "init");
    for (const char* o : {"--density", "0.5", "-o", "thick-init.txt"}) refused.push_back(o);
    const CliResult init = run(refused);
    EXPECT_EQ(init.exitCode, 1);
    // An undirected pair counts once: 100000 * 99999 / 2 is about 5e+09 pairs, and half of them
    // gives 2.5e+09.
    EXPECT_EQ(init.err, "quelt: error: density 0.5 on 100000 actors asks for about 2.5e+09 random ties, more than "
                        "the 8e+08 a sparse network can hold\n");
    EXPECT_FALSE(std::filesystem::exists(dir() / "thick-init.txt"));
    // Density 0.001 asks for about 5e+06 ties, which quelt init accepts. The density is raised in
    // the written text afterwards, to reach the check made by the run itself.
    std::vector<std::string> thin = thickOptions;
    for (const char* o : {"--density", "0.001"}) thin.push_back(o);
    // This overwrites the file config() has just made under the same name, after its text was
    // read, and the output directory stays thick-out. The replacement depends on quelt init
    // printing the density exactly as "0.001".
    const std::string thick = write("thick.txt", testsupport::replace_all(read_file(config("thick", thin)),
                                                                           "Density 0.001\n", "Density 0.5\n"))
                                  .string();
    const CliResult ties = run({thick});
    EXPECT_EQ(ties.exitCode, 1);
    EXPECT_EQ(ties.err, "quelt: error: run configuration \"" + thick +
                            "\" line 7: density 0.5 on 100000 actors asks for about 2.5e+09 random ties, more than "
                            "the 8e+08 a sparse network can hold\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir() / "thick-out"));

    // So are covariate tables that cannot fit: their file is read into n x n values.
    std::string matrix = "dist\n";
    // The first row starts with 0 and the others with 1, which keeps the diagonal zero in all four
    // rows.
    for (int i = 0; i < 4; ++i) matrix += i == 0 ? "0 1 0 0\n" : "1 0 0 0\n";
    const std::string covariates = write("dist.txt", matrix).string();
    std::string covConfig = read_file(config("cov", {"--task", "simulation", "--kind", "directed", "--actors", "4",
                                                     "--covariate", covariates, "--effect", "ArcA=-2", "--effect",
                                                     "Covariate ArcA-dist=0.5", "--burn-in", "0", "--proposals", "0"}));
    // quelt init gets 4 actors to match the 4 x 4 table, and the count is raised only afterwards.
    // The run must report the memory before it complains that the table has too few rows.
    covConfig = testsupport::replace_all(covConfig, "NumberOfActors 4\n", "NumberOfActors 1000000\n");
    const CliResult cov = run({write("cov.txt.cfg", covConfig).string()});
    EXPECT_EQ(cov.exitCode, 1);
    // 1000000 x 1000000 values at 4 bytes each make 4 * 10^12 bytes, the 4000.0 GB of the message.
    EXPECT_EQ(cov.err.rfind("quelt: error: covariate file \"" + covariates +
                                "\": 1 covariate network of 1000000 actors needs about 4000.0 GB as n x n tables, "
                                "more than the ",
                            0),
              0u)
        << cov.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir() / "cov-out"));

    // A run with an unknown QUELT_FORM warns once and goes on with the choice by size.
    const std::string cfg =
        write("task4.txt", "RunName t\nOutputDirectory " + out_dir().string() + "\nSampler 0\nTask 4 2\nActors 10\nDyadMode 0\n")
            .string();
    const char* saved = std::getenv("QUELT_FORM");
    // The text is copied because setenv may invalidate the pointer from getenv. After that the
    // pointer serves only to tell whether the variable was set.
    const std::string savedText = saved != nullptr ? saved : "";
    ::setenv("QUELT_FORM", "tiny", 1);
    const CliResult warned = run({cfg});
    // A variable that was unset is removed again and not left empty, so later tests in this
    // process see the environment they would have had.
    if (saved != nullptr) {
        ::setenv("QUELT_FORM", savedText.c_str(), 1);
    } else {
        ::unsetenv("QUELT_FORM");
    }
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    EXPECT_NE(warned.err.find("quelt: warning: QUELT_FORM \"tiny\" is not a network form (dense, sparse or auto); "
                              "the form follows the number of actors"),
              std::string::npos)
        << warned.err;
}

}  // namespace
