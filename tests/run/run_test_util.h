#pragma once
// Helpers of the run tests: a fresh temporary directory per test, configuration files
// written into it, and the lines a run printed on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

using testsupport::read_file;
using testsupport::split_lines;

// Files of one test under <tmp>/quelt-run-<pid>-<test name>, removed afterwards.
class TempDirTest : public testsupport::TestDirectory {
protected:
    TempDirTest() : TestDirectory("run") {}
};

// The directed and undirected model sections with every block switched off.
inline const char* const kEmptyModel = "Structural 0\nAttributes 0\nCovariates 0\n";
