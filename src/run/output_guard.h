#pragma once
// A run never writes over one of its own inputs.
//
// Before a task writes its first file, every file it will create, truncate or append to
// (the result files of its task in the output directory, its results file and an
// estimation's trace file among them, the parameter update files of an
// estimation in the working directory, and the files of the goodness-of-fit step that may
// follow an estimation) is compared with every input the run has read: the configuration,
// the observed and permitted-dyad networks, the attribute files and the covariate file.
// Two paths are the same file when both exist and name one device and inode (a hard or
// symbolic link included), or, when one does not exist, when their absolute forms agree
// after the symbolic links of their existing parts are resolved and "." and ".." removed.
#include <string>
#include <vector>

#include "run/state.h"

// One file of a run and what it is, as the error line names it ("run configuration",
// "observedPathA file", "output file", "update file").
struct RunFile {
    std::string role;
    std::string path;
};

// The inputs the run has read, in reading order.
std::vector<RunFile> run_input_files(const RunState& s);

// The files the task of the run will write, for its configuration as read.
std::vector<RunFile> run_output_files(const RunState& s);

// True when paths a and b name the same file in the sense above.
bool run_same_file(const std::string& a, const std::string& b);

// A key of the file `path` names, equal for two paths of one existing file (its device and
// inode) and otherwise for two paths with the same normalised absolute form; for comparing
// many files at once.
std::string run_file_key(const std::string& path);

// Throws RunError naming both files when an output of the run is one of its inputs.
void run_check_outputs(const RunState& s);
