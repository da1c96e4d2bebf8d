\name{quelt_batch}
\alias{quelt_batch}
\alias{print.quelt_run}
\title{Do a batch of prepared runs}
\description{
Does many prepared runs (simulations, estimations, goodness-of-fit runs made
with \code{run = FALSE}) in one call of the engine, \code{quelt --batch}: one
after another on this machine, or, behind a launcher such as
\code{"mpirun -n 8"}, over the ranks of an MPI job, each run whole on one rank
and the runs handed out as ranks become free. A run that fails does not stop
the others.
}
\usage{
quelt_batch(runs, launcher = getOption("quelt.launcher"), dir = NULL,
            verbose = FALSE)
\method{print}{quelt_run}(x, ...)
}
\arguments{
  \item{runs}{a list of prepared runs (or one), each from
    \code{\link{quelt_estimate}}, \code{\link{quelt_simulate}} or
    \code{\link{quelt_gof}} with \code{run = FALSE}; each keeps its own
    seed.}
  \item{launcher}{as for \code{\link{quelt_estimate}}.}
  \item{dir}{the folder of the batch: its list \file{batch.txt}, its console
    \file{console-batch.txt} (with the summary line of every run), its
    standard error and the parameter update files of the estimation that
    ended last. By default a new temporary folder.}
  \item{verbose}{\code{TRUE} shows the engine's console.}
  \item{x}{a prepared run.}
  \item{...}{not used.}
}
\value{
A list with one element per run, in the order given: the task's object, as the
call with \code{run = TRUE} would have returned it, or, for a run that failed,
an error condition whose message names the run.
}
\seealso{\code{\link{quelt_estimate}}.}
\examples{
ex <- quelt_example_data()
if (quelt_available()) {
  runs <- lapply(1:3, function(s)
    quelt_estimate(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "ArcB", "ArcAB"),
                   seed = s, run_name = paste0("seed", s), run = FALSE))
  fits <- quelt_batch(runs)
  sapply(fits, function(f) coef(f)[["ArcA"]])
}
}
