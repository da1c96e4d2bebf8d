// Whole estimations against golden files: one directed and one undirected run on eight
// actors with a fixed seed and a model with structural, alternating, binary-attribute and
// cross-network effects. The `estimation` file, every other file of the output directory,
// the five update files of the working directory and the console are compared byte for
// byte.
//
// The golden files were written once and checked by hand against the report's formats.
// When a format changes on purpose, QUELT_UPDATE_GOLDEN=1 rewrites them; review the diff
// before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using namespace esttest;

class GoldenEstimation : public EstimationDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenEstimation, ReportUpdateFilesAndConsoleMatchTheGoldenFiles) {
    const std::string kind = GetParam();
    const fs::path data = fs::path(QUELT_TEST_DATA) / "estimation" / "data" / kind;
    const fs::path golden = fs::path(QUELT_TEST_DATA) / "estimation" / "golden" / kind;
    const fs::path config =
        write_config("config.txt", replace_all(read_file(data / "config.txt"), "@DATA@", data.string()));

    RunResult r = run(config, 20240611u);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    std::map<std::string, std::string> actual;
    for (const auto& e : fs::directory_iterator(out_dir())) {
        actual[e.path().filename().string()] = replace_all(read_file(e.path()), out_dir().string(), "@OUT@");
    }
    for (const auto& e : fs::directory_iterator(dir())) {
        if (e.path().extension() == ".duon") actual[e.path().filename().string()] = read_file(e.path());
    }
    actual["console.out"] = replace_all(r.console, data.string(), "@DATA@");

    if (const char* update = std::getenv("QUELT_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        fs::remove_all(golden);
        fs::create_directories(golden);
        for (const auto& [name, text] : actual) write_file(golden / name, text);
        GTEST_SKIP() << "golden files rewritten under " << golden << "; review the diff";
    }

    std::map<std::string, std::string> expected;
    for (const auto& e : fs::directory_iterator(golden)) expected[e.path().filename().string()] = read_file(e.path());
    std::vector<std::string> actualNames, expectedNames;
    for (const auto& [name, text] : actual) actualNames.push_back(name);
    for (const auto& [name, text] : expected) expectedNames.push_back(name);
    ASSERT_EQ(actualNames, expectedNames);
    for (const auto& [name, text] : expected) {
        EXPECT_EQ(actual[name], text) << "file " << name << " differs from " << golden / name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, GoldenEstimation, ::testing::Values("directed", "undirected"));

}  // namespace
