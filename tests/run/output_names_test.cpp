/*
 * Pins down the exact paths output_names_build makes from an output directory and a run name. One
 * test compares the whole set field by field through all_names; the others take single fields to
 * check how the directory is joined, how the paths of the two networks pair up, and where the
 * length limit lies. Each test builds its own set, so they share no state and can run in any
 * order. No test here opens a file: only the strings and the RunError for an overlong name matter.
 */
#include "run/output_names.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/console.h"

namespace {

// The order here has to match the expected list in EveryNameOfTheSet, because vectors compare
// position by position. A field added to OutputNames is checked there only once it is added to
// both lists.
std::vector<std::pair<const char*, std::string>> all_names(const OutputNames& n) {
    return {{"startStatisticsA", n.startStatisticsA},
            {"startStatisticsB", n.startStatisticsB},
            {"parameter", n.parameter},
            {"accept", n.accept},
            {"simulation", n.simulation},
            {"estimation", n.estimation},
            {"gof", n.gof},
            {"simulationSyntax", n.simulationSyntax},
            {"degreeDistributionA", n.degreeDistributionA},
            {"degreeDistributionB", n.degreeDistributionB},
            {"geodesicDistributionA", n.geodesicDistributionA},
            {"geodesicDistributionB", n.geodesicDistributionB},
            {"clusterGiantA", n.clusterGiantA},
            {"clusterGiantB", n.clusterGiantB},
            {"results", n.results},
            {"trace", n.trace}};
}

TEST(OutputNames, EveryNameOfTheSet) {
    OutputNames n = output_names_build("runs", "test1");
    std::vector<std::pair<const char*, std::string>> expected = {
        {"startStatisticsA", "runs/start-statisticsA-test1.txt"},
        {"startStatisticsB", "runs/start-statisticsB-test1.txt"},
        {"parameter", "runs/parameter-test1.txt"},
        {"accept", "runs/accept-test1.txt"},
        {"simulation", "runs/simulation-test1.txt"},
        {"estimation", "runs/estimation-test1.txt"},
        {"gof", "runs/gof-test1.txt"},
        {"simulationSyntax", "runs/simulation-test1.sps"},
        {"degreeDistributionA", "runs/degree-distributionA-test1.txt"},
        {"degreeDistributionB", "runs/degree-distributionB-test1.txt"},
        {"geodesicDistributionA", "runs/geodesic-distributionA-test1.txt"},
        {"geodesicDistributionB", "runs/geodesic-distributionB-test1.txt"},
        {"clusterGiantA", "runs/cluster-giantA-test1.txt"},
        {"clusterGiantB", "runs/cluster-giantB-test1.txt"},
        {"results", "runs/results-test1.json"},
        {"trace", "runs/trace-test1.txt"}};
    EXPECT_EQ(all_names(n), expected);
}

// outputDir is used exactly as read: nothing trimmed, nothing added but one separator.
TEST(OutputNames, DirectoryUsedAsRead) {
    struct Case {
        const char* dir;
        const char* accept;
    } cases[] = {
        {"out/", "out//accept-r.txt"},
        {"/abs/with space ", "/abs/with space /accept-r.txt"},
        {".", "./accept-r.txt"},
        {"", "/accept-r.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(output_names_build(c.dir, "r").accept, c.accept);
    }
}

// The two networks' files differ only in the letter before the hyphen.
TEST(OutputNames, NetworkNamesDifferInOneLetter) {
    OutputNames n = output_names_build("some/dir", "run-7");
    std::pair<std::string, std::string> pairs[] = {
        {n.startStatisticsA, n.startStatisticsB},
        {n.degreeDistributionA, n.degreeDistributionB},
        {n.geodesicDistributionA, n.geodesicDistributionB},
        {n.clusterGiantA, n.clusterGiantB}};
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a);
        // Equal lengths make b[i] valid for every i below, and the ASSERT stops the test before
        // the loop if they differ.
        ASSERT_EQ(a.size(), b.size());
        std::vector<std::size_t> diff;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) diff.push_back(i);
        }
        // Exactly one difference is required before diff[0] is read; with none, that read would be
        // out of range.
        ASSERT_EQ(diff.size(), 1u);
        EXPECT_EQ(a[diff[0]], 'A');
        EXPECT_EQ(b[diff[0]], 'B');
        EXPECT_EQ(a[diff[0] + 1], '-');
    }
}

// The longest names are those of the geodesic distributions: "<dir>/geodesic-distributionA-<run>.txt".
TEST(OutputNames, LongestNameLimit) {
    const std::string run = "r";
    const std::string around = "/geodesic-distributionA-.txt";
    // The fixed text is 28 characters and the run name 1, so the directory gets 999 - 28 - 1 = 970
    // letters and the whole path is exactly 999, the longest that must be accepted.
    std::string fits(999 - around.size() - run.size(), 'd');
    EXPECT_EQ(output_names_build(fits, run).geodesicDistributionA.size(), 999u);
    std::string tooLong = fits + "d";
    try {
        output_names_build(tooLong, run);
        // Reached only if nothing was thrown. An exception of another type is not caught below,
        // and the framework reports it as a failure.
        FAIL() << "a name of 1000 characters was accepted";
    } catch (const RunError& e) {
        EXPECT_NE(std::string(e.what()).find("longer than 999 characters"), std::string::npos);
    }
}

}  // namespace
