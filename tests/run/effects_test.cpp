// quelt effects: every catalogue row in reading order with its description; --json parses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "model/catalogue.h"
#include "model/descriptions.h"
#include "run/cli_test_util.h"
#include "run/run_test_util.h"

namespace {

// Adds nothing to the base; it gives these tests their own suite name and the temporary directory
// in which the program is run.
class EffectsTest : public TempDirTest {};

// The names expected in the JSON output. Any value other than A or B falls through to "AB", so a
// new block needs its own branch here.
const char* block_name(Block b) { return b == Block::A ? "A" : b == Block::B ? "B" : "AB"; }
// Covariate is the fallthrough case, so a new attribute kind would be reported as "covariate"
// until it is added.
const char* attr_name(AttrKind k) {
    return k == AttrKind::Binary ? "binary" : k == AttrKind::Continuous ? "continuous"
                                          : k == AttrKind::Categorical ? "categorical" : "covariate";
}

// Runs the program once per network kind and compares its JSON with the catalogue in memory, row
// by row, so order matters as well as content.
TEST_F(EffectsTest, JsonHasEveryCatalogueRow) {
    for (NetworkKind kind : {NetworkKind::Directed, NetworkKind::Undirected}) {
        const char* name = kind == NetworkKind::Directed ? "directed" : "undirected";
        SCOPED_TRACE(name);
        clitest::Result r = clitest::run_quelt(dir(), {"effects", name, "--json"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const nlohmann::json rows = nlohmann::json::parse(r.out);
        const Catalogue& cat = catalogue(kind);
        ASSERT_TRUE(rows.is_array());
        // Must stop the test on a mismatch: the loops below index the parsed array by catalogue
        // position, and the const operator[] of the JSON library does not check bounds.
        ASSERT_EQ(rows.size(), cat.structural.size() + cat.families.size());
        // One index runs through both loops, since the structural rows come first and the family
        // rows follow in the same array.
        std::size_t i = 0;
        for (const StructuralInfo& s : cat.structural) {
            const nlohmann::json& row = rows[i++];
            EXPECT_EQ(row["label"], std::string(s.label));
            EXPECT_EQ(row["block"], block_name(s.block));
            EXPECT_EQ(row["kind"], s.alternating ? "alternating" : "structural");
            EXPECT_EQ(row["lambda"], s.alternating);
            // The key is present with a null value for structural rows, so every row offers the
            // same field to a reader.
            EXPECT_TRUE(row["attributeKind"].is_null());
            EXPECT_FALSE(row["description"].get<std::string>().empty());
            EXPECT_EQ(row["networkKind"], name);
        }
        for (const FamilyInfo& f : cat.families) {
            const nlohmann::json& row = rows[i++];
            EXPECT_EQ(row["label"], std::string(f.label));
            EXPECT_EQ(row["block"], block_name(f.block));
            EXPECT_EQ(row["kind"], "family");
            // The comparison is with a JSON boolean, so a 0 or the text "false" would not pass.
            EXPECT_EQ(row["lambda"], false);
            EXPECT_EQ(row["attributeKind"], attr_name(f.kind));
            EXPECT_FALSE(row["description"].get<std::string>().empty());
        }
    }
    // Without a kind the program puts both catalogues into one array; only the total number of
    // rows is checked here.
    clitest::Result both = clitest::run_quelt(dir(), {"effects", "--json"});
    ASSERT_EQ(both.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(both.out).size(),
              catalogue(NetworkKind::Undirected).structural.size() + catalogue(NetworkKind::Undirected).families.size() +
                  catalogue(NetworkKind::Directed).structural.size() + catalogue(NetworkKind::Directed).families.size());
}

// The descriptions of a block's effects name the block's network, those of the A and B
// twins differ only there.
TEST(EffectDescriptions, OnePerRowNamingItsNetwork) {
    for (NetworkKind kind : {NetworkKind::Directed, NetworkKind::Undirected}) {
        const Catalogue& cat = catalogue(kind);
        for (int e = 0; e < static_cast<int>(cat.structural.size()); ++e) {
            const std::string d(effect_description_structural(kind, e));
            SCOPED_TRACE(std::string(cat.structural[e].label) + ": " + d);
            ASSERT_FALSE(d.empty());
            if (cat.structural[e].block == Block::A) {
                // The leading space makes the letter start a word, so a capital inside a label or
                // word does not count.
                EXPECT_NE(d.find(" A"), std::string::npos);
            }
            if (cat.structural[e].block == Block::B) {
                EXPECT_NE(d.find(" B"), std::string::npos);
            }
        }
        for (int f = 0; f < static_cast<int>(cat.families.size()); ++f) {
            const std::string d(effect_description_family(kind, f));
            SCOPED_TRACE(std::string(cat.families[f].label) + ": " + d);
            ASSERT_FALSE(d.empty());
            if (cat.families[f].block == Block::B) {
                EXPECT_NE(d.find(" B"), std::string::npos);
            }
        }
        // An index just below or just past the valid range yields an empty text, so a caller can
        // test for emptiness without checking the range first.
        EXPECT_TRUE(effect_description_structural(kind, -1).empty());
        EXPECT_TRUE(effect_description_family(kind, static_cast<int>(cat.families.size())).empty());
    }
}

// Compares the whole plain table with a stored file for each kind, so a change to a label, a
// description or the column layout also needs new golden files.
TEST_F(EffectsTest, TablesMatchTheGoldenFiles) {
    const fs::path golden = fs::path(QUELT_TEST_DATA) / "run" / "golden";
    for (const char* kind : {"directed", "undirected"}) {
        SCOPED_TRACE(kind);
        clitest::Result r = clitest::run_quelt(dir(), {"effects", kind});
        EXPECT_EQ(r.exitCode, 0);
        testsupport::expect_golden_file(r.out, golden / (std::string("effects-") + kind + ".txt"));
    }
}

TEST_F(EffectsTest, TableListsEveryLabel) {
    clitest::Result r = clitest::run_quelt(dir(), {"effects", "undirected"});
    ASSERT_EQ(r.exitCode, 0);
    const Catalogue& cat = catalogue(NetworkKind::Undirected);
    // One heading line plus one line per effect, which also means that no description may wrap
    // onto a second line.
    EXPECT_EQ(split_lines(r.out).size(), 1 + cat.structural.size() + cat.families.size());
    for (const FamilyInfo& f : cat.families) EXPECT_NE(r.out.find(std::string(f.label)), std::string::npos);
    // A word that is no network kind is a usage error: exit code 2, with the offending word quoted
    // on standard error.
    clitest::Result bad = clitest::run_quelt(dir(), {"effects", "sideways"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("unexpected argument \"sideways\""), std::string::npos);
}

}  // namespace
