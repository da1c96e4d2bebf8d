#pragma once
// Whether the runs of this process write their files. On by default. Off in a process that
// does the same run as another one which writes them (the ranks of an MPI job other than
// the first): every file a run opens for writing is then the null device, so that the run
// takes every step it would take, its writers included, and leaves nothing behind.
#include <cstdio>

// std::fopen(path, mode); while writes are off, the null device opened for writing, or null
// (errno set) when the file's folder is missing or not writable.
std::FILE* file_output_open(const char* path, const char* mode);

bool file_output_enabled();
void file_output_set_enabled(bool enabled);
