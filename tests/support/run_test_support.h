#pragma once
// Whole runs through run_driver for the tests of the task folders (simulation, estimation,
// goodness of fit): a fixed seed, the console going to a file of the test directory, and
// what the run printed on standard error. Needs the run library (quelt_run).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "run/driver.h"
#include "test_support.h"

namespace testsupport {

// What a whole run left: its status, its console and its standard error.
struct RunResult {
    int status = -1;
    std::string console;
    std::string err;
};

// Runs the configuration with the given seed, the console going to `consolePath`; a quiet
// run (--quiet) leaves out the progress lines.
inline RunResult run_with_console(const fs::path& config, const fs::path& consolePath, std::uint32_t seed,
                                  bool quiet = false) {
    std::FILE* console = std::fopen(consolePath.c_str(), "w");
    EXPECT_NE(console, nullptr);
    RunResult r;
    r.err = captured_stderr([&] { r.status = run_driver(config.string(), RunOptions{seed, console, quiet}); });
    std::fclose(console);
    r.console = read_file(consolePath);
    return r;
}

}  // namespace testsupport
