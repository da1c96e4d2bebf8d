#pragma once
// `quelt check CONFIG`: reads a run configuration as the run does, with the run's own
// readers, and loads its data files, writing nothing. Reports every error and warning
// with its line; compares the file's labels with the ones `quelt init` writes (labels are
// free text, but labels that follow those and then part from them mean a missing or
// repeated line); then prints what the run will do.
#include <cstdio>
#include <string>
#include <vector>

struct CheckFinding {
    bool error = false;
    std::string text;  // "line N: ..." where the line is known
};

struct CheckResult {
    std::vector<CheckFinding> findings;
    std::string summary;  // what the run will do, as far as the file could be read
    int errors() const;
    int warnings() const;
};

CheckResult check_configuration(const std::string& path);

// 0 when no error was found, 1 otherwise, 2 for a bad command line.
int run_check_command(const std::vector<std::string>& args, std::FILE* out);
