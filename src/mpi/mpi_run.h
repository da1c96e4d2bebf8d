#pragma once
// The command-line program over the ranks of an MPI job. Only the program links MPI, and it
// starts MPI only when a launcher (mpirun, or a scheduler's PMI) started it; otherwise it
// runs as without MPI.
//
// A batch: rank 0 reads the configurations and the list files, refuses the batch when two
// runs would write one file, then hands the runs out one at a time to the ranks as they
// become free, rank 0 itself among them (its runs on a thread of their own while the main
// thread deals the runs). Every run is done whole on one rank, which writes its files; its
// console lines and closing block come back to rank 0 and are printed there as one piece
// when the run ends, then the summary of the whole batch.
//
// A single run: rank 0 reads every input, does the run and writes every file; the other
// ranks write nothing.
//
// A rank that dies ends the job through the launcher, which names the rank; every wait of
// this program is a polling one, so no rank spins a core while it waits.
#include <string>
#include <vector>

#include "run/state.h"

// True when a launcher started this process as one rank of a job (Open MPI's
// OMPI_COMM_WORLD_SIZE, or PMIX_RANK or PMI_RANK of a scheduler's launcher).
bool mpi_started_by_launcher();

// One run; returns the exit status of the program on this rank.
int mpi_run_single(const std::string& config, const RunOptions& options);

// The batch of `configs` and the configurations the list files name; returns the exit
// status of the program on this rank (rank 0: batch_status, or 1 when refused).
int mpi_run_batch(const std::vector<std::string>& configs, const std::vector<std::string>& lists,
                  const RunOptions& options);
