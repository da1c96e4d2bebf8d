\name{quelt_read}
\alias{quelt_read}
\title{Read the results of a run}
\description{
Reads the \file{results-<run name>.json} file a run of the engine wrote (by
this package or by \code{quelt} on the command line), with the estimation's
\file{trace-<run name>.txt} and a simulation's distribution files from the same
folder, into the object the task functions return.
}
\usage{
quelt_read(path, run_name = NULL)
}
\arguments{
  \item{path}{a results file, or the folder holding it.}
  \item{run_name}{the run to read when the folder holds several.}
}
\value{
An object of class \code{"quelt_fit"}, \code{"quelt_gof"} or
\code{"quelt_sim"}, after the task of the run. Objects read this way hold no
networks, so \code{\link{quelt_gof}} needs the networks given again.
}
\examples{
ex <- quelt_example_data()
if (quelt_available()) {
  fit <- quelt_estimate(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "ArcB", "ArcAB"),
                        seed = 4)
  again <- quelt_read(fit$dir)
  print(all.equal(coef(again), coef(fit)))
}
}
