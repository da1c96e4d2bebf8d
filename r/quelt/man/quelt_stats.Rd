\name{quelt_stats}
\alias{quelt_stats}
\title{Statistics of two observed networks}
\description{
The statistics of the effects of a model on two observed networks, computed by
the engine (\code{quelt stats}).
}
\usage{
quelt_stats(A, B, effects, lambda = NULL, attributes = NULL, covariates = NULL,
            attribute_kinds = NULL, directed = NULL, dir = NULL,
            run_name = "stats")
}
\arguments{
  \item{A, B}{the two networks on the same actors: square 0/1 matrices (or
    logical ones) or \code{network} objects.}
  \item{effects}{the effect labels, as \code{\link{quelt_effects}} lists them;
    families as \code{"<family label>-<attribute name>"}.}
  \item{lambda}{\eqn{\lambda} of alternating effects, named by label (default 2).}
  \item{attributes}{actor attributes: a data frame or a named list of vectors,
    one value per actor. The kind comes from the R type: logical, or numbers
    that are all 0 or 1, are binary; other numbers are continuous; factors and
    character vectors are categorical (written as the codes 1, 2, \ldots of
    their levels). \code{NA} is written as the missing value 9999. The vertex
    attributes of \code{network} objects are attributes too.}
  \item{covariates}{covariate networks: a named list of n x n numeric matrices.}
  \item{attribute_kinds}{a named character vector overriding the kind of
    attributes, e.g. \code{c(age = "continuous")}.}
  \item{directed}{\code{TRUE} or \code{FALSE}; by default taken from
    \code{network} objects, else whether either matrix is asymmetric.}
  \item{dir}{the folder for the files; by default a new temporary folder.}
  \item{run_name}{the run name used in the files' names.}
}
\value{A named numeric vector, one value per statistic, in the engine's
parameter order.}
\seealso{\code{\link{quelt_estimate}} for the meaning of the arguments in
detail.}
\examples{
ex <- quelt_example_data()
if (quelt_available()) {
  print(quelt_stats(ex$A, ex$B, effects = c("ArcA", "ReciprocityA", "ArcAB", "Sender-A-sex"),
              attributes = ex$attributes))
}
}
