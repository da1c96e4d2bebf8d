// Whole simulation runs against golden files: one directed and one undirected run on eight
// actors, fixed seed, every output switch on, and a model with structural, binary,
// continuous, categorical, covariate and cross-network effects. Every file of the output
// directory and the console are compared byte for byte.
//
// The golden files were written once and checked by hand against the file formats. When a
// format changes on purpose, QUELT_UPDATE_GOLDEN=1 rewrites them; review the diff before
// committing it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "simulation_test_support.h"

namespace {

using namespace simtest;

class GoldenRun : public SimulationDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GoldenRun, OutputDirectoryAndConsoleMatchTheGoldenFiles) {
    const std::string kind = GetParam();
    const fs::path data = data_dir(kind);
    const fs::path golden = fs::path(QUELT_TEST_DATA) / "simulation" / "golden" / kind;
    const fs::path config = write_config("config.txt", read_file(data / "config.txt"), data);

    RunResult r = run(config, 20240611u);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const std::map<std::string, std::string> actual = golden_outputs(r.console, data);
    if (update_golden_directory(golden, actual)) {
        GTEST_SKIP() << "golden files rewritten under " << golden << "; review the diff";
    }
    expect_golden_directory(actual, golden);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, GoldenRun, ::testing::Values("directed", "undirected"));

}  // namespace
