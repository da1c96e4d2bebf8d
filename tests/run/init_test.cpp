// quelt init: the configuration it writes is the one the run reads back, for every task
// and network kind; unknown labels name the nearest ones; the results file of an
// estimation gives the model of a goodness-of-fit run.
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "run/cli_test_util.h"
#include "run/config_writer.h"
#include "core/utf8.h"
#include "run/init_command.h"
#include "run/run_test_util.h"

namespace {

using clitest::expect_same_model;
using clitest::read_back;
using clitest::run_quelt;
using testsupport::replace_all;

// The results test compares paths in a draft with strings built from this same root, so both sides
// must be formed through it to match exactly.
const fs::path kData = fs::path(QUELT_TEST_DATA) / "run" / "data" / "init";

std::string data(const char* name) { return (kData / name).string(); }

// Options of one case with the network and attribute files of the test data.
InitOptions options(const char* task, const char* kind) {
    // Simulation options come back without networks or an actor count, so a simulation case has to
    // set one of the two itself. The other tasks get both network files, from which the count of 6
    // is taken.
    InitOptions o;
    o.task = task;
    o.kind = kind;
    // The blank in the directory name is deliberate: a value holding a space has to survive being
    // written to the configuration and read again.
    o.outputDir = "out dir";
    // Only the exact word "directed" selects the directed files; any other kind falls through to
    // the undirected ones.
    const bool directed = std::string(kind) == "directed";
    if (std::string(task) != "simulation") {
        o.networkA = data(directed ? "directedA.txt" : "undirectedA.txt");
        o.networkB = data(directed ? "directedB.txt" : "undirectedB.txt");
    }
    return o;
}

// Takes a draft through fields and text and parses that text again, then compares both halves of
// the result, settings and model, with the draft. The text is streamed into the first two checks
// so that a failure shows the configuration concerned.
void expect_round_trip(const ConfigDraft& draft) {
    const std::string text = config_text(config_fields(draft));
    clitest::ReadBack back = read_back(text);
    // A reader that stopped early could still agree on config and model, so leftover text is
    // checked separately.
    EXPECT_TRUE(back.wholeFileRead) << text;
    EXPECT_EQ(back.config, draft.config) << text;
    expect_same_model(back.model, draft.model);
}

TEST(InitRoundTrip, EveryTaskAndKindReadsBackAsWritten) {
    struct Case {
        const char* name;
        const char* task;
        const char* kind;
        // A plain function pointer, so the lambdas in the table must not capture anything. They
        // can still call data(), which is a free function.
        void (*edit)(InitOptions&);
        // Expected number of model parameters, one for each entry in the effects of the case.
        // Entries with std::nullopt count as well: the second case lists nine effects, EdgeAB has
        // no value, and the total is still 9.
        int parameters;
    } cases[] = {
        {"directed simulation without files", "simulation", "directed",
         [](InitOptions& o) {
             // Needed because no network file is named here; the loop below expects this 12 in the
             // draft instead of the 6 that the data files give.
             o.actors = 12;
             o.effects = {{"ArcA", -1.5}, {"ReciprocityA", 0.75}, {"AT-T-A", 0.3}, {"ArcB", -2.0}, {"ArcAB", 1.0}};
             // AT-U-BAB gets a lambda without being among the effects. The lambda must survive the
             // round trip while the parameter count stays at 5.
             o.lambdas = {{"AT-T-A", 3.0f}, {"AT-U-BAB", 1.5f}};
             o.density = 0.25f;
             o.degreeDistributions = 1;
             o.clustering = 1;
         },
         5},
        {"undirected simulation with every kind of file", "simulation", "undirected",
         [](InitOptions& o) {
             o.networkA = data("undirectedA.txt");  // only to count the actors
             o.networkB = data("undirectedB.txt");
             o.binary = data("binary.txt");
             o.continuous = data("continuous.txt");
             o.categorical = data("categorical.txt");
             o.covariate = data("covariate.txt");
             // The attribute effects end in a hyphen and the name of an attribute or covariate
             // from the files set above, so dropping one of those files would make its labels
             // unknown.
             o.effects = {{"EdgeA", -2.5}, {"AS-A", 0.25}, {"ActivityA-club", 0.5}, {"T3uB-sex", 0.125},
                          {"DifferenceA of Continuous Attr-age", -0.01}, {"Matching_EdgeB-floor", 0.5},
                          {"msamecn-team", 0.2}, {"Covariate EdgeAB-kin", 0.4}, {"EdgeAB", std::nullopt}};
             o.burnIn = 500;
             o.proposals = 1000;
             o.samples = 3;
         },
         9},
        {"directed estimation with attributes and covariates", "estimation", "directed",
         [](InitOptions& o) {
             o.binary = data("binary.txt");
             o.covariate = data("covariate.txt");
             // Effects with and without a value are mixed on purpose: an effect given as
             // std::nullopt is still chosen, and its missing value must not upset the values of
             // its neighbours.
             o.effects = {{"ArcA", std::nullopt}, {"ReciprocityA", std::nullopt}, {"Sender-A-sex", std::nullopt},
                          {"mrbm-club", 0.1}, {"Covariate ArcB-distance", -0.5}, {"ArcB", std::nullopt},
                          {"ArcAB", std::nullopt}};
             // Two runs and a goodness of fit differ from the defaults of 5 and 0, so a setting
             // lost on the way would show.
             o.runs = 2;
             o.gofAfter = 1;
         },
         7},
        {"undirected estimation with continuous and categorical attributes", "estimation", "undirected",
         [](InitOptions& o) {
             o.continuous = data("continuous.txt");
             o.categorical = data("categorical.txt");
             o.effects = {{"EdgeA", std::nullopt}, {"EdgeB", std::nullopt}, {"EdgeAB", std::nullopt},
                          {"mdiffn of Continuous Attr-age", std::nullopt}, {"Mismatching EdgeA-team", 0.5}};
             // Here too the numbers avoid the defaults: 3 against 10 for the factor, 3 against 5
             // subphases and 200 against 1000 steps. A reader that fell back to a default could
             // not pass.
             o.multiplicationFactor = 3;
             o.gain = 0.05f;
             o.subphases = 3;
             o.phase3Steps = 200;
         },
         5},
        {"directed goodness of fit in dyad mode 3", "gof", "directed",
         [](InitOptions& o) {
             o.categorical = data("categorical.txt");
             o.effects = {{"ArcA", -1.0}, {"Matching ReciprocityAB-floor", 0.3}, {"ArcB", -1.0}};
             o.dyadMode = 3;
             // The observed networks double as the permitted ones, which gives the two extra paths
             // files of the right size without more test data.
             o.permittedA = data("directedA.txt");
             o.permittedB = data("directedB.txt");
             o.samplerVariant = 1;
         },
         3},
        {"undirected goodness of fit", "gof", "undirected",
         [](InitOptions& o) {
             o.binary = data("binary.txt");
             o.effects = {{"EdgeA", -1.0}, {"AT-ABA", 0.5}, {"Interaction-club", 0.25}};
             // A lambda of 4 differs from the default of 2, so the comparison can tell a written
             // lambda from one that was filled in.
             o.lambdas = {{"AT-ABA", 4.0f}};
             o.samples = 10;
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitOptions o = options(c.task, c.kind);
        // The edit runs after the common options are set, so a case can add to them or replace
        // them.
        c.edit(o);
        ConfigDraft draft = init_build_draft(o);
        // Six is the number of actors in the test networks. The undirected simulation reaches it
        // as well, through the network files it names only for counting.
        EXPECT_EQ(draft.config.actorCount, o.actors.value_or(6));
        EXPECT_EQ(draft.model.counts.total(), c.parameters);
        expect_round_trip(draft);
    }
}

// The defaults a user gets without naming a setting.
TEST(InitRoundTrip, DefaultsOfEachTask) {
    InitOptions estOptions = options("estimation", "directed");
    estOptions.effects = {{"ArcA", std::nullopt}};
    ConfigDraft est = init_build_draft(estOptions);
    EXPECT_EQ(est.config.multiplicationFactor, 10);
    EXPECT_EQ(est.config.estimationRuns, 5);
    EXPECT_EQ(est.config.subphaseCount, 5);
    // The automatic mode, whose phase 3 is at least 500 steps; given settings turn it off.
    EXPECT_EQ(est.config.automatic, 1);
    EXPECT_EQ(est.config.phase3Steps, 500);
    EXPECT_EQ(est.config.gofAfterEstimation, 0);
    InitOptions given = estOptions;
    given.runs = 3;
    EXPECT_EQ(init_build_draft(given).config.automatic, 0);
    EXPECT_EQ(init_build_draft(given).config.phase3Steps, 1000);
    given.automatic = 1;
    EXPECT_EQ(init_build_draft(given).config.automatic, 1);
    EXPECT_EQ(est.config.runName, "estimation");
    EXPECT_EQ(est.config.actorCount, 6);

    InitOptions sim = options("simulation", "undirected");
    sim.actors = 10;
    ConfigDraft s = init_build_draft(sim);
    EXPECT_EQ(s.config.runName, "simulation");
    EXPECT_EQ(s.config.sampleCount, 1000);
    // 10 actors at density 0.1 hold 4.5 edges on average: at least one per actor counts.
    EXPECT_EQ(s.config.burnIn, 100.0 * 10);
    EXPECT_EQ(s.config.proposalCount, 1000.0 * 10 * 10);
    EXPECT_EQ(s.config.sampleInterval, 100);
    EXPECT_FLOAT_EQ(s.config.density, 0.1f);
    // The defaults grow with the ties expected, not with n^2: 20,000 directed actors start
    // at mean degree 10, 200,000 arcs.
    InitOptions large = options("simulation", "directed");
    large.actors = 20000;
    const ConfigDraft l = init_build_draft(large);
    EXPECT_FLOAT_EQ(l.config.density, static_cast<float>(10.0 / 19999.0));
    EXPECT_NEAR(l.config.burnIn, 100.0 * 200000, 1.0);
    EXPECT_NEAR(l.config.proposalCount, 1000.0 * 10 * 200000, 1000.0);
    // Network files give their density: the mean of A's and B's.
    InitOptions files = options("simulation", "directed");
    files.networkA = data("directedA.txt");
    files.networkB = data("directedB.txt");
    const ConfigDraft f = init_build_draft(files);
    const double dA = init_file_density(files.networkA, f.config.actorCount, true);
    const double dB = init_file_density(files.networkB, f.config.actorCount, true);
    EXPECT_FLOAT_EQ(f.config.density, static_cast<float>((dA + dB) / 2));
    EXPECT_NE(dA, dB);
    const double ties = init_expected_ties(f.config.actorCount, true, (dA + dB) / 2);
    EXPECT_DOUBLE_EQ(f.config.burnIn, 100.0 * ties);
    // Every alternating effect gets lambda 2, whether chosen or not.
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    for (std::size_t e = 0; e < cat.structural.size(); ++e) {
        if (cat.structural[e].alternating) {
            EXPECT_EQ(s.model.structural[e].lambda, 2.0f);
        }
        EXPECT_EQ(s.model.structural[e].slot, -1);
    }
    EXPECT_EQ(init_build_draft(options("gof", "directed")).config.runName, "gof");

    // A setting of another task is named and left out.
    InitOptions other = options("estimation", "undirected");
    other.effects = {{"EdgeA", std::nullopt}};
    other.density = 0.5f;
    other.samples = 3;
    ConfigDraft d;
    const std::string err = testsupport::captured_stderr([&] { d = init_build_draft(other); });
    EXPECT_NE(err.find("--density has no effect on --task estimation"), std::string::npos) << err;
    EXPECT_NE(err.find("--samples has no effect on --task estimation"), std::string::npos) << err;
    EXPECT_EQ(d.config.density, 0.0f);
    EXPECT_EQ(d.config.sampleCount, 0);
}

// Random models and settings: whatever init puts into a draft, the run reads back.
TEST(InitRoundTrip, RandomModelsReadBackExactly) {
    std::mt19937 rng(20261223);
    const char* tasks[] = {"simulation", "estimation", "gof"};
    const char* kinds[] = {"directed", "undirected"};
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        InitOptions o = options(tasks[trial % 3], kinds[(trial / 3) % 2]);
        if (o.task == "simulation") o.actors = 1 + static_cast<int>(rng() % 40);
        std::bernoulli_distribution coin(0.5);
        if (coin(rng)) o.binary = data("binary.txt");
        if (coin(rng)) o.continuous = data("continuous.txt");
        if (coin(rng)) o.categorical = data("categorical.txt");
        if (coin(rng) && o.actors.value_or(6) == 6) o.covariate = data("covariate.txt");
        // An estimation needs an effect.
        if (o.task == "estimation") o.effects.emplace_back(o.kind == "directed" ? "ArcA" : "EdgeA", std::nullopt);
        const std::vector<std::string> labels = init_effect_labels(init_build_draft(o));
        std::uniform_real_distribution<double> exponent(-12.0, 12.0);
        for (const std::string& label : labels) {
            if (rng() % 4 != 0) continue;
            const double value = (coin(rng) ? -1.0 : 1.0) * std::pow(10.0, exponent(rng)) * std::generate_canonical<double, 53>(rng);
            o.effects.emplace_back(label, value);
        }
        for (const char* alt : {"AT-ABA", "AT-T-ABA"}) {
            if (std::find(labels.begin(), labels.end(), alt) != labels.end()) {
                o.lambdas.emplace_back(alt, 1.0f + static_cast<float>(rng() % 1000) / 7.0f);
            }
        }
        if (o.task == "simulation") o.density = static_cast<float>(std::generate_canonical<double, 24>(rng));
        if (o.task == "estimation") {
            o.gain = 0.001f + static_cast<float>(rng() % 997) / 991.0f;
        } else {
            o.samples = 1 + static_cast<int>(rng() % 50);
        }
        ConfigDraft draft = init_build_draft(o);
        expect_round_trip(draft);
    }
}

TEST(InitNumbers, ShortestTextReadsBackToTheSameValue) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Subtracting 0.5 gives both signs, and the exponent runs from -100 to 99. The size stays
        // at or below 2^98, so the cast to float further down cannot overflow.
        const double d = std::ldexp(std::generate_canonical<double, 53>(rng) - 0.5, static_cast<int>(rng() % 200) - 100);
        EXPECT_EQ(std::strtod(config_number(d).c_str(), nullptr), d) << config_number(d);
        const float f = static_cast<float>(d);
        // The float overload is tested apart from the double one because its text only has to
        // identify the value among floats, which takes fewer digits.
        EXPECT_EQ(std::strtof(config_number(f).c_str(), nullptr), f) << config_number(f);
    }
    // Written as a double, 0.1f would need 0.10000000149011612. Getting "0.1" shows that the float
    // was not widened before it was formatted.
    EXPECT_EQ(config_number(0.1f), "0.1");
    // Large whole numbers come out in full, without an exponent, a decimal point or trailing zeros
    // after one.
    EXPECT_EQ(config_number(1000000.0), "1000000");
    EXPECT_EQ(config_number(-2.5), "-2.5");
    EXPECT_EQ(config_number(0.0), "0");
}

