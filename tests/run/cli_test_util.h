#pragma once
// Running the built build/quelt as a subprocess from a test's directory, and reading a
// configuration back with the run's own readers.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "core/text_reader.h"
#include "run/driver.h"
#include "run/state.h"
#include "run/tasks.h"
#include "run/run_test_util.h"
#include "test_support.h"

namespace clitest {


using Result = CliResult;

inline std::string quote(const std::string& s) { return shell_quote(s); }

// build/quelt with the arguments, from `dir`, without QUELT_SEED.
inline Result run_quelt(const fs::path& dir, const std::vector<std::string>& args) {
    return run_cli(dir, args);
}

// A configuration as the run reads it: the header and the whole task section, with the
// readers' console lines kept out of the test output.
struct ReadBack {
    RunConfig config;
    Model model;
    bool wholeFileRead = false;
};

inline ReadBack read_back(const std::string& text) {
    testsupport::MemoryConsole console;
    RunState s(RunOptions{std::nullopt, console.console().stream()});
    TextReader in(text, "written.txt");
    run_start(in, s);
    task_read_section(in, s);
    return {s.config, s.model, in.at_end()};
}

// Every part of the model state the readers set.
inline void expect_same_model(const Model& actual, const Model& expected) {
    ASSERT_EQ(actual.kind, expected.kind);
    EXPECT_TRUE(actual.switches == expected.switches);
    const Catalogue& cat = catalogue(expected.kind);
    ASSERT_EQ(actual.structural.size(), expected.structural.size());
    for (std::size_t e = 0; e < expected.structural.size(); ++e) {
        SCOPED_TRACE(std::string(cat.structural[e].label));
        EXPECT_EQ(actual.structural[e].slot, expected.structural[e].slot);
        EXPECT_EQ(actual.structural[e].value, expected.structural[e].value);
        EXPECT_EQ(actual.structural[e].lambda, expected.structural[e].lambda);
    }
    ASSERT_EQ(actual.families.size(), expected.families.size());
    for (std::size_t f = 0; f < expected.families.size(); ++f) {
        SCOPED_TRACE(std::string(cat.families[f].label));
        EXPECT_EQ(actual.families[f].include, expected.families[f].include);
        EXPECT_EQ(actual.families[f].value, expected.families[f].value);
    }
    for (Block b : {Block::A, Block::B, Block::AB}) {
        const BlockCounts& x = actual.counts.block(b);
        const BlockCounts& y = expected.counts.block(b);
        EXPECT_EQ(x.s, y.s);
        EXPECT_EQ(x.b, y.b);
        EXPECT_EQ(x.c, y.c);
        EXPECT_EQ(x.k, y.k);
        EXPECT_EQ(x.v, y.v);
    }
    EXPECT_EQ(actual.counts.binaryAttributes, expected.counts.binaryAttributes);
    EXPECT_EQ(actual.counts.continuousAttributes, expected.counts.continuousAttributes);
    EXPECT_EQ(actual.counts.categoricalAttributes, expected.counts.categoricalAttributes);
    EXPECT_EQ(actual.counts.covariateNetworks, expected.counts.covariateNetworks);
    EXPECT_EQ(actual.paths.binary, expected.paths.binary);
    EXPECT_EQ(actual.paths.continuous, expected.paths.continuous);
    EXPECT_EQ(actual.paths.categorical, expected.paths.categorical);
    EXPECT_EQ(actual.paths.covariate, expected.paths.covariate);
}

}  // namespace clitest
