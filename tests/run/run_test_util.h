#pragma once
// Helpers of the run tests: a fresh temporary directory per test, configuration files
// written into it, and the lines a run printed on standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// What one start of the command-line program left.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The text in single quotes for the shell.
inline std::string shell_quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// Runs build/quelt with the arguments from the directory `dir`, with QUELT_SEED set to
// `seedEnv` (unset when empty) and standard input empty; standard output and error go
// through files of `dir`, removed afterwards.
inline CliResult run_cli(const fs::path& dir, const std::vector<std::string>& args,
                         const std::string& seedEnv = "") {
    // Appended piece by piece: "literal" + std::string&& trips a false -Wrestrict of GCC 12.
    std::string cmd = "cd ";
    cmd += shell_quote(dir.string());
    if (seedEnv.empty()) {
        cmd += " && env -u QUELT_SEED ";
    } else {
        cmd += " && env QUELT_SEED=";
        cmd += shell_quote(seedEnv);
        cmd += ' ';
    }
    cmd += shell_quote(std::string(QUELT_BUILD_DIR) + "/quelt");
    for (const std::string& a : args) {
        cmd += ' ';
        cmd += shell_quote(a);
    }
    cmd += " >";
    cmd += shell_quote((dir / "stdout.txt").string());
    cmd += " 2>";
    cmd += shell_quote((dir / "stderr.txt").string());
    cmd += " </dev/null";
    int status = std::system(cmd.c_str());
    CliResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_file(dir / "stdout.txt");
    r.err = read_file(dir / "stderr.txt");
    std::error_code ec;
    fs::remove(dir / "stdout.txt", ec);
    fs::remove(dir / "stderr.txt", ec);
    return r;
}