// A family entry whose attribute was not given is no misspelt label: the refusal says that
// no attribute of that kind and name was given, and which ones were.
TEST(InitLabels, FamilyOfAnAttributeNotGivenNamesTheGivenOnes) {
    InitOptions o = options("estimation", "directed");
    o.binary = data("binary.txt");
    struct Case {
        const char* label;
        const char* message;
    } cases[] = {
        {"Sender-A-gender",
         "effect \"Sender-A-gender\": no binary attribute \"gender\" was given; the binary attributes given are "
         "\"sex\", \"club\""},
        {"sender-ab-gender", "no binary attribute \"gender\" was given; the binary attributes given are"},
        {"SenderA of Continuous Attr-age",
         "effect \"SenderA of Continuous Attr-age\": no continuous attribute \"age\" was given, nor any other "
         "continuous attribute (give --continuous FILE)"},
        {"Covariate_ArcA-distance", "no covariate network \"distance\" was given, nor any other covariate network "
                                    "(give --covariate FILE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InitOptions bad = o;
        bad.effects = {{c.label, std::nullopt}};
        try {
            init_build_draft(bad);
            ADD_FAILURE() << "accepted";
        } catch (const InitUsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("nearest"), std::string::npos) << e.what();
        }
    }
}

TEST(InitLabels, UnknownLabelIsRefusedWithTheNearest) {
    InitOptions o = options("estimation", "directed");
    o.binary = data("binary.txt");
    struct Case {
        const char* label;
        const char* nearest;  // among the labels named
    } cases[] = {
        {"Reciprocity-A", "\"ReciprocityA\""},
        {"Sendr-A-club", "\"Sender-A-club\""},
        {"EdgeA", "\"ArcA\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        InitOptions bad = o;
        bad.effects = {{c.label, std::nullopt}};
        try {
            init_build_draft(bad);
            ADD_FAILURE() << "accepted";
        } catch (const InitUsageError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string("unknown effect label \"") + c.label + "\""), std::string::npos) << what;
            EXPECT_NE(what.find(c.nearest), std::string::npos) << what;
        }
    }
    // Blanks and underscores are alike, and case is ignored when that names one effect.
    InitOptions good = o;
    good.effects = {{"arca", std::nullopt}, {"Matching ArcA", std::nullopt}};
    EXPECT_THROW(init_build_draft(good), InitUsageError);  // no categorical file: no such label
    good.categorical = data("categorical.txt");
    good.effects = {{"arca", std::nullopt}, {"Matching_ArcA-team", std::nullopt}, {"Matching ArcA-floor", 0.5}};
    ConfigDraft d = init_build_draft(good);
    EXPECT_EQ(d.model[DEff::ArcA].slot, 0);
    EXPECT_EQ(d.model[DFam::MatchingArcA].include, (std::vector<int>{1, 1}));
    EXPECT_EQ(d.model[DFam::MatchingArcA].value, (std::vector<double>{0.0, 0.5}));
}

