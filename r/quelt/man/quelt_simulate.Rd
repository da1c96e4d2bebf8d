\name{quelt_simulate}
\alias{quelt_simulate}
\title{Simulate network pairs from a model}
\description{
Draws network pairs from a model with given parameter values, starting from
random networks, and returns the statistics of every sample and the degree and
geodesic distributions and clustering of the sampled networks.
}
\usage{
quelt_simulate(n, effects, values = NULL, lambda = NULL, directed = FALSE,
               attributes = NULL, covariates = NULL, attribute_kinds = NULL,
               density = NULL, burn_in = NULL, proposals = NULL, samples = NULL,
               degree_distributions = TRUE, geodesic_distributions = TRUE,
               clustering = TRUE, seed = NULL, chains = NULL, dir = NULL,
               run_name = "simulation", verbose = FALSE,
               launcher = getOption("quelt.launcher"), run = TRUE)
}
\arguments{
  \item{n}{the number of actors.}
  \item{effects}{the effect labels of the model (see \code{\link{quelt_effects}}).}
  \item{values}{the parameter values, named by effect label; others are 0.}
  \item{lambda}{\eqn{\lambda} of alternating effects, named by label.}
  \item{directed}{\code{TRUE} for directed networks.}
  \item{attributes, covariates, attribute_kinds}{as for
    \code{\link{quelt_estimate}}, one value per actor.}
  \item{density}{the density of the random starting networks.}
  \item{burn_in, proposals, samples}{sampler steps before recording, proposals
    of the recording run, and number of samples; \code{NULL} leaves the
    engine's default.}
  \item{degree_distributions, geodesic_distributions, clustering}{whether the
    engine records them for every sample.}
  \item{seed, chains, dir, run_name, verbose, launcher, run}{as for \code{\link{quelt_estimate}}.}
}
\value{
An object of class \code{"quelt_sim"} with \code{statistics} (label, mean, sd),
\code{values} (a matrix, one row per sample), \code{acceptance_rate},
\code{distributions} (a list of matrices, one row per sample, such as
\code{degreeA} or \code{inDegreeA}, \code{geodesicA}, and the data frames
\code{clusteringA} and \code{clusteringB}) and the run's \code{files}.
\code{as.data.frame()} gives the sampled statistics; see
\code{\link{quelt_results}} and \code{\link{plot.quelt_sim}}.
}
\examples{
if (quelt_available()) {
  sim <- quelt_simulate(15, effects = c("EdgeA", "EdgeB", "EdgeAB"),
                        values = c(EdgeA = -1.5, EdgeB = -1.5, EdgeAB = 1),
                        samples = 50, proposals = 50000, burn_in = 5000, seed = 3)
  print(sim)
  print(head(as.data.frame(sim)))
}
}
