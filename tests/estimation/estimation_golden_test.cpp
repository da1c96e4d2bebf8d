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

#include <map>
#include <string>
#include <vector>

#include "estimation_test_support.h"

namespace {

using namespace esttest;

class GoldenEstimation : public EstimationDirTest, public ::testing::WithParamInterface<const char*> {
protected:
    fs::path data() const { return fs::path(QUELT_TEST_DATA) / "estimation" / "data" / GetParam(); }
    fs::path golden() const { return fs::path(QUELT_TEST_DATA) / "estimation" / "golden" / GetParam(); }

    // The golden run, loud or quiet: the output directory, the update files of the working
    // directory and the console as "console.out".
    std::map<std::string, std::string> golden_run(bool quiet) {
        const fs::path config = write_config("config.txt", read_file(data() / "config.txt"), data());
        RunResult r = run(config, 20240611u, quiet);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        std::map<std::string, std::string> actual = golden_outputs(r.console, data());
        for (const auto& e : fs::directory_iterator(dir())) {
            if (e.path().extension() == ".duon") actual[e.path().filename().string()] = read_file(e.path());
        }
        return actual;
    }
};

TEST_P(GoldenEstimation, ReportUpdateFilesAndConsoleMatchTheGoldenFiles) {
    const fs::path golden = this->golden();
    std::map<std::string, std::string> actual = golden_run(false);
    if (update_golden_directory(golden, actual)) {
        GTEST_SKIP() << "golden files rewritten under " << golden << "; review the diff";
    }
    expect_golden_directory(actual, golden);
}

// A quiet run writes the same files and leaves the console empty.
TEST_P(GoldenEstimation, QuietRunWritesTheSameFilesWithoutConsoleLines) {
    std::map<std::string, std::string> actual = golden_run(true);
    EXPECT_EQ(actual.at("console.out"), "");
    actual["console.out"] = read_file(golden() / "console.out");
    expect_golden_directory(actual, golden());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, GoldenEstimation, ::testing::Values("directed", "undirected"));

}  // namespace