TEST(InitLabels, NearestLabelsByEditDistance) {
    const std::vector<std::string> labels = {"ArcA", "ArcB", "ReciprocityA", "Sender-A-sex", "IsoA"};
    // "Arc-A" becomes "ArcA" by dropping the hyphen, one edit, and "ArcB" by also changing the
    // last letter, two edits. The result is ordered nearest first.
    EXPECT_EQ(init_nearest_labels("Arc-A", labels, 2), (std::vector<std::string>{"ArcA", "ArcB"}));
    EXPECT_EQ(init_nearest_labels("reciprocitya", labels, 1), (std::vector<std::string>{"ReciprocityA"}));
    // A limit above the number of labels returns them all, with no padding and no reading past the
    // end.
    EXPECT_EQ(init_nearest_labels("x", labels, 10).size(), labels.size());
}

class InitCommand : public TempDirTest {};

// The model, estimates and lambdas of an estimation's results file; the observed networks
// and attribute files of that run when the command line names none.
TEST_F(InitCommand, FromResultsTakesTheEstimates) {
    // The copy goes into the test's own directory, with kData passed along because the file's
    // paths must lead to the test data, as the path checks below expect.
    const fs::path results = write_config("results-fit.json", read_file(kData / "results-directed.json"), kData);
    InitOptions o;
    o.task = "gof";
    o.kind = "directed";
    o.fromResults = results.string();
    // An effect named on the command line is combined with those from the file; its 0.5 must
    // appear in the model next to the estimates.
    o.effects = {{"ReciprocityA", 0.5}};
    ConfigDraft d = init_build_draft(o);
    EXPECT_EQ(d.config.observedPathA, data("directedA.txt"));
    EXPECT_EQ(d.model.paths.binary, data("binary.txt"));
    const Model& m = d.model;
    // The estimates are sums of powers of two, such as -2.0625 = -(2 + 1/16), so they are exact in
    // binary and can be compared without a tolerance.
    EXPECT_EQ(m[DEff::ArcA].value, -2.0625);
    EXPECT_EQ(m[DEff::ATTA].value, 0.40625);
    // The lambda of 3.5 comes from the results file; the default would have been 2.
    EXPECT_EQ(m[DEff::ATTA].lambda, 3.5f);
    EXPECT_EQ(m[DEff::ArcB].value, -1.8125);
    EXPECT_EQ(m[DEff::ArcAB].value, 0.0);  // no estimate: the model's value
    EXPECT_EQ(m[DEff::ReciprocityA].value, 0.5);
    // The binary file has two attributes and only the second is in the model. The first keeps
    // include 0 and value 0.0, and it does not count towards the total of 6.
    EXPECT_EQ(m[DFam::SenderA].include, (std::vector<int>{0, 1}));
    EXPECT_EQ(m[DFam::SenderA].value, (std::vector<double>{0.0, 0.75}));
    EXPECT_EQ(m.counts.total(), 6);
    expect_round_trip(d);

    // The kind must agree, and every label of the file must be known.
    o.kind = "undirected";
    EXPECT_THROW(init_build_draft(o), InitUsageError);
    // The kind is put right again so that the next refusal can come only from the unknown label.
    o.kind = "directed";
    o.binary = data("categorical.txt");  // names team and floor: Sender-A-club is unknown
    EXPECT_THROW(init_build_draft(o), InitUsageError);
    // The JSON is cut off in the middle of an array. A file that cannot be parsed raises RunError,
    // unlike the InitUsageError for options that do not fit together.
    o.fromResults = write("broken.json", "{\"model\": [").string();
    EXPECT_THROW(init_build_draft(o), RunError);

    // An estimation that did not converge still gives its estimates, with a warning.
    o.binary.clear();
    // Only the converged flag is changed, so the estimates must come out the same as in the first
    // part.
    o.fromResults = write_config("unconverged.json",
                                 replace_all(read_file(kData / "results-directed.json"), "\"converged\": true",
                                             "\"converged\": false"),
                                 kData)
                        .string();
    ConfigDraft unconverged;
    const std::string err = testsupport::captured_stderr([&] { unconverged = init_build_draft(o); });
    EXPECT_NE(err.find("the estimation did not converge"), std::string::npos) << err;
    EXPECT_EQ(unconverged.model[DEff::ArcA].value, -2.0625);
}

