\name{quelt_gof}
\alias{quelt_gof}
\title{Goodness of fit of a model}
\description{
Compares the observed networks with networks simulated from the model,
statistic by statistic and by degree and geodesic distributions. Given a fit of
\code{\link{quelt_estimate}}, it takes the fit's networks, attributes,
effects, estimates and \eqn{\lambda} values.
}
\usage{
quelt_gof(A, B = NULL, effects = NULL, values = NULL, lambda = NULL,
          attributes = NULL, covariates = NULL, attribute_kinds = NULL,
          directed = NULL, burn_in = NULL, proposals = NULL, samples = NULL,
          seed = NULL, chains = NULL, dir = NULL, run_name = "gof", verbose = FALSE,
          launcher = getOption("quelt.launcher"), run = TRUE)
}
\arguments{
  \item{A}{network A, or a fit of \code{\link{quelt_estimate}}.}
  \item{B}{network B (taken from the fit when \code{A} is one).}
  \item{effects, values, lambda}{the model: labels, values and \eqn{\lambda}
    named by label; from a fit, its effects and estimates by default.}
  \item{attributes, covariates, attribute_kinds, directed}{as for
    \code{\link{quelt_estimate}}; taken from the fit when \code{A} is one.}
  \item{burn_in, proposals, samples}{sampler steps before recording,
    proposals and number of samples; \code{NULL} leaves the engine's default.}
  \item{seed, chains, dir, run_name, verbose, launcher, run}{as for \code{\link{quelt_estimate}}.}
}
\value{
An object of class \code{"quelt_gof"} with \code{statistics} and
\code{features} (label, observed, mean, sd, t), \code{simulated} (one row per
sample, one column per statistic) and \code{distributions} (per name, the
\code{observed} vector and the \code{simulated} matrix). See
\code{\link{quelt_results}} and \code{\link{plot.quelt_gof}}.
}
\examples{
ex <- quelt_example_data()
if (quelt_available()) {
  fit <- quelt_estimate(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "ArcB", "ArcAB"),
                        seed = 4)
  g <- quelt_gof(fit, samples = 100, seed = 2)
  print(g)
  plot(g, which = "degree")
}
}
