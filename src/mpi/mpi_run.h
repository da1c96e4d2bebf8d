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
// A single run: its K chains spread over the ranks (src/mpi/mpi_chains.h), on the threads
// of each rank (--threads T or QUELT_THREADS per rank, else every core the rank may use).
// Every rank does the whole run from the same inputs and one seed (rank 0's clock when
// none is given); rank 0 reads every input file and hands its text to the others, and
// writes every file and prints; the others write nothing. The files
// and console are those of the run without mpirun with the same seed and K. A rank whose
// run fails while the others go on (a failure of its own) ends the job after a while,
// with its error lines, instead of leaving the others waiting.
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
