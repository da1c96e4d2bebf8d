\name{quelt_estimate}
\alias{quelt_estimate}
\title{Estimate a model of two networks}
\description{
Estimates the parameters of an exponential random graph model of two observed
networks A and B by the engine's stochastic approximation. The networks,
attributes and covariates are written to a run folder, \code{quelt init}
writes the run configuration, the engine runs with the given seed, and its
results and trace files are read back.
}
\usage{
quelt_estimate(A, B, effects, start = NULL, lambda = NULL, attributes = NULL,
               covariates = NULL, attribute_kinds = NULL, directed = NULL,
               multiplication_factor = NULL, runs = NULL, subphases = NULL,
               gain = NULL, phase3_steps = NULL, gof_after = NULL, automatic = NULL,
               seed = NULL, chains = NULL, dir = NULL, run_name = "estimation", verbose = FALSE,
               launcher = getOption("quelt.launcher"), run = TRUE)
}
\arguments{
  \item{A, B}{the two observed networks on the same actors: square 0/1 matrices
    (or logical ones) with a zero diagonal, or \code{network} objects. Both
    must be directed or both undirected; an undirected matrix must be
    symmetric. Actors named in both (row and column names of a matrix, vertex
    names of a \code{network} object) are matched by name: B is put in A's
    order, and two networks that name different actors are refused. The vertex
    attributes of \code{network} objects (\code{\%v\%}) are read as attributes,
    their kinds from their R types, unless \code{attributes} gives one of the
    same name.}
  \item{effects}{the effect labels of the model, as \code{\link{quelt_effects}}
    lists them; families as \code{"<family label>-<attribute name>"}, e.g.
    \code{"Sender-A-sex"}.}
  \item{start}{starting values, a numeric vector named by effect labels; the
    others start at 0 (the engine starts a zero arc or edge parameter at the
    log-odds of the observed density).}
  \item{lambda}{\eqn{\lambda} of alternating effects, named by label (default 2).}
  \item{attributes}{actor attributes: a data frame or a named list of vectors,
    one value per actor. The kind comes from the R type: logical, or numbers
    that are all 0 or 1, are binary; other numbers are continuous; factors and
    character vectors are categorical. \code{NA} is written as the missing
    value 9999. Names must not hold white space. When the networks' actors are
    named, a vector named by actor, and a data frame whose rows are named by
    actor, are put in their order; names that are not those of the actors are
    refused, naming them.}
  \item{covariates}{covariate networks: a named list of n x n numeric matrices.}
  \item{attribute_kinds}{a named character vector overriding the kind of
    attributes: \code{"binary"}, \code{"continuous"} or \code{"categorical"}.}
  \item{directed}{\code{TRUE} or \code{FALSE}; by default taken from
    \code{network} objects, else whether either matrix is asymmetric. It must
    agree with \code{network} objects.}
  \item{multiplication_factor}{the multiplication factor of phase 2 (the engine's
    default 10).}
  \item{runs}{the largest number of estimation runs (default 5); the estimation
    stops at the first run that converges.}
  \item{subphases, gain, phase3_steps}{number of phase-2 sub-phases, starting
    gain and number of phase-3 steps; \code{NULL} leaves the engine's default.}
  \item{automatic}{\code{TRUE} or \code{FALSE}: the engine's automatic mode, which
    starts from the maximum pseudo-likelihood estimate (when no \code{start} is
    given), chooses the proposals per step from a pilot chain and lengthens phase 3
    until the Monte Carlo error of every t-ratio is at most 0.03. By default it is
    on unless one of \code{multiplication_factor}, \code{runs}, \code{subphases},
    \code{gain} or \code{phase3_steps} is given.}
  \item{gof_after}{\code{TRUE} to have a converged estimation followed by the
    engine's goodness-of-fit run over the whole catalogue.}
  \item{seed}{the engine's seed, a whole number; by default drawn from R's
    random numbers, so \code{set.seed()} makes the run repeatable.}
  \item{chains}{the number of independent chains the engine samples from (1 to
    10000), each with its own stream from the seed: phases 1 and 3 and the samples of
    a simulation or goodness-of-fit run are shared over them, so that they run on all
    the cores. The results depend on the seed and the chains only. \code{NULL}, the
    default, leaves it to the engine (the environment variable \code{QUELT_CHAINS},
    else 1, or 15 for an estimation in the automatic mode).}
  \item{dir}{the run folder, created when missing and kept; by default a new
    temporary folder that lasts as long as the R session.}
  \item{run_name}{the run name in the names of the files.}
  \item{verbose}{\code{TRUE} shows the engine's console; otherwise it goes to
    \file{console-<run_name>.txt} in the run folder.}
  \item{launcher}{a command line put in front of the engine, e.g.
    \code{"mpirun -n 8"} (words split at white space, no quoting), for a
    program built with MPI; \code{NULL} (the default, unless
    \code{options(quelt.launcher)} is set) runs the engine directly.}
  \item{run}{\code{FALSE} writes the run folder and configuration and returns
    the prepared run (class \code{"quelt_run"}) without running it, for
    \code{\link{quelt_batch}}.}
}
\details{
Bad input is refused in R with a message naming the argument, before the engine
runs. Warnings of the engine become R warnings; an error of the engine stops
with its message.
}
\value{
An object of class \code{"quelt_fit"}: a list holding among others
\code{converged}, \code{runs_done}, \code{runs} (a data frame per run),
\code{parameters} (label, block, observed, estimate, se, t, and the t-ratio's
Monte Carlo error \code{mcError} and effective sample size \code{ess}),
\code{failure} (\code{"noise"} or \code{"distance"} for a run that failed the
check, else \code{NA}), \code{automatic} (the automatic mode's choices),
\code{covariance},
\code{trace} (the phase-2 parameter paths and phase-3 statistics), \code{model},
\code{settings}, \code{seed}, \code{dir}, \code{files} (the paths of the
configuration, data, results, trace and console files) and \code{data} (the
networks and attributes, used by \code{\link{quelt_gof}}). See
\code{\link{quelt_results}} and \code{\link{plot.quelt_fit}} for its methods.
}
\seealso{\code{\link{quelt_gof}}, \code{\link{quelt_simulate}},
\code{\link{quelt_read}}.}
\examples{
ex <- quelt_example_data()
if (quelt_available()) {
  fit <- quelt_estimate(ex$A, ex$B,
                        effects = c("ArcA", "ReciprocityA", "ArcB", "ReciprocityB",
                                    "ArcAB", "Sender-A-sex"),
                        attributes = ex$attributes, seed = 4)
  print(summary(fit))
  print(coef(fit))
}
}