// A results file holds the Latin-1 names and paths of a run as UTF-8 text: init finds the
// files under their own bytes and the attribute by its Latin-1 name.
TEST_F(InitCommand, FromResultsOfLatin1Data) {
    const std::string a = write("net\xe9" "A.txt", read_file(kData / "directedA.txt")).string();
    write("net\xe9" "B.txt", read_file(kData / "directedB.txt"));
    const std::string binary = write("bin\xe9.txt", "gr\xf6\xdf" "e\n1\n0\n1\n0\n1\n0\n").string();
    const std::string utf8Dir = utf8_from_latin1_bytes(dir().string());
    const std::string results =
        "{\"networkKind\": \"directed\", \"inputs\": {\"observedA\": \"" + utf8Dir + "/net\xc3\xa9" "A.txt\", "
        "\"observedB\": \"" + utf8Dir + "/net\xc3\xa9" "B.txt\", \"binary\": \"" + utf8Dir + "/bin\xc3\xa9.txt\"}, "
        "\"model\": [{\"label\": \"ArcA\", \"value\": -1}, {\"label\": \"Sender-A-gr\xc3\xb6\xc3\x9f" "e\", "
        "\"value\": 0.5}]}";
    InitOptions o;
    o.task = "gof";
    o.kind = "directed";
    o.fromResults = write("results.json", results).string();
    const ConfigDraft d = init_build_draft(o);
    EXPECT_EQ(d.config.observedPathA, a);
    EXPECT_EQ(d.model.paths.binary, binary);
    EXPECT_EQ(d.model[DFam::SenderA].include, (std::vector<int>{1}));
    EXPECT_EQ(d.model[DFam::SenderA].value, (std::vector<double>{0.5}));
}

TEST_F(InitCommand, HelpShowsAnExamplePerTask) {
    clitest::Result r = run_quelt(dir(), {"init", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    const std::size_t examples = r.out.find("Examples:");
    // The position found here is where the next searches start, so the test stops if the heading
    // is missing.
    ASSERT_NE(examples, std::string::npos) << r.out;
    for (const char* task : {"--task simulation", "--task estimation", "--task gof"}) {
        // Searching from the heading on keeps the option list above it from satisfying the check.
        EXPECT_NE(r.out.find(task, examples), std::string::npos) << task;
    }
    for (const char* option : {"--network-a", "--from-results", "--multiplication-factor", "--lambda", "-o FILE"}) {
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    }
}

// A bad command line: exit 2, the problem on standard error, nothing on standard output.
TEST_F(InitCommand, BadCommandLines) {
    const std::string a = data("directedA.txt"), b = data("directedB.txt");
    struct Case {
        std::vector<std::string> args;
        const char* problem;
    } cases[] = {
        {{"init", "--kind", "directed"}, "needs --task"},
        {{"init", "--task", "estimation"}, "needs --kind"},
        {{"init", "--task", "fit", "--kind", "directed"}, "--task needs simulation, estimation or gof"},
        {{"init", "--task", "estimation", "--kind", "directed"}, "needs --network-a FILE and --network-b FILE"},
        {{"init", "--task", "simulation", "--kind", "directed"}, "needs --actors N"},
        {{"init", "--task", "simulation", "--kind", "directed", "--actors", "5", "--density", "2"}, "--density"},
        {{"init", "--task", "simulation", "--kind", "directed", "--actors", "x"}, "--actors needs a whole number"},
        {{"init", "--task", "gof", "--kind", "directed", "--network-a", a, "--network-b", b, "--lambda", "ArcA=2"},
         "not an alternating effect"},
        {{"init", "--task", "gof", "--kind", "directed", "--network-a", a, "--network-b", b, "--effect", "Arc"},
         "unknown effect label \"Arc\" for directed networks; nearest: \"ArcA\""},
        {{"init", "--task", "gof", "--kind", "directed", "--network-a", a, "--network-b", b, "--run-name", "a/b"},
         "--run-name"},
        {{"init", "--task", "gof", "--kind", "directed", "--verbose"}, "unknown option \"--verbose\""},
        {{"init", "--task", "estimation", "--kind", "directed", "--network-a", a, "--network-b", b, "-o", "e.txt"},
         "an estimation needs at least one effect; choose some with --effect LABEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        clitest::Result r = run_quelt(dir(), c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind("quelt: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    clitest::Result missing = run_quelt(dir(), {"init", "--task", "estimation", "--kind", "directed", "--network-a",
                                                "absent.txt", "--network-b", b});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.rfind("quelt: error: cannot open network file \"absent.txt\"", 0), 0u) << missing.err;
}

// What the run (and quelt check) would refuse, init refuses to write, with the same
// message; a file -o would overwrite is one of init's own inputs, and is left as it was.
TEST_F(InitCommand, RefusesWhatTheRunWouldRefuse) {
    const std::string a = data("directedA.txt"), b = data("directedB.txt");
    const std::string results = read_file(kData / "results-directed.json");
    const std::string lambda0 =
        write_config("lambda0.json", replace_all(results, "\"lambda\": 3.5", "\"lambda\": 0"), kData).string();
    const std::string lambdaHuge =
        write_config("lambda-huge.json", replace_all(results, "\"lambda\": 3.5", "\"lambda\": 1e300"), kData).string();
    const std::string stray = write("stray.txt", "0 1 x 0 0 0\n" + read_file(a).substr(12)).string();
    const std::string copyA = write("A.txt", read_file(a)).string();
    const std::string copyBinary = write("binary.txt", read_file(data("binary.txt"))).string();
    const std::string copyResults = write_config("results.json", results, kData).string();
    const std::vector<std::string> est = {"init", "--task", "estimation", "--kind", "directed", "--effect", "ArcA"};
    auto with = [](std::vector<std::string> args, const std::vector<std::string>& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;  // the whole of standard error after "quelt: error: "
    } cases[] = {
        {"one actor", {"init", "--task", "simulation", "--kind", "directed", "--actors", "1"},
         "actorCount 1 is outside 2 to 1000000"},
        {"a control byte in the run name", with(est, {"--network-a", a, "--network-b", b, "--run-name", "r\x01"}),
         "runName holds a control character (byte 0x01 at position 2)"},
        {"a million actors at density 0.1", {"init", "--task", "simulation", "--kind", "directed",
                                             "--actors", "1000000", "--density", "0.1", "--proposals", "1000",
                                             "--effect", "ArcA"},
         "density 0.1 on 1000000 actors asks for about 1e+11 random ties, more than the 8e+08 a sparse network can "
         "hold"},
        {"lambda 0 from a results file", {"init", "--task", "gof", "--kind", "directed", "--from-results", lambda0},
         "the lambda of \"AT-T-A\" is 0; it must be above 0"},
        {"lambda 1e300 from a results file",
         {"init", "--task", "gof", "--kind", "directed", "--from-results", lambdaHuge},
         "the lambda of \"AT-T-A\" is inf, not a finite number"},
        {"phase 3 beyond the machine's memory",
         with(est, {"--network-a", a, "--network-b", b, "--effect", "ArcB", "--effect", "ReciprocityA", "--effect",
                    "ReciprocityB", "--effect", "ArcAB", "--phase3-steps", "2147483647"}),
         "phase3Steps 2147483647 keeps 5 statistics of every phase-3 step, about 85.9 GB, more than the "},
        {"more actors given than the files hold", with(est, {"--network-a", a, "--network-b", b, "--actors", "7"}),
         "network file \"" + a + "\" line 6: only 36 of 49 entries could be read; a network of actorCount 7 needs "
                                 "7 x 7 entries"},
        {"a stray token in a network file", with(est, {"--network-a", stray, "--network-b", b}),
         "network file \"" + stray + "\" line 1 column 5: \"x\" is not an entry of a network matrix (an integer, 1 "
                                     "for a tie and 0 for none); the file cannot be read as a network"},
        {"-o over --network-a", with(est, {"--network-a", copyA, "--network-b", b, "-o", copyA}),
         "-o \"" + copyA + "\" is the --network-a file \"" + copyA +
             "\"; init would overwrite its input (choose another -o FILE)"},
        {"-o over --binary", with(est, {"--network-a", a, "--network-b", b, "--binary", copyBinary, "-o", copyBinary}),
         "-o \"" + copyBinary + "\" is the --binary file \"" + copyBinary +
             "\"; init would overwrite its input (choose another -o FILE)"},
        {"-o over --from-results",
         {"init", "--task", "gof", "--kind", "directed", "--from-results", copyResults, "-o", copyResults},
         "-o \"" + copyResults + "\" is the --from-results file \"" + copyResults +
             "\"; init would overwrite its input (choose another -o FILE)"},
    };
    const std::string before = read_file(copyA) + read_file(copyBinary) + read_file(copyResults);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clitest::Result r = run_quelt(dir(), c.args);
        EXPECT_EQ(r.exitCode, 1);
        if (std::string(c.name) == "phase 3 beyond the machine's memory") {
            EXPECT_EQ(r.err.rfind("quelt: error: " + c.message, 0), 0u) << r.err;
        } else {
            EXPECT_EQ(r.err, "quelt: error: " + c.message + "\n");
        }
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(read_file(copyA) + read_file(copyBinary) + read_file(copyResults), before);
}

// init, then the run's own commands on what it wrote: `quelt stats` prints the chosen
// effects in parameter order, and every task runs to its end.
TEST_F(InitCommand, WrittenConfigurationsRun) {
    struct Case {
        const char* task;
        const char* kind;
        std::vector<std::string> extra;
        // These follow parameter order, not the order typed. The directed estimation names ArcA,
        // ArcB, Sender-A-club and expects ArcA, Sender-A-club, ArcB. Simulations leave the list
        // empty, which skips the stats step.
        std::vector<std::string> statsLabels;  // for estimation and gof
    } cases[] = {
        {"simulation", "directed", {"--actors", "8", "--effect", "ArcA=-1", "--effect", "ArcB=-1", "--burn-in", "50",
                                    "--proposals", "100", "--samples", "2"}, {}},
        {"simulation", "undirected", {"--actors", "8", "--effect", "EdgeA=-1", "--effect", "EdgeB=-1", "--burn-in", "50",
                                      "--proposals", "100", "--samples", "2"}, {}},
        {"estimation", "directed", {"--binary", data("binary.txt"), "--effect", "ArcA", "--effect", "ArcB",
                                    "--effect", "Sender-A-club", "--runs", "1", "--subphases", "1", "--phase3-steps",
                                    "20", "--multiplication-factor", "1"},
         {"ArcA", "Sender-A-club", "ArcB"}},
        {"estimation", "undirected", {"--effect", "EdgeA", "--effect", "EdgeB", "--effect", "EdgeAB", "--runs", "1",
                                      "--subphases", "1", "--phase3-steps", "20", "--multiplication-factor", "1"},
         {"EdgeA", "EdgeB", "EdgeAB"}},
        {"gof", "directed", {"--effect", "ArcA=-1", "--effect", "ReciprocityB=0.5", "--effect", "ArcB=-1",
                             "--burn-in", "50", "--proposals", "100", "--samples", "4"},
         {"ArcA", "ArcB", "ReciprocityB"}},
        {"gof", "undirected", {"--covariate", data("covariate.txt"), "--effect", "EdgeA=-1",
                               "--effect", "Covariate EdgeA-kin=0.5", "--effect", "EdgeB=-1", "--burn-in", "50",
                               "--proposals", "100", "--samples", "4"},
         {"EdgeA", "Covariate EdgeA-kin", "EdgeB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " " + c.kind);
        // Clears what the previous case wrote; otherwise the final check for output files could be
        // met by old ones. The directory itself goes too, so it is made again.
        fs::remove_all(out_dir());
        fs::create_directories(out_dir());
        const bool directed = std::string(c.kind) == "directed";
        std::vector<std::string> args = {"init", "--task", c.task, "--kind", c.kind, "--output-dir", out_dir().string(),
                                         "-o", "config.txt"};
        if (std::string(c.task) != "simulation") {
            args.insert(args.end(), {"--network-a", data(directed ? "directedA.txt" : "undirectedA.txt"), "--network-b",
                                     data(directed ? "directedB.txt" : "undirectedB.txt")});
        }
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        clitest::Result init = run_quelt(dir(), args);
        // Without a configuration there is nothing to run, so a failure ends the test, later cases
        // included.
        ASSERT_EQ(init.exitCode, 0) << init.err;
        EXPECT_EQ(init.out, "");
        if (!c.statsLabels.empty()) {
            clitest::Result stats = run_quelt(dir(), {"stats", "config.txt"});
            ASSERT_EQ(stats.exitCode, 0) << stats.err;
            std::vector<std::string> labels;
            // The label is the part before the tab. A line without a tab would be taken whole and
            // then fail the comparison.
            for (const std::string& line : split_lines(stats.out)) labels.push_back(line.substr(0, line.find('\t')));
            EXPECT_EQ(labels, c.statsLabels);
        }
        clitest::Result run = run_quelt(dir(), {"--seed", "5", "config.txt"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("quelt: error"), std::string::npos) << run.err;
        EXPECT_FALSE(output_files().empty());
    }
}

// The actor count comes from the first line of Pajek network files.
TEST_F(InitCommand, ActorCountFromPajekFiles) {
    // The two files spell the vertices keyword with different capitals, and both must be read.
    // Each gives the same count of 6.
    write("a.net", "*Vertices 6\n*Arcs\n1 2\n2 6\n");
    write("b.net", "*vertices 6\n*Edges\n3 4\n");
    clitest::Result init = run_quelt(dir(), {"init", "--task", "gof", "--kind", "directed", "--network-a", "a.net",
                                            "--network-b", "b.net", "--effect", "ArcA=-1", "--effect", "ArcB=-1",
                                            "--output-dir", out_dir().string(), "-o", "config.txt"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    const std::vector<std::string> lines = split_lines(read_file(dir() / "config.txt"));
    // Looks for one line holding both a 6 and "ctor", which fits "Actors" as well as "actors", so
    // the test does not depend on the exact key.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find('6') != std::string::npos && l.find("ctor") != std::string::npos; }),
              lines.end())
        << read_file(dir() / "config.txt");
    clitest::Result stats = run_quelt(dir(), {"stats", "config.txt"});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    // Network A has the arcs 1 to 2 and 2 to 6. Network B has a single edge between 3 and 4, which
    // counts as an arc each way in a directed network, so both statistics are 2.
    EXPECT_EQ(stats.out, "ArcA\t2.000000\nArcB\t2.000000\n");
    write("bad.net", "*Vertices many\n");
    clitest::Result bad = run_quelt(dir(), {"init", "--task", "gof", "--kind", "directed", "--network-a", "bad.net",
                                           "--network-b", "b.net"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("line 1: *Vertices needs the number of actors"), std::string::npos) << bad.err;
}

// Standard output when no -o is given: the same text as the file.
TEST_F(InitCommand, StandardOutputHoldsTheFile) {
    const std::vector<std::string> args = {"init", "--task", "simulation", "--kind", "undirected", "--actors", "4",
                                           "--effect", "EdgeA=-1"};
    clitest::Result toStdout = run_quelt(dir(), args);
    ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
    std::vector<std::string> withFile = args;
    withFile.insert(withFile.end(), {"-o", "c.txt"});
    clitest::Result toFile = run_quelt(dir(), withFile);
    ASSERT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(read_file(dir() / "c.txt"), toStdout.out);
    // The command it advises quotes a path that holds blanks.
    withFile.back() = "my config.txt";
    clitest::Result quoted = run_quelt(dir(), withFile);
    ASSERT_EQ(quoted.exitCode, 0) << quoted.err;
    EXPECT_NE(quoted.err.find("check it with: quelt check 'my config.txt'\n"), std::string::npos) << quoted.err;
    EXPECT_EQ(split_lines(toStdout.out).size(), 6u + 1u + 1u + 25u + 1u + 1u + 7u);
}

// --start-networks: the simulation starts from the network files, named on optional last
// lines that the run reads back; its first samples lie near their statistics.
TEST_F(InitCommand, SimulationFromGivenNetworks) {
    const std::string a = data("directedA.txt"), b = data("directedB.txt");
    clitest::Result init = run_quelt(dir(), {"init", "--task", "simulation", "--kind", "directed", "--network-a", a,
                                             "--network-b", b, "--start-networks", "--effect", "ArcA",
                                             "--burn-in", "0", "--proposals", "4", "--samples", "4",
                                             "--output-dir", out_dir().string(), "--run-name", "st", "-o", "st.txt"});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    const std::string text = read_file(dir() / "st.txt");
    EXPECT_TRUE(text.ends_with("Samples 4\nStartNetworkA " + a + "\nStartNetworkB " + b + "\n")) << text;
    const clitest::ReadBack back = clitest::read_back(text);
    EXPECT_TRUE(back.wholeFileRead);
    EXPECT_EQ(back.config.startPathA, a);
    EXPECT_EQ(back.config.startPathB, b);
    // The lines in the other order read the same.
    const std::string swapped = testsupport::replace_all(text, "StartNetworkA " + a + "\nStartNetworkB " + b + "\n",
                                                         "StartNetworkB " + b + "\nStartNetworkA " + a + "\n");
    EXPECT_EQ(clitest::read_back(swapped).config.startPathA, a);

    clitest::Result run = run_quelt(dir(), {"--quiet", "--seed", "3", "st.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const clitest::Result stats =
        run_quelt(dir(), {"init", "--task", "gof", "--kind", "directed", "--network-a", a, "--network-b", b, "--effect",
                          "ArcA", "-o", "g.txt"});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    const std::string observed = run_quelt(dir(), {"stats", "g.txt"}).out;
    const double arcs = std::stod(observed.substr(observed.find('\t') + 1));
    const std::string results = read_file(out_dir() / "results-st.json");
    EXPECT_NE(results.find("\"startA\": \"" + a + "\""), std::string::npos) << results;
    const std::size_t mean = results.find("\"mean\": ");
    ASSERT_NE(mean, std::string::npos);
    EXPECT_NEAR(std::stod(results.substr(mean + 8)), arcs, 4.0);

    // One line without the other is refused; --start-networks needs the files.
    write("half.txt", testsupport::replace_all(text, "StartNetworkB " + b + "\n", ""));
    clitest::Result half = run_quelt(dir(), {"half.txt"});
    EXPECT_EQ(half.exitCode, 1);
    EXPECT_NE(half.err.find("startPathA is given without startPathB"), std::string::npos) << half.err;
    clitest::Result none = run_quelt(dir(), {"init", "--task", "simulation", "--kind", "directed", "--actors", "5",
                                             "--start-networks", "--effect", "ArcA"});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("--start-networks needs --network-a FILE and --network-b FILE"), std::string::npos);
}

}  // namespace
